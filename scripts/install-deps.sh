#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build and the tests need and
# the machine lacks. Safe to run again: it asks apt only for what is missing.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libncurses-dev libgtest-dev libgmock-dev
          libvterm-dev clang tmux time
          # the key decoder's table test reads these terminals' entries; a hang-up test traces writes
          ncurses-term strace
          # the Debian package: cpack's dependency list, its check, the completion's test
          dpkg-dev file lintian bash-completion
          # the copy's tests and benchmark on copy-on-write file systems (loop images, as root)
          btrfs-progs xfsprogs
          # the Ansible role's test (tests/ansible/role_test.sh)
          ansible-core)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
