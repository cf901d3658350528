#!/usr/bin/env bash
# Runs a command in a desktop session of its own: a private X server, a fresh
# runtime folder, a session bus (which starts the accessibility bus on
# demand), and with --wm a window manager that draws title bars. Everything
# is stopped when the command ends; its exit status is the command's.
# --screen WxH sets the screen's size (default 1280x1024).
# Usage: tests/gtk/session.sh [--wm] [--screen WxH] COMMAND...
set -euo pipefail

wm=false
if [ "${1:-}" = --wm ]; then
  wm=true
  shift
fi
screen=1280x1024
if [ "${1:-}" = --screen ]; then
  screen=$2
  shift 2
fi

session=$(mktemp -d)
xvfb_pid=
wm_pid=
# shellcheck disable=SC2317  # called by the trap
cleanup() {
  set +e
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    # A dying server removes the socket of the next one on its number.
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$session"
}
trap cleanup EXIT

# shellcheck source=scripts/lib/xvfb.sh
source "$(dirname "$0")/../../scripts/lib/xvfb.sh"
start_xvfb "${screen}x24" "$session/xvfb.log" -noreset
unset WAYLAND_DISPLAY NO_AT_BRIDGE GTK_A11Y AT_SPI_BUS_ADDRESS
export XDG_RUNTIME_DIR=$session/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"
# The bus looks here first: the desktop's file indexer, which Nautilus asks
# for, fails at once instead of indexing the session's home and outliving it.
mkdir -p "$XDG_RUNTIME_DIR/dbus-1/services"
printf '[D-BUS Service]\nName=%s\nExec=/bin/false\n' org.freedesktop.Tracker3.Miner.Files \
  >"$XDG_RUNTIME_DIR/dbus-1/services/org.freedesktop.Tracker3.Miner.Files.service"

if $wm; then
  openbox --sm-disable >"$session/wm.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 50); do
    grep -q 'window id' <<<"$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null)" && break
    sleep 0.1
  done
fi

# The buses' own chatter goes to a log, shown when the command fails.
status=0
dbus-run-session -- "$@" 2>"$session/bus.log" || status=$?
if [ "$status" -ne 0 ]; then
  grep -v -e 'Failed to set fd limit' -e 'Activating service' \
    -e 'Successfully activated' "$session/bus.log" >&2 || true
fi
exit "$status"
