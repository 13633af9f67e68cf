#!/usr/bin/env bash
# An unattended new installation (examples/new-install-c.keys) against
# cp --preserve=timestamps of the same four files followed by sync of them
# and their folder (the same durability: data and names on the disk), on
# tmpfs and on ext4, btrfs and xfs made on loop images, with a VORLA.EXE of
# 1 MiB, 256 MiB and 1 GiB; runs alternated, medians and their ratio.
# Drives A and C are folders of the one file system, as on a user's disk.
# Needs root (mounts); says so and skips a file system it cannot make
# (Debian's btrfs-progs and xfsprogs give mkfs.btrfs and mkfs.xfs).
#   bench/filesystems.sh [RUNS] [SIZES_MIB...]   (defaults: 7 runs; 1 256 1024)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1 256 1024)

if [ "$(id -u)" -ne 0 ]; then
  echo "bench/filesystems.sh: needs root to mount tmpfs and loop images; nothing measured" >&2
  exit 1
fi
[ -x build/vezovoda ] || scripts/build.sh build >/dev/null
binary=$PWD/build/vezovoda
keys=$PWD/examples/new-install-c.keys

work=$(mktemp -d "${TMPDIR:-/tmp}/vezovoda-fs-bench.XXXXXX")
mounted=""
cleanup() {
  [ -z "$mounted" ] || umount "$mounted" 2>/dev/null || umount -l "$mounted" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The largest size decides the room: the master, the installer's copy and
# cp's copy never stand at once (each run starts on an empty C), but the
# copy-on-write file systems keep some room for their metadata.
largest=0
for s in "${sizes[@]}"; do [ "$s" -gt "$largest" ] && largest=$s; done
room_mib=$((largest * 3 + 512))

# Mounts a fresh file system of type $1 on $work/mnt; false (after saying
# why) where it cannot be made.
make_fs() {
  local type=$1
  mkdir -p "$work/mnt"
  if [ "$type" = tmpfs ]; then
    mount -t tmpfs -o size=${room_mib}m tmpfs "$work/mnt" || { echo "  cannot mount tmpfs"; return 1; }
  else
    command -v "mkfs.$type" >/dev/null || { echo "  no mkfs.$type (install the $type tools), skipped"; return 1; }
    rm -f "$work/image"
    truncate -s ${room_mib}M "$work/image"
    local force=-f
    [ "$type" = ext4 ] && force=-F
    "mkfs.$type" -q $force "$work/image" >/dev/null 2>&1 || { echo "  mkfs.$type failed, skipped"; return 1; }
    mount -o loop "$work/image" "$work/mnt" || { echo "  cannot mount $type (no kernel support?), skipped"; return 1; }
  fi
  mounted=$work/mnt
}

drop_fs() {
  umount "$mounted"
  mounted=""
}

now_ns() { date +%s%N; }
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
ms_list() { printf '%s ' "$@" | awk '{for (i = 1; i <= NF; i++) printf "%.1f ", $i / 1e6}'; }

# Each side from A to C, after the command and arguments given (a tracer), if any.
run_installation() { "$@" "$binary" --drive A="$a" --drive C="$c" --keys "$keys" >/dev/null 2>&1; }
copy_with_cp() { cp --preserve=timestamps "$a/VORLA.EXE" "$a/VEZOVODA.DAT" "$a/PURNO.DAT" "$a/VORLA.DAT" "$c/"; }
sync_copies() { "$@" sync "$c/VORLA.EXE" "$c/VEZOVODA.DAT" "$c/PURNO.DAT" "$c/VORLA.DAT" "$c" >/dev/null 2>&1; }

# One size on the mounted file system: the master on A, alternated runs.
measure() {
  local size=$1 goal=$2 a=$mounted/A c=$mounted/C
  rm -rf "$a" "$c"
  mkdir -p "$a"
  cp examples/master/*.DAT "$a/"
  head -c $((size * 1024 * 1024)) /dev/urandom > "$a/VORLA.EXE"
  sync -f "$a"
  local ours=() theirs=() t0 t1 status
  for ((i = 0; i < runs; i++)); do
    rm -rf "$c"; mkdir "$c"; sync -f "$mounted"
    t0=$(now_ns)
    status=0
    run_installation || status=$?
    t1=$(now_ns)
    [ "$status" -eq 0 ] || { echo "  the installation ended with status $status" >&2; exit 1; }
    cmp -s "$a/VORLA.EXE" "$c/VORLA.EXE" || { echo "  the installed VORLA.EXE differs" >&2; exit 1; }
    ours+=($((t1 - t0)))

    rm -rf "$c"; mkdir "$c"; sync -f "$mounted"
    t0=$(now_ns)
    copy_with_cp
    sync_copies
    t1=$(now_ns)
    theirs+=($((t1 - t0)))
  done
  local m_ours m_theirs
  m_ours=$(median "${ours[@]}")
  m_theirs=$(median "${theirs[@]}")
  echo "  ${size} MiB: installation (ms) $(ms_list "${ours[@]}")"
  echo "  ${size} MiB: cp + sync   (ms) $(ms_list "${theirs[@]}")"
  awk -v s="$size" -v a="$m_ours" -v b="$m_theirs" -v g="$goal" 'BEGIN {
    printf "  %s MiB: median installation %.1f ms, cp + sync %.1f ms, ratio %.2f (goal <= %s)\n", s, a / 1e6, b / 1e6, a / b, g }'
  flushes
  rm -rf "$a" "$c"
}

# The flushes of one run of each side, counted by strace: where the time of
# a small or cloned file goes, as each is a journal commit of its own.
flushes() {
  local ours theirs
  local trace=(strace -f -qq -e trace=fsync,fdatasync,syncfs,sync -o "$work/trace")
  command -v strace >/dev/null || return 0
  rm -rf "$c"; mkdir "$c"
  run_installation "${trace[@]}"
  ours=$(grep -c 'sync' "$work/trace")
  rm -rf "$c"; mkdir "$c"
  copy_with_cp
  sync_copies "${trace[@]}"
  theirs=$(grep -c 'sync' "$work/trace")
  echo "  flushes: installation $ours (each file before its name, each copy's folder before its report), cp + sync $theirs"
}

for type in tmpfs ext4 btrfs xfs; do
  echo "$type:"
  make_fs "$type" || continue
  for size in "${sizes[@]}"; do
    goal=1.1
    if [ "$size" -le 1 ] || [ "$type" = btrfs ] || [ "$type" = xfs ]; then goal=1.5; fi
    measure "$size" "$goal"
  done
  drop_fs
done
