#!/usr/bin/env bash
# Bytes written to an 80x25 xterm-256color for the first screen, for one typed
# character and for a new screen, against the cells that changed on the
# emulated screen (libvterm). A typed character must cost a few dozen bytes.
#   bench/terminal_bytes.sh            (needs a built tree in build/)
set -euo pipefail
cd "$(dirname "$0")/.."
scratch=$(mktemp -d "${TMPDIR:-/tmp}/vezovoda-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

[ -x build/vezovoda ] || scripts/build.sh build >/dev/null
c++ -std=c++20 -O2 -I. -Itests -DVEZOVODA_BINARY="\"$PWD/build/vezovoda\"" \
  bench/terminal_bytes.cpp tests/e2e/pty_terminal.cpp -lvterm -lutil -o "$scratch/terminal_bytes"

mkdir -p "$scratch/a"
printf 'MZ\r\n' > "$scratch/a/VORLA.EXE"
printf 'N\r\nN\r\n0\r\n7\r\n7\r\n0\r\n0\r\n15\r\ntext\r\n' > "$scratch/a/VEZOVODA.DAT"
printf 'purno\r\n' > "$scratch/a/PURNO.DAT"
printf 'HEADER\r\n1,2,3,4,5,6\r\n' > "$scratch/a/VORLA.DAT"
"$scratch/terminal_bytes" "$scratch/a"
