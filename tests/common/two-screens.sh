#!/usr/bin/env bash
# Runs a test program on an X server of its own that Qt sees as two monitors
# side by side: an operator monitor (1280 x 800, primary, on the left) and a
# talent monitor of another size (1024 x 768, on the right).
#
# One Xvfb screen is split with two `xrandr --setmonitor` calls; Xinerama over
# two -screen options would not give Qt two screens. -noreset keeps the
# monitors when the last client leaves. The server is started on a free
# display (-displayfd) and ended by its own process id.
#
# With --window-manager, openbox (a light window manager that follows the
# desktop conventions for mapping, stacking and focus) runs on the server
# before the program starts, with its settings and caches in the work folder.
#
# Usage: two-screens.sh [--window-manager] <program> [arguments...]
# A listing of the tests (--gtest_list_tests) needs no server and runs on
# Qt's offscreen platform.
set -euo pipefail

window_manager=""
if [ "${1:-}" = "--window-manager" ]; then
  window_manager=1
  shift
fi

for arg in "$@"; do
  if [ "$arg" = "--gtest_list_tests" ]; then
    QT_QPA_PLATFORM=offscreen exec "$@"
  fi
done

OPERATOR_W=1280 OPERATOR_H=800
TALENT_W=1024 TALENT_H=768
WIDTH=$((OPERATOR_W + TALENT_W))
HEIGHT=$((OPERATOR_H > TALENT_H ? OPERATOR_H : TALENT_H))

work="$(mktemp -d)"
server=""
manager=""
cleanup() {
  if [ -n "$manager" ]; then
    kill "$manager" 2>/dev/null || true
    wait "$manager" 2>/dev/null || true
  fi
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

mkfifo "$work/display"
Xvfb -displayfd 5 -screen 0 "${WIDTH}x${HEIGHT}x24" -noreset -nolisten tcp \
  5>"$work/display" 2>"$work/xvfb.log" &
server=$!
display=""
if ! read -r -t 30 display <"$work/display" || [ -z "$display" ]; then
  echo "two-screens.sh: Xvfb did not start" >&2
  cat "$work/xvfb.log" >&2 || true
  exit 1
fi
export DISPLAY=":$display"

# The operator monitor takes over the server's one output (so no third,
# whole-screen monitor is left); the talent monitor has none.
xrandr --setmonitor operator "${OPERATOR_W}/338x${OPERATOR_H}/211+0+0" screen >/dev/null
xrandr --setmonitor talent "${TALENT_W}/270x${TALENT_H}/203+${OPERATOR_W}+0" none >/dev/null

if [ -n "$window_manager" ]; then
  if ! command -v openbox >/dev/null 2>&1; then
    echo "two-screens.sh: openbox is not installed (scripts/setup.sh installs it)" >&2
    exit 1
  fi
  mkdir -p "$work/wm"
  HOME="$work/wm" XDG_CONFIG_HOME="$work/wm" XDG_CACHE_HOME="$work/wm" \
    openbox --sm-disable >"$work/wm.log" 2>&1 &
  manager=$!
  # The manager is up once it names its check window on the root window.
  for _ in $(seq 300); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
      break
    fi
    if ! kill -0 "$manager" 2>/dev/null; then
      echo "two-screens.sh: openbox did not start" >&2
      cat "$work/wm.log" >&2 || true
      exit 1
    fi
    sleep 0.1
  done
fi

export QT_QPA_PLATFORM=xcb
"$@"
