#!/usr/bin/env bash
# Runs a command with an X display: the current one, or a private Xvfb started here and
# stopped afterwards. The Xvfb is bare (no window manager); the editor and the test programs
# create the window-manager atoms they need themselves. -noreset spares the server a reset
# each time its last client leaves, between one test program and the next.
set -uo pipefail

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    exec "$@"
fi

for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
        display=":$n"
        break
    fi
done

Xvfb "$display" -screen 0 1920x1200x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null; wait $xvfb_pid 2>/dev/null' EXIT

for _ in $(seq 1 100); do
    DISPLAY="$display" xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done

export DISPLAY="$display"
"$@"
