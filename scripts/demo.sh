#!/usr/bin/env bash
# Tries the installer as a newcomer would: installs what is missing, builds,
# makes a scratch machine (drive A a copy of the sample master copy, drive C
# an empty folder) under a new temporary folder and starts the installer on
# it in this terminal. Nothing in the repository is touched. Any arguments
# are passed on to the installer (for example --keys FILE --screen-out FILE).
set -euo pipefail
here=$PWD
cd "$(dirname "$0")/.."
root=$PWD
scripts/install-deps.sh
scripts/build.sh build

machine=$(mktemp -d "${TMPDIR:-/tmp}/vezovoda-demo.XXXXXX")
mkdir "$machine/A" "$machine/C"
# -p keeps the files' dates and times, which the installer carries over.
cp -p "$root"/examples/master/* "$machine/A/"

status=0
# From where the script was started, so the arguments' file names mean what they say.
cd "$here"
"$root/build/vezovoda" --drive A="$machine/A" --drive C="$machine/C" "$@" || status=$?

cat <<END

The installer ended with exit status $status.
The scratch machine is in $machine:
  drive A (the master copy): $machine/A
  drive C (the hard disk):   $machine/C
Look at the files there, run this script again for a fresh machine, or
remove the folder when you are done: rm -r $machine
END
