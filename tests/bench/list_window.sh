#!/usr/bin/env bash
# The batch listed whole, against the question per file, on one tree (warm):
# time to the first question and to the first line, the whole batch, and
# peak memory of the terminal program each way and of kadotag-gtk's list
# window once it is full (run under tests/gtk/session.sh).
# Usage: list_window.sh BUILD TREE RUNS
set -euo pipefail
build=$1 tree=$2 runs=${3:-3}

# Seconds from the start to the first line of standard output, and to the
# end, of a command whose standard input is empty.
first_and_whole() {
  /usr/bin/python3 - "$@" <<'PY'
import subprocess, sys, time
start = time.monotonic()
p = subprocess.Popen(sys.argv[1:], stdin=subprocess.DEVNULL,
                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
p.stdout.readline()
first = time.monotonic() - start
p.stdout.read()
p.wait()
print(f"{first:.2f} {time.monotonic() - start:.2f}")
PY
}

# The list window's peak RSS once it is full: the process has used no CPU
# for a second.
gtk_full() {
  local pid start prev=-1 now
  start=$(date +%s.%N)
  NO_AT_BRIDGE=1 "$build/kadotag-gtk" "$tree" 2>/dev/null &
  pid=$!
  while sleep 1; do
    now=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    [ "$now" != "$prev" ] || break
    prev=$now
  done
  echo "kadotag-gtk list full after $(echo "$(date +%s.%N) - $start - 1" | bc) s" \
    "(CPU $(echo "$now / $(getconf CLK_TCK)" | bc -l | cut -c1-5) s)," \
    "peak RSS $(awk '/VmHWM/ {print $2}' "/proc/$pid/status") KB"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

cd "$tree"
for run in $(seq "$runs"); do
  read -r question asked < <(first_and_whole "$build/kadotag" "$tree")
  read -r _ listed < <(first_and_whole "$build/kadotag" -n "$tree")
  floor=$( { /usr/bin/time -f %e sh -c \
    'find . -type f | sort -f | xargs head -c 4096 >/dev/null' ; } 2>&1 | tail -1)
  echo "run $run: first question ${question} s, every question answered No" \
    "${asked} s; -n whole ${listed} s; floor ${floor} s"
done
/usr/bin/time -f "kadotag, every question No: peak RSS %M KB, %e s" \
  "$build/kadotag" "$tree" </dev/null 2>&1 >/dev/null | tail -1
/usr/bin/time -f "kadotag -n: peak RSS %M KB, %e s" \
  "$build/kadotag" -n "$tree" 2>&1 >/dev/null | tail -1
gtk_full
