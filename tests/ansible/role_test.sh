#!/usr/bin/env bash
# The vezovoda role on this machine (-c local) for two hosts with drive
# folders and answers of their own: check mode writes nothing and reports
# changed, the first run installs and reports changed, the second reports
# ok everywhere, and a failed package install fails its host with the
# program's stderr line while the others stay ok.
#   tests/ansible/role_test.sh VEZOVODA_BINARY SOURCE_DIR
# Exits 77 (skipped) where ansible-playbook is missing.
set -euo pipefail
binary=${1:?usage: role_test.sh VEZOVODA_BINARY SOURCE_DIR}
source_dir=${2:?usage: role_test.sh VEZOVODA_BINARY SOURCE_DIR}
if ! command -v ansible-playbook >/dev/null; then
  echo "SKIP: ansible-playbook is not installed (Debian's ansible-core; scripts/install-deps.sh)"
  exit 77
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vezovoda-ansible.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export ANSIBLE_HOME=$scratch/ansible ANSIBLE_LOCAL_TEMP=$scratch/ansible/tmp
export ANSIBLE_ROLES_PATH=$source_dir/examples/ansible/roles ANSIBLE_NOCOLOR=1 ANSIBLE_FORCE_COLOR=0
export ANSIBLE_STDOUT_CALLBACK=default ANSIBLE_RETRY_FILES_ENABLED=0

# Two machines: each a master copy on A and an empty C (pc2 installs into C:\GAMES).
for pc in pc1 pc2 pc3; do
  mkdir -p "$scratch/$pc/A" "$scratch/$pc/C/GAMES"
  cp -p "$source_dir"/examples/master/* "$scratch/$pc/A/"
done
cat > "$scratch/inventory.yml" <<YAML
all:
  vars:
    ansible_connection: local
    ansible_python_interpreter: /usr/bin/python3
    vezovoda_binary: $binary
  hosts:
    pc1:
      vezovoda_state_dir: $scratch/state/pc1
      vezovoda_drives: {A: $scratch/pc1/A, C: $scratch/pc1/C}
      vezovoda_answers:
        color_monitor: yes
        existing_copy: no
        new_drive: C
        new_directory: ""
        foreground: yellow
        background: blue
        border: keep
        accent: bright_white
        colors_ok: yes
    pc2:
      vezovoda_state_dir: $scratch/state/pc2
      vezovoda_drives: {A: $scratch/pc2/A, C: $scratch/pc2/C}
      vezovoda_answers: {color_monitor: no, existing_copy: no, new_drive: c, new_directory: games}
    pc3:
      vezovoda_state_dir: $scratch/state/pc3
      vezovoda_drives: {A: $scratch/pc3/A, C: $scratch/pc3/C}
      vezovoda_answers: {color_monitor: no, existing_copy: no, new_drive: c, new_directory: ""}
      vezovoda_deb: $scratch/missing/vezovoda_0.0.0_all.deb
YAML
cat > "$scratch/play.yml" <<'YAML'
- hosts: all
  gather_facts: false
  roles:
    - vezovoda
YAML

failed=0
fail() { echo "FAIL: $*"; failed=1; }
hashes() { (cd "$scratch" && find pc1 pc2 pc3 state -exec stat -c '%n %s %Y' {} + 2>/dev/null | sort; \
            find pc1 pc2 pc3 -type f -exec sha256sum {} + | sort); }
# play ARGS...: runs the play on pc1 and pc2 (or as ARGS limit it), output in $out.
play() { out=$(ansible-playbook -i "$scratch/inventory.yml" "$scratch/play.yml" "$@" 2>&1) && rc=0 || rc=$?; }
# recap HOST: the host's line of the play recap.
recap() { grep -E "^$1 +:" <<<"$out" || echo "$1: no recap line"; }
expect_recap() {  # HOST PATTERN
  recap "$1" | grep -Eq "$2" || fail "$1: want $2 in: $(recap "$1")"
}

before=$(hashes)
play --check -l pc1,pc2
[ "$rc" -eq 0 ] || fail "check mode failed ($rc): $out"
expect_recap pc1 'changed=[1-9]'
expect_recap pc2 'changed=[1-9]'
[ "$(hashes)" = "$before" ] || fail "check mode changed a drive or wrote the answers file"

play -l pc1,pc2
[ "$rc" -eq 0 ] || fail "the first run failed ($rc): $out"
expect_recap pc1 'changed=[1-9].* failed=0'
expect_recap pc2 'changed=[1-9].* failed=0'
cmp -s "$scratch/pc1/A/VORLA.EXE" "$scratch/pc1/C/VORLA.EXE" || fail "pc1: VORLA.EXE not installed in C:\\"
cmp -s "$scratch/pc2/A/VORLA.EXE" "$scratch/pc2/C/GAMES/VORLA.EXE" || fail "pc2: VORLA.EXE not installed in C:\\GAMES"
grep -q '^foreground = "yellow"$' "$scratch/state/pc1/answers" || fail "pc1: the answers file: $(cat "$scratch/state/pc1/answers")"
grep -q '^color_monitor = "no"$' "$scratch/state/pc2/answers" || fail "pc2: the answers file"
head -2 "$scratch/pc1/C/VEZOVODA.DAT" | tr -d '\r' | paste -sd' ' | grep -qx 'C Y' || fail "pc1: the installed record"

installed=$(hashes)
play -l pc1,pc2
[ "$rc" -eq 0 ] || fail "the second run failed ($rc): $out"
expect_recap pc1 'changed=0 .*failed=0'
expect_recap pc2 'changed=0 .*failed=0'
[ "$(hashes | grep -v 'VEZOVODA.DAT [0-9]* [0-9]*$')" = "$(grep -v 'VEZOVODA.DAT [0-9]* [0-9]*$' <<<"$installed")" ] ||
  fail "the second run changed a drive"

# The package file is missing: pc3 fails with dpkg-deb's line, the others stay ok.
play
[ "$rc" -ne 0 ] || fail "a failed install did not fail the play"
expect_recap pc3 'failed=1'
expect_recap pc1 'failed=0'
expect_recap pc2 'failed=0'
grep -q "dpkg-deb: error: failed to read archive" <<<"$out" || fail "pc3: no stderr line of the install in: $out"
[ -e "$scratch/pc3/C/VORLA.EXE" ] && fail "pc3 installed after its package failed"

[ "$failed" -eq 0 ] && echo "the role's runs all went as expected"
exit "$failed"
