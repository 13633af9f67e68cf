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

fail() { echo "package check: $*" >&2; exit 1; }

# Every time in the package is this one, as Debian's tools do: the last
# commit's, or the changelog's outside a git checkout.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null ||
    date -d "$(sed -n 's/^ -- .*  //p' packaging/changelog.in)" +%s)
fi
export SOURCE_DATE_EPOCH

make_package() {
  rm -f "$deb"
  local log=$build/cpack.log
  (cd "$build" && cpack -G DEB) >"$log" 2>&1 || { cat "$log" >&2; fail "cpack failed"; }
  [ -f "$deb" ] || { cat "$log" >&2; fail "cpack made no $deb"; }
}

# Made twice from the same build: the two must be the same bytes.
make_package
first=$(mktemp "${TMPDIR:-/tmp}/vezovoda-first.XXXXXX.deb")
trap 'rm -f "$first"' EXIT
cp "$deb" "$first"
touch "$build/vezovoda"  # a newer file time must not show in the package
make_package
cmp -s "$first" "$deb" || fail "two packages of one build differ: the build is not reproducible"
echo "made $deb (reproducible, times of $(date -u -d "@$SOURCE_DATE_EPOCH" +%FT%TZ))"

# Warnings and notes are shown; an error fails. CI runs as root, which
# lintian warns of unless told it is meant.
allow_root=()
[ "$(id -u)" -ne 0 ] || allow_root=(--allow-root)
lintian "${allow_root[@]}" --fail-on error "$deb" || fail "lintian reports errors"

want_files=(
  ./usr/bin/vezovoda
  ./usr/share/bash-completion/completions/vezovoda
  ./usr/share/doc/vezovoda/changelog.gz
  ./usr/share/doc/vezovoda/README.md
  ./usr/share/doc/vezovoda/copyright
  ./usr/share/doc/vezovoda/examples/master/PURNO.DAT
  ./usr/share/doc/vezovoda/examples/master/VEZOVODA.DAT
  ./usr/share/doc/vezovoda/examples/master/VORLA.DAT
  ./usr/share/doc/vezovoda/examples/master/VORLA.EXE
  ./usr/share/doc/vezovoda/examples/new-install-c.answers
  ./usr/share/doc/vezovoda/examples/new-install-c.keys
  ./usr/share/doc/vezovoda/examples/ansible/roles/vezovoda/README.md
  ./usr/share/doc/vezovoda/examples/ansible/roles/vezovoda/defaults/main.yml
  ./usr/share/doc/vezovoda/examples/ansible/roles/vezovoda/meta/main.yml
  ./usr/share/doc/vezovoda/examples/ansible/roles/vezovoda/tasks/main.yml
  ./usr/share/doc/vezovoda/examples/ansible/roles/vezovoda/templates/answers.j2
  ./usr/share/doc/vezovoda/examples/ansible/roles/vezovoda/vars/main.yml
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
# Every entry carries the one time, not the time it was built.
want_time=$(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M')
if TZ=UTC dpkg -c "$deb" | awk -v t="$want_time" '$4 " " $5 != t {bad = 1} END {exit !bad}'; then
  TZ=UTC dpkg -c "$deb" >&2
  fail "an entry's time is not SOURCE_DATE_EPOCH's ($want_time)"
fi
# The man page stands alone: it has every section a reader looks for.
man_page=$(zcat "$build/compressed/vezovoda.1.gz")
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "ON A TERMINAL" ENVIRONMENT FILES "EXIT STATUS" \
               EXAMPLES "REPORTING BUGS" COPYRIGHT; do
  grep -qx "\.SH \"\?$section\"\?" <<<"$man_page" || fail "the man page lacks its $section section"
done
! grep -n '@[A-Z_]*@\|README\.md of the source\|scripts/demo' <<<"$man_page" ||
  fail "the man page points to what the package does not hold, or a value was not filled in"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libncursesw6 libstdc++6; do
  [[ ", $depends," == *", $library "* ]] || fail "Depends lacks $library: $depends"
done

# The packaged program, unpacked, runs and knows its version.
unpacked=$(mktemp -d "${TMPDIR:-/tmp}/vezovoda-package.XXXXXX")
trap 'rm -rf "$unpacked" "$first"' EXIT
dpkg-deb -x "$deb" "$unpacked"
[ "$("$unpacked/usr/bin/vezovoda" --version | head -1)" = "vezovoda $version" ] ||
  fail "--version does not start with 'vezovoda $version'"
"$unpacked/usr/bin/vezovoda" --help | grep -q "^Usage: vezovoda" || fail "--help shows no usage"
# The man page's examples work as printed with the package's paths: the
# unattended ones run on a scratch folder in place of /tmp (the interactive
# ones need a terminal and are left out).
scratch=$unpacked/scratch
mkdir "$scratch"
examples=$(awk '/^\.SH EXAMPLES/ {on = 1; next} /^\.SH/ {on = 0}
                on && /^\.fi/ {block = 0} on && block {print} on && /^\.nf/ {block = 1}' <<<"$man_page" |
  sed 's/\\-/-/g; s/\\e/\\/g' | sed -e ':a' -e '/\\$/N; s/\\\n//; ta' |
  awk '(!/^vezovoda / || /--keys|--answers/) && !/run\.keys/' |
  sed "s|/tmp/|$scratch/|g; s|/usr/share/doc/vezovoda|$unpacked/usr/share/doc/vezovoda|g")
grep -q -- '--keys' <<<"$examples" || fail "no unattended example in the man page: $examples"
(cd "$scratch" && PATH=$unpacked/usr/bin:$PATH bash -e <<<"$examples") >"$scratch/out" 2>&1 ||
  { cat "$scratch/out" >&2; fail "the man page's examples do not run as printed"; }
[ -f "$scratch/pc/C/VORLA.EXE" ] && [ -s "$scratch/final.txt" ] && grep -q 'event=copy' "$scratch/install.log" ||
  fail "the man page's examples did not install, dump the screen and log the copies"
echo "package $deb: lintian clean of errors, contents and dependencies as they should be"
