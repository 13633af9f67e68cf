#!/usr/bin/env bash
# A dry run of a new installation whose VORLA.EXE is 1 GiB (sparse on the
# host) with the built program, against a real run of the same: the peak
# memory (maximum resident set) of each, and the time. The dry run keeps
# the copies as their sources and sizes, so its peak must stay within 8 MiB
# of the real run's; its plan must name the 1 GiB file, and the drive must
# hold nothing after it.
#   bench/dry_run_bench.sh [GIB]     (needs a built tree in build/)
set -euo pipefail
cd "$(dirname "$0")/.."
gib=${1:-1}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/vezovoda-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

[ -x build/vezovoda ] || scripts/build.sh build >/dev/null
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (scripts/install-deps.sh)" >&2; exit 1; }
bytes=$((gib * 1024 * 1024 * 1024))

machine() {
  rm -rf "$scratch/A" "$scratch/C"
  mkdir "$scratch/A" "$scratch/C"
  cp -p examples/master/* "$scratch/A/"
  truncate -s "$bytes" "$scratch/A/VORLA.EXE"
}
# run NAME ARGS...: the program on the machine; prints NAME, peak MiB, seconds.
run() {
  local name=$1
  shift
  /usr/bin/time -f '%M %e' -o "$scratch/time" build/vezovoda --drive A="$scratch/A" --drive C="$scratch/C" \
    --answers examples/new-install-c.answers "$@" >"$scratch/plan" </dev/null
  read -r kib seconds <"$scratch/time"
  peak=$((kib / 1024))
  printf '%-9s %9s %8s\n' "$name" "$peak" "$seconds"
}

printf '%-9s %9s %8s\n' run "peak MiB" "time s"
machine
run "dry run" --dry-run
dry_peak=$peak
grep -q "name=C:.VORLA.EXE .*bytes=$bytes .*change=new" "$scratch/plan" || { cat "$scratch/plan"; echo "the plan lacks the copy" >&2; exit 1; }
[ -z "$(ls -A "$scratch/C")" ] || { echo "the dry run wrote into drive C" >&2; exit 1; }
machine
run "real run"
real_peak=$peak
if [ "$dry_peak" -gt $((real_peak + 8)) ]; then
  echo "the dry run's peak ($dry_peak MiB) is more than 8 MiB over the real run's ($real_peak MiB)" >&2
  exit 1
fi
echo "the dry run of a ${gib} GiB copy stays within 8 MiB of the real run's memory"
