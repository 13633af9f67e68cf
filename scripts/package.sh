#!/usr/bin/env bash
# Makes the Debian package in a build tree and checks it: lintian without
# errors, exactly the files it should hold, the shared libraries as
# dependencies, and the packaged program running.
#   scripts/package.sh [BUILD_DIR]    (default build; configured and built if needed)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -f "$build/CPackConfig.cmake" ] || scripts/build.sh "$build"
cmake --build "$build"

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
deb=$build/vezovoda_${version}_$(dpkg --print-architecture).deb
rm -f "$deb"
log=$build/cpack.log
(cd "$build" && cpack -G DEB) >"$log" 2>&1 || { cat "$log" >&2; echo "cpack failed" >&2; exit 1; }
[ -f "$deb" ] || { cat "$log" >&2; echo "cpack made no $deb" >&2; exit 1; }
echo "made $deb"

fail() { echo "package check: $*" >&2; exit 1; }

# Warnings and notes are shown; an error fails.
lintian --fail-on error "$deb" || fail "lintian reports errors"

want_files=(
  ./usr/bin/vezovoda
  ./usr/share/bash-completion/completions/vezovoda
  ./usr/share/doc/vezovoda/changelog.gz
  ./usr/share/doc/vezovoda/copyright
  ./usr/share/doc/vezovoda/examples/master/PURNO.DAT
  ./usr/share/doc/vezovoda/examples/master/VEZOVODA.DAT
  ./usr/share/doc/vezovoda/examples/master/VORLA.DAT
  ./usr/share/doc/vezovoda/examples/master/VORLA.EXE
  ./usr/share/doc/vezovoda/examples/new-install-c.keys
  ./usr/share/man/man1/vezovoda.1.gz
)
contents=$(dpkg -c "$deb")
got_files=$(awk '$1 !~ /^d/ {print $6}' <<<"$contents" | sort)
if [ "$got_files" != "$(printf '%s\n' "${want_files[@]}" | sort)" ]; then
  diff <(printf '%s\n' "${want_files[@]}" | sort) <(echo "$got_files") >&2 || true
  fail "the files differ from the list above (< wanted, > in the package)"
fi
awk '$6 == "./usr/bin/vezovoda" && $1 == "-rwxr-xr-x" && $2 == "root/root" {found = 1}
     END {exit !found}' <<<"$contents" || fail "usr/bin/vezovoda is not an executable of root's"
if awk '$2 != "root/root" {bad = 1} END {exit !bad}' <<<"$contents"; then
  fail "a file is not owned by root"
fi

depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libncursesw6 libstdc++6; do
  [[ ", $depends," == *", $library "* ]] || fail "Depends lacks $library: $depends"
done

# The packaged program, unpacked, runs and knows its version.
unpacked=$(mktemp -d "${TMPDIR:-/tmp}/vezovoda-package.XXXXXX")
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
[ "$("$unpacked/usr/bin/vezovoda" --version)" = "vezovoda $version" ] || fail "--version is not 'vezovoda $version'"
"$unpacked/usr/bin/vezovoda" --help | grep -q "^Usage: vezovoda" || fail "--help shows no usage"
echo "package $deb: lintian clean of errors, contents and dependencies as they should be"
