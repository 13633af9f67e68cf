#!/usr/bin/env bash
# Reads 100 MiB response files of several shapes with the built program (an
# unattended new installation, then keys it never gets to) and reports the
# peak memory (maximum resident set) and the time of each run, against the
# bounds: memory under twice the file's size plus 8 MiB, well under a second
# per 10 MiB (here: 0.5 s). The median of RUNS runs is shown.
#   bench/response_file_bench.sh [RUNS] [MIB]     (needs a built tree in build/)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
mib=${2:-100}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/vezovoda-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

[ -x build/vezovoda ] || scripts/build.sh build >/dev/null
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (scripts/install-deps.sh)" >&2; exit 1; }

size=$((mib * 1024 * 1024))
# The keys of the run come first; the rest is read and held but never used.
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

printf '%-11s %9s %10s %8s %9s %12s\n' shape "file MiB" "peak MiB" "peak/file" "time s" "s per 10 MiB"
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
  for ((i = 0; i < runs; i++)); do
    rm -rf "$scratch/A" "$scratch/C"
    mkdir "$scratch/A" "$scratch/C"
    cp -p examples/master/* "$scratch/A/"
    status=0
    /usr/bin/time -f '%e %M' -o "$scratch/time" build/vezovoda --drive A="$scratch/A" --drive C="$scratch/C" \
      --keys "$file" 2>"$scratch/err" || status=$?
    [ "$status" -eq 0 ] || { echo "$shape: exit status $status: $(cat "$scratch/err")" >&2; exit 1; }
    read -r t kib < "$scratch/time"
    times+=("$t")
    peaks+=("$kib")
  done
  t=$(median "${times[@]}")
  kib=$(median "${peaks[@]}")
  awk -v shape="$shape" -v bytes="$bytes" -v kib="$kib" -v t="$t" 'BEGIN {
    file = bytes / 1048576; peak = kib / 1024; per10 = t / file * 10
    ok = (peak < 2 * file + 8 && per10 < 0.5)
    printf "%-11s %9.1f %10.1f %9.2f %8.2f %12.3f%s\n", shape, file, peak, peak / file, t, per10, ok ? "" : "  OVER"
    exit ok ? 0 : 1 }' || over=1
done
[ "$over" -eq 0 ] && echo "all within bounds (peak < 2 x file + 8 MiB, < 0.5 s per 10 MiB)"
exit "$over"
