#!/usr/bin/env bash
# An interactive installation of a 256 MiB VORLA.EXE typed at an 80x25
# xterm (the end-to-end harness) against cp + sync of the same four files,
# interleaved; prints each run, the medians and their ratio (goal <= 1.1),
# and the bytes sent to the terminal per second of copying (goal < 4 KiB).
# With the tests built, one more run on the tests' slow disk (1 ms a call,
# an 8 MiB VORLA.EXE) copies long enough for the progress to show.
#   bench/install_bench.sh [RUNS] [SCRATCH_DIR]      (needs a built tree in build/)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
scratch=${2:-$(mktemp -d "${TMPDIR:-/tmp}/vezovoda-bench.XXXXXX")}
mkdir -p "$scratch/a" "$scratch/c" "$scratch/slow-a"
trap 'rm -rf "$scratch"' EXIT

[ -x build/vezovoda ] || scripts/build.sh build >/dev/null
c++ -std=c++20 -O2 -I. -Itests -DVEZOVODA_BINARY="\"$PWD/build/vezovoda\"" \
  bench/install_bench.cpp tests/e2e/pty_terminal.cpp -lvterm -lutil -o "$scratch/install_bench"

head -c $((256 * 1024 * 1024)) /dev/urandom > "$scratch/a/VORLA.EXE"
printf 'N\r\nN\r\n0\r\n7\r\n7\r\n0\r\n0\r\n15\r\ntext\r\n' > "$scratch/a/VEZOVODA.DAT"
printf 'purno\r\n' > "$scratch/a/PURNO.DAT"
printf 'HEADER\r\n1,2,3,4,5,6\r\n' > "$scratch/a/VORLA.DAT"
sync "$scratch/a"/*
slow=()
if [ -x build/tests/vezovoda_slow_disk ]; then
  cp "$scratch/a"/*.DAT "$scratch/slow-a/"
  head -c $((8 * 1024 * 1024)) /dev/urandom > "$scratch/slow-a/VORLA.EXE"
  slow=("$PWD/build/tests/vezovoda_slow_disk" "$scratch/slow-a")
fi
"$scratch/install_bench" "$scratch/a" "$scratch/c" "$runs" "${slow[@]}"
