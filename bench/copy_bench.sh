#!/usr/bin/env bash
# CopyFile of a 256 MiB file through HostDisk against cp followed by sync of
# the copy (the same durability: both end with the data and the name on the
# disk), several runs each, interleaved; prints the medians and their ratio.
#   bench/copy_bench.sh [RUNS] [SCRATCH_DIR]      (needs a built tree in build/)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
scratch=${2:-$(mktemp -d "${TMPDIR:-/tmp}/vezovoda-bench.XXXXXX")}
mkdir -p "$scratch/src" "$scratch/dst"
trap 'rm -rf "$scratch"' EXIT

# The layers CopyFile and HostDisk live in, each before the ones it uses.
layers=(screen_files runtime host_drives host_signals host_text platform_interface)
archives=("${layers[@]/#/build/libvezovoda_}")
archives=("${archives[@]/%/.a}")
for archive in "${archives[@]}"; do
  [ -f "$archive" ] || { scripts/build.sh build >/dev/null; break; }
done
c++ -std=c++20 -O2 -I. bench/copy_bench.cpp "${archives[@]}" -o "$scratch/copy_bench"

name=VORLA.BIG
head -c $((256 * 1024 * 1024)) /dev/urandom > "$scratch/src/$name"
sync "$scratch/src/$name"

now_ns() { date +%s%N; }
vezovoda_times=()
cp_times=()
for ((i = 0; i < runs; i++)); do
  rm -f "$scratch/dst/$name"; sync "$scratch/dst"
  t0=$(now_ns)
  "$scratch/copy_bench" "$scratch/src" "$scratch/dst" "$name"
  t1=$(now_ns)
  vezovoda_times+=($((t1 - t0)))
  cmp -s "$scratch/src/$name" "$scratch/dst/$name" || { echo "copy differs" >&2; exit 1; }

  rm -f "$scratch/dst/$name"; sync "$scratch/dst"
  t0=$(now_ns)
  cp "$scratch/src/$name" "$scratch/dst/$name"
  sync "$scratch/dst/$name" "$scratch/dst"
  t1=$(now_ns)
  cp_times+=($((t1 - t0)))
done

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
m_vez=$(median "${vezovoda_times[@]}")
m_cp=$(median "${cp_times[@]}")
echo "CopyFile runs (ms):  $(printf '%s ' "${vezovoda_times[@]}" | awk '{for(i=1;i<=NF;i++) printf "%d ", $i/1e6}')"
echo "cp + sync runs (ms): $(printf '%s ' "${cp_times[@]}" | awk '{for(i=1;i<=NF;i++) printf "%d ", $i/1e6}')"
awk -v a="$m_vez" -v b="$m_cp" 'BEGIN {printf "median CopyFile %.0f ms, cp + sync %.0f ms, ratio %.3f (goal <= 1.1)\n", a/1e6, b/1e6, a/b}'
