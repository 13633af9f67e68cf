#!/usr/bin/env bash
# Tries the installer as a newcomer would: installs what is missing, builds
# the program (not the tests), makes a scratch machine (drive A a copy of the
# sample master copy, drive C an empty folder) under a new temporary folder
# and starts the installer on it in this terminal. Nothing in the repository is touched. Any arguments
# are passed on to the installer (for example --keys FILE --screen-out FILE).
set -euo pipefail
here=$PWD
cd "$(dirname "$0")/.."
root=$PWD
scripts/install-deps.sh
# The program alone: the tests are not needed to try it.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target vezovoda

machine=$(mktemp -d "${TMPDIR:-/tmp}/vezovoda-demo.XXXXXX")
# Every drive the dialogue offers exists: B an empty diskette, C and D empty
# hard disks, C with a folder VORLA to install into (the installer makes no
# folders: a directory it is given must exist).
mkdir "$machine/A" "$machine/B" "$machine/C" "$machine/C/VORLA" "$machine/D"
# -p keeps the files' dates and times, which the installer carries over.
cp -p "$root"/examples/master/* "$machine/A/"

status=0
# From where the script was started, so the arguments' file names mean what they say.
cd "$here"
"$root/build/vezovoda" --drive A="$machine/A" --drive B="$machine/B" --drive C="$machine/C" \
  --drive D="$machine/D" "$@" || status=$?

cat <<END

The installer ended with exit status $status.
The scratch machine is in $machine:
  drive A (the master copy): $machine/A
  drive B (a diskette):      $machine/B
  drive C (a hard disk):     $machine/C (with the folder VORLA)
  drive D (a hard disk):     $machine/D
Look at the files there, run this script again for a fresh machine, or
remove the folder when you are done: rm -r $machine
END
