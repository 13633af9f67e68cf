#!/usr/bin/env bash
# Unattended installations on the tests' slow disk, each sent an ending
# signal, SIGKILL, or a pair of them (the second 0-50 ms after the first) at
# a random moment. After each run: the status is the signal's (128 + n) or a
# normal end, every target on C and A:\VEZOVODA.DAT holds exactly its old or
# its new bytes, nothing lies beside them (a named temporary left by SIGKILL
# must be gone after the next run on that drive), and the log's last line is
# whole logfmt, an end line unless SIGKILL ended the process.
# Half the runs collect files unnamed, half under hidden names, as a drive
# that cannot make unnamed files does.
#   bench/signal_storm.sh [--runs N] [--jobs J] [--mib M] [--seed S] [--binary PATH]
# Exits 1 on any failure (each printed with its seed and settings), 77 where
# the slow-disk program is not built.
set -uo pipefail
cd "$(dirname "$0")/.."
runs=800 jobs=6 mib=64 seed=$((RANDOM * 32768 + RANDOM)) binary=build/tests/vezovoda_slow_disk
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2 ;;
    --jobs) jobs=$2 ;;
    --mib) mib=$2 ;;
    --seed) seed=$2 ;;
    --binary) binary=$2 ;;
    *) echo "signal_storm.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift 2
done
if [ ! -x "$binary" ]; then
  echo "SKIP: $binary is not built (build the tests: scripts/build.sh build)"
  exit 77
fi
binary=$(realpath "$binary")
keys=$PWD/examples/new-install-c.keys
master=$PWD/examples/master
jobs=$(( jobs < 2 ? 2 : jobs / 2 * 2 ))  # one half per road
scratch=$(mktemp -d "${TMPDIR:-/tmp}/vezovoda-storm.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
targets=(VORLA.EXE VEZOVODA.DAT PURNO.DAT VORLA.DAT)
signals=(TERM INT HUP KILL)

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
hash_of() { if [ -e "$1" ]; then md5sum < "$1" | cut -c1-32; else echo absent; fi; }

# The master's big program, shared by every machine (read only), and an
# older installed copy for the runs that upgrade.
mkdir -p "$scratch/big" "$scratch/old" "$scratch/results"
head -c $((mib * 1024 * 1024)) /dev/urandom > "$scratch/big/VORLA.EXE"
head -c $((1024 * 1024)) /dev/urandom > "$scratch/old/VORLA.EXE"
for f in VEZOVODA.DAT PURNO.DAT VORLA.DAT; do { echo "older copy"; cat "$master/$f"; } > "$scratch/old/$f"; done

# A machine: drive A a copy of the master (the big program linked in), C
# empty or holding the older copy.
set_up_a() {
  mkdir -p "$1/A"
  for f in VEZOVODA.DAT PURNO.DAT VORLA.DAT; do cp "$master/$f" "$1/A/$f"; done
  [ -e "$1/A/VORLA.EXE" ] || ln "$scratch/big/VORLA.EXE" "$1/A/VORLA.EXE"
}
set_up_c() {
  rm -rf "$1/C" && mkdir -p "$1/C"
  if [ "$2" = old ]; then cp "$scratch/old"/* "$1/C/"; fi
}

# One installation on machine $1 (road $2: 1 named); the signals and their
# moments follow. Leaves status in $m/status.
run_install() {
  local m=$1 named=$2 ms=$3 pid
  shift 3
  rm -f "$m/log"
  (
    [ "$named" = 1 ] && export VEZOVODA_SLOW_DISK_NAMED=1
    export VEZOVODA_SLOW_DISK_MS=$ms
    exec "$binary" --drive "A=$m/A" --drive "C=$m/C" --keys "$keys" --log "$m/log" </dev/null >"$m/out" 2>"$m/err"
  ) &
  pid=$!
  while [ $# -ge 2 ]; do
    sleep "$(printf '%d.%03d' $(($2 / 1000)) $(($2 % 1000)))"
    kill -s "$1" "$pid" 2>/dev/null
    shift 2
  done
  wait "$pid" 2>/dev/null
  echo $? > "$m/status"
}

# The reference: an undisturbed run gives every target's new bytes (and the
# record A holds while the files are copied, which C:\VEZOVODA.DAT gets) and
# the time a run takes.
ref=$scratch/ref
set_up_a "$ref" && set_up_c "$ref" empty
start=$(now_ms)
run_install "$ref" 0 0
t0=$(( $(now_ms) - start ))
if [ "$(cat "$ref/status")" != 0 ]; then
  echo "signal_storm.sh: the undisturbed reference run failed (status $(cat "$ref/status")):" >&2
  cat "$ref/err" >&2
  exit 1
fi
declare -A new old
for f in "${targets[@]}"; do new[$f]=$(hash_of "$ref/C/$f"); old[$f]=$(hash_of "$scratch/old/$f"); done
a_final=$(hash_of "$ref/A/VEZOVODA.DAT")
a_master=$(hash_of "$master/VEZOVODA.DAT")
a_mid=${new[VEZOVODA.DAT]}

# The name of a target's state, for the report.
state_of() {
  local f=$1 h=$2
  if [ "$h" = absent ]; then echo absent
  elif [ "$h" = "${new[$f]}" ]; then echo new
  elif [ "$h" = "${old[$f]}" ]; then echo old
  else echo "other:$h"; fi
}

# Checks machine $1 after a run; prints one word per fault. $2 named road,
# $3 the signals sent, $4 status; the states before are in cstate[].
check_run() {
  local m=$1 named=$2 sent=$3 status=$4 f s ok entry last
  local killed=0
  [ "$status" = 137 ] && killed=1
  # The status: a normal end or the end one of the signals gives.
  ok=0
  [ "$status" = 0 ] && ok=1
  for s in $sent; do [ "$status" = $((128 + $(kill -l "$s"))) ] && ok=1; done
  [ $ok = 1 ] || echo "status=$status"
  # Each target on C: as before, or new; all new after a normal end.
  for f in "${targets[@]}"; do
    s=$(state_of "$f" "$(hash_of "$m/C/$f")")
    if [ "$s" != new ] && { [ "$status" = 0 ] || [ "$s" != "${cstate[$f]}" ]; }; then
      echo "C/$f:${cstate[$f]}->$s"
    fi
    cstate[$f]=$s
  done
  s=$(hash_of "$m/A/VEZOVODA.DAT")
  case $s in
    "$a_final") ;;
    "$a_master"|"$a_mid") [ "$status" = 0 ] && echo "A/VEZOVODA.DAT:unfinished" ;;
    *) echo "A/VEZOVODA.DAT:other:$s" ;;
  esac
  # Nothing beside the targets; a named temporary only after SIGKILL.
  dirty=0
  for entry in $(ls -A "$m/A") $(ls -A "$m/C"); do
    case $entry in
      VORLA.EXE|VEZOVODA.DAT|PURNO.DAT|VORLA.DAT) ;;
      .*.~vz*) if [ "$named" = 1 ] && [ $killed = 1 ]; then dirty=1; else echo "stray:$entry"; fi ;;
      *) echo "stray:$entry" ;;
    esac
  done
  # The log: a whole last line, an end line unless SIGKILL ended the run.
  if [ -s "$m/log" ]; then
    [ "$(tail -c 1 "$m/log" | od -An -c | tr -d ' ')" = '\n' ] || echo "log:cut"
    last=$(tail -n 1 "$m/log")
    [[ $last =~ ^time=[0-9T:.Z-]+\ event=[a-z_]+(\ [a-z_A-Z]+=(\"([^\"\\]|\\.)*\"|[^\ \"]*))*$ ]] || echo "log:not-logfmt"
    if [ $killed = 0 ]; then
      [[ $last =~ \ event=end\ status=([0-9]+) ]] || echo "log:no-end"
      [[ $last =~ \ event=end\ status=(0|$status)($|\ ) ]] || { [[ $last =~ event=end ]] && echo "log:end-status"; }
    fi
  elif [ $killed = 0 ] && [ "$status" = 0 ]; then
    echo "log:empty"
  fi
}

# A worker: runs every run of its road and slot in turn on its own machine.
worker() {
  local w=$1 named=$2 i m=$scratch/m$1 line faults sent plan ms cstart
  declare -A cstate
  set_up_a "$m"
  for ((i = $3; i < runs; i += jobs)); do
    RANDOM=$((seed + i))
    cstart=empty
    (( RANDOM % 2 )) && cstart=old
    ms=0
    (( RANDOM % 32 == 0 )) && ms=1  # a big copy then takes half a minute
    # The moment: anywhere in the run, a little past its end too.
    local span=$(( (t0 + ms * (2 * mib * 256 + 40)) * 11 / 10 ))
    local s1=${signals[RANDOM % 4]} d1=$(( (RANDOM * 32768 + RANDOM) % (span + 1) ))
    sent=$s1 plan="$s1 $d1"
    if (( RANDOM % 2 )); then
      local s2=${signals[RANDOM % 4]} d2=$((RANDOM % 51))
      sent="$s1 $s2" plan="$plan $s2 $d2"
    fi
    set_up_a "$m" && set_up_c "$m" "$cstart"
    for f in "${targets[@]}"; do cstate[$f]=$([ $cstart = old ] && echo old || echo absent); done
    run_install "$m" "$named" "$ms" $plan
    check_run "$m" "$named" "$sent" "$(cat "$m/status")" > "$m/faults"
    faults=$(tr '\n' ' ' < "$m/faults")
    line="seed=$((seed + i)) road=$([ "$named" = 1 ] && echo named || echo unnamed) c=$cstart ms=$ms signals=\"$plan\" status=$(cat "$m/status")"
    if [ "$dirty" = 1 ] && [ -z "$faults" ]; then
      # A named temporary SIGKILL left: the next run on these drives,
      # undisturbed, must remove it.
      set_up_a "$m"
      run_install "$m" "$named" 0
      check_run "$m" "$named" "" "$(cat "$m/status")" > "$m/faults"
      faults=$(sed 's/^/next-run:/' "$m/faults" | tr '\n' ' ')
      [ "$dirty" = 1 ] && faults="$faults next-run:stray-kept"
      line="$line cleaned=1"
    fi
    [ -n "$faults" ] && line="$line FAIL: $faults"
    echo "$line" >> "$scratch/results/$w"
  done
}

echo "signal_storm: $runs runs, $jobs at a time, VORLA.EXE $mib MiB, seed $seed, an undisturbed run $t0 ms"
for ((w = 0; w < jobs; w++)); do
  # Bash's own notes of the killed runs are left out; any other line stays.
  worker "$w" $((w % 2)) "$w" 2> >(grep -vE '^.*: line [0-9]+: +[0-9]+ (Killed|Hangup|Terminated|Interrupt)' >&2) &
done
wait
cat "$scratch"/results/* > "$scratch/all"
total=$(wc -l < "$scratch/all")
echo "runs: $total (unnamed $(grep -c 'road=unnamed' "$scratch/all"), named $(grep -c 'road=named' "$scratch/all"))"
for s in "${signals[@]}"; do
  printf '  SIG%-4s first %4d  second %4d\n' "$s" \
    "$(grep -c "signals=\"$s " "$scratch/all")" "$(grep -cE "signals=\"[A-Z]+ [0-9]+ $s " "$scratch/all")"
done
echo "  pairs $(grep -cE 'signals="[A-Z]+ [0-9]+ [A-Z]+ ' "$scratch/all"), upgrades $(grep -c ' c=old' "$scratch/all"), slowed 1 ms $(grep -c ' ms=1' "$scratch/all")"
echo "  ended normally $(grep -c ' status=0' "$scratch/all"), killed $(grep -c ' status=137' "$scratch/all"), named temporaries left by SIGKILL and removed by the next run $(grep -c 'cleaned=1' "$scratch/all")"
failures=$(grep -c 'FAIL:' "$scratch/all")
echo "failures: $failures"
grep 'FAIL:' "$scratch/all" | head -50
[ "$failures" = 0 ] && [ "$total" = "$runs" ]
