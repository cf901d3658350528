# shellcheck shell=bash
# A private X server on the first free display number, for the tests that
# drive windows. Sourced; start_xvfb sets xvfb_pid and exports DISPLAY.
# Usage: start_xvfb GEOMETRY LOG [Xvfb options...]
start_xvfb() {
  local geometry=$1 log=$2 fifo display=
  shift 2
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp "$@" \
    3>"$fifo" >"$log" 2>&1 &
  # shellcheck disable=SC2034  # the caller's to stop
  xvfb_pid=$!
  if ! read -r -t 30 display <"$fifo" || [ -z "$display" ]; then
    rm -f "$fifo"
    echo "Xvfb did not start:" >&2
    cat "$log" >&2
    return 1
  fi
  rm -f "$fifo"
  export DISPLAY=:$display
}
