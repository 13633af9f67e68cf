#!/usr/bin/env bash
# Checks and plays 100 MiB response files of several shapes with the built
# program (an unattended new installation, then keys it never gets to) and
# reports the peak memory (maximum resident set) and the time of the check
# (the run less the same run from a small file) against a plain read of the
# file (cat), the medians of RUNS runs. Bounds: peak below 16 MiB, the check
# well under 0.3 s, about 3 times a plain read.
#   bench/response_file_bench.sh [RUNS] [MIB]     (needs a built tree in build/)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
mib=${2:-100}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/vezovoda-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

[ -x build/vezovoda ] || scripts/build.sh build >/dev/null
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (scripts/install-deps.sh)" >&2; exit 1; }

size=$((mib * 1024 * 1024))
# The keys of the run come first; the rest is checked but never played.
head_keys=examples/new-install-c.keys

# A file of size bytes: the keys of the run, then line repeated.
make_file() {
  local file=$1 line=$2
  local bytes
  bytes=$(printf '%s\n' "$line" | wc -c)
  cat "$head_keys" > "$file"
  { yes "$line" || true; } | head -n $(((size - $(wc -c < "$head_keys")) / bytes)) >> "$file"
}

declare -A shapes=(
  ["characters"]="abcdefghijklmnopqrstuvwxyz0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ"
  ["named keys"]="{Enter}{F1}{Ctrl+Break}{alt+x}{Shift+F12}{Scan 200}{Ctrl+Left}{Esc}"
  ["glyphs"]="é░☺─│┌╬▓ßπ"
  ["bursts"]="{(}ab{)}{(}{F1}{Enter}{)}{(}x{)}{(}{)}{(}{{}}#{)}"
  ["comments"]="# nothing but a comment on this line"
)
order=("characters" "named keys" "glyphs" "bursts" "comments" "one line")

median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", b - a }'; }

# One unattended run from keys: prints "seconds peak_kib"; fails on a status other than 0.
run_once() {
  local keys=$1 start end status=0
  rm -rf "$scratch/A" "$scratch/C"
  mkdir "$scratch/A" "$scratch/C"
  cp -p examples/master/* "$scratch/A/"
  start=$(now)
  /usr/bin/time -f '%M' -o "$scratch/peak" build/vezovoda --drive A="$scratch/A" --drive C="$scratch/C" \
    --keys "$keys" 2>"$scratch/err" || status=$?
  end=$(now)
  [ "$status" -eq 0 ] || { echo "exit status $status: $(cat "$scratch/err")" >&2; return 1; }
  echo "$(elapsed "$start" "$end") $(cat "$scratch/peak")"
}

# The run itself, from the small file alone: what the check is measured past.
bases=()
for ((i = 0; i < runs; i++)); do
  read -r t _ < <(run_once "$head_keys")
  bases+=("$t")
done
base=$(median "${bases[@]}")
printf 'the run from a %d-byte file: %.3f s\n' "$(wc -c < "$head_keys")" "$base"

printf '%-11s %8s %9s %8s %8s %8s %11s\n' shape "file MiB" "peak MiB" "run s" "check s" "read s" "check/read"
over=0
for shape in "${order[@]}"; do
  file="$scratch/keys"
  if [ "$shape" = "one line" ]; then
    # No line break at all after the run's keys: one line of 100 MiB.
    cat "$head_keys" > "$file"
    { head -c $((size - $(wc -c < "$head_keys"))) /dev/zero || true; } | tr '\0' 'a' >> "$file"
  else
    make_file "$file" "${shapes[$shape]}"
  fi
  bytes=$(wc -c < "$file")
  times=()
  peaks=()
  reads=()
  for ((i = 0; i < runs; i++)); do
    start=$(now)
    cat "$file" > /dev/null
    end=$(now)
    reads+=("$(elapsed "$start" "$end")")
    read -r t kib < <(run_once "$file") || { echo "$shape: the run failed" >&2; exit 1; }
    times+=("$t")
    peaks+=("$kib")
  done
  t=$(median "${times[@]}")
  kib=$(median "${peaks[@]}")
  r=$(median "${reads[@]}")
  awk -v shape="$shape" -v bytes="$bytes" -v kib="$kib" -v t="$t" -v base="$base" -v r="$r" 'BEGIN {
    file = bytes / 1048576; peak = kib / 1024; check = t - base; if (check < 0) check = 0
    ok = (peak < 16 && check < 0.3)
    printf "%-11s %8.1f %9.1f %8.3f %8.3f %8.3f %10.1fx%s\n", shape, file, peak, t, check, r, check / r, ok ? "" : "  OVER"
    exit ok ? 0 : 1 }' || over=1
done
[ "$over" -eq 0 ] && echo "all within bounds (peak < 16 MiB, check < 0.3 s)"
exit "$over"
