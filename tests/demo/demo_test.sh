#!/usr/bin/env bash
# The newcomer's demo from a copy of the tree: it builds the program alone
# (no test binary), makes its scratch machine and runs the installer on it;
# here unattended, from the sample response file.
#   tests/demo/demo_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/vezovoda-demo-test.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The tracked files as they stand, without any build tree of the source.
(cd "$source_dir" && git ls-files -z | xargs -0 cp --parents -t "$work" 2>/dev/null) ||
  (cd "$source_dir" && tar --exclude='./build*' --exclude='./.git' -cf - . | tar -C "$work" -xf -)
mkdir "$work/tmp"

fail() { echo "demo_test: $*" >&2; exit 1; }
out=$(cd "$work" && TMPDIR="$work/tmp" scripts/demo.sh --keys examples/new-install-c.keys 2>&1) ||
  fail "scripts/demo.sh failed: $out"
grep -q 'The installer ended with exit status 0\.' <<<"$out" || fail "no complete installation: $out"
[ -x "$work/build/vezovoda" ] || fail "the program was not built"
[ ! -e "$work/build/tests/vezovoda_tests" ] || fail "the tests were built too"
machine=$(find "$work/tmp" -maxdepth 1 -name 'vezovoda-demo.*' -type d | head -n 1)
[ -n "$machine" ] || fail "no scratch machine"
installed=$(find "$machine/C" -name VORLA.EXE | head -n 1)
[ -n "$installed" ] && cmp -s "$installed" "$work/examples/master/VORLA.EXE" || fail "VORLA.EXE not installed on C"
echo "demo_test: the demo built the program alone and installed on C"
