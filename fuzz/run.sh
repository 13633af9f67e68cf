#!/usr/bin/env bash
# Runs every fuzz target for SECONDS each: fuzz/run.sh BUILD_DIR SECONDS.
# A crash input is copied to fuzz/regressions/TARGET/, where the unit tests
# replay it from then on, and the run fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: fuzz/run.sh BUILD_DIR SECONDS}
seconds=${2:?usage: fuzz/run.sh BUILD_DIR SECONDS}
failed=0
for binary in "$build"/fuzz/fuzz_*; do
  [ -x "$binary" ] || continue
  target=$(basename "$binary")
  target=${target#fuzz_}
  corpus="$build/fuzz-corpus/$target"
  artifacts="$build/fuzz-artifacts/$target/"
  mkdir -p "$corpus" "$artifacts" "fuzz/regressions/$target"
  echo "fuzzing $target for ${seconds}s"
  # Start from the kept regression inputs as well as the corpus of earlier runs.
  if ! "$binary" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$artifacts" -print_final_stats=0 "$corpus" "fuzz/regressions/$target" \
      >"$build/fuzz-$target.log" 2>&1; then
    echo "fuzz target $target failed; see $build/fuzz-$target.log" >&2
    for input in "$artifacts"*; do
      [ -f "$input" ] || continue
      cp "$input" "fuzz/regressions/$target/"
      echo "  kept $(basename "$input") in fuzz/regressions/$target/" >&2
    done
    failed=1
  fi
done
exit $failed
