#!/usr/bin/env bash
# The batch listed whole, against the question per file, on one tree (warm):
# time to the first question and to the first line, the whole batch, and
# peak memory of the terminal program each way and of kadotag-gtk's list
# window once it is full (run under tests/gtk/session.sh). The listed
# batch's probe runs both ways, io_uring and plain calls on threads; with a
# REFERENCE program (another revision's kadotag), that one's too, in the
# same runs, so every figure of a run is paired with the floor's.
# Usage: list_window.sh BUILD TREE RUNS [REFERENCE]
set -euo pipefail
build=$1 tree=$2 runs=${3:-3} reference=${4:-}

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

# System calls of one run, per file listed.
calls_per_file() {
  local files calls summary
  summary=$(mktemp)
  files=$("$@" 2>/dev/null | wc -l)
  strace -f -c -o "$summary" "$@" >/dev/null 2>&1
  calls=$(awk '$NF == "total" {print $4}' "$summary")
  rm -f "$summary"
  echo "$(echo "scale=2; $calls / $files" | bc) calls a file ($files files)"
}

cd "$tree"
for run in $(seq "$runs"); do
  read -r question asked < <(first_and_whole "$build/kadotag" "$tree")
  read -r _ listed < <(first_and_whole "$build/kadotag" -n "$tree")
  read -r _ plain < <(KADOTAG_PLAIN_IO=1 first_and_whole "$build/kadotag" -n "$tree")
  floor=$( { /usr/bin/time -f %e sh -c \
    'find . -type f | sort -f | xargs head -c 4096 >/dev/null' ; } 2>&1 | tail -1)
  line="run $run: first question ${question} s, every question answered No"
  line+=" ${asked} s; -n whole ${listed} s (plain calls ${plain} s)"
  if [ -n "$reference" ]; then
    read -r ref_question _ < <(first_and_whole "$reference" "$tree")
    read -r _ ref_listed < <(first_and_whole "$reference" -n "$tree")
    line+="; reference: first question ${ref_question} s, -n whole ${ref_listed} s"
  fi
  echo "$line; floor ${floor} s; load $(cut -d' ' -f1 /proc/loadavg)"
done
/usr/bin/time -f "kadotag, every question No: peak RSS %M KB, %e s" \
  "$build/kadotag" "$tree" </dev/null 2>&1 >/dev/null | tail -1
/usr/bin/time -f "kadotag -n: peak RSS %M KB, %e s" \
  "$build/kadotag" -n "$tree" 2>&1 >/dev/null | tail -1
echo "kadotag -n system calls: $(calls_per_file "$build/kadotag" -n "$tree")"
echo "kadotag -n, plain calls, system calls:" \
  "$(KADOTAG_PLAIN_IO=1 calls_per_file "$build/kadotag" -n "$tree")"
if [ -n "$reference" ]; then
  /usr/bin/time -f "reference kadotag -n: peak RSS %M KB, %e s" \
    "$reference" -n "$tree" 2>&1 >/dev/null | tail -1
  echo "reference kadotag -n system calls: $(calls_per_file "$reference" -n "$tree")"
fi
gtk_full
