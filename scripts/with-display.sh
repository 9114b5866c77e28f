#!/usr/bin/env bash
# Runs a command with an X display: the current one, or a private Xvfb started here and
# stopped afterwards. The window-manager atoms JUCE looks up (close requests, window state) are interned
# up front, since a bare Xvfb has no window manager to do it; -noreset keeps them (the server
# would otherwise forget every atom when its last client disconnects).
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
python3 - <<'PY' 2>/dev/null || true
import ctypes, ctypes.util
x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
x11.XOpenDisplay.restype = ctypes.c_void_p
d = x11.XOpenDisplay(None)
if d:
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    for name in (b"WM_PROTOCOLS", b"WM_DELETE_WINDOW", b"WM_TAKE_FOCUS", b"WM_CHANGE_STATE", b"WM_STATE",
                 b"_NET_WM_PING", b"_NET_WM_WINDOW_TYPE", b"_NET_WM_WINDOW_TYPE_NORMAL", b"_NET_WM_STATE",
                 b"_NET_WM_STATE_HIDDEN", b"_NET_WM_STATE_FULLSCREEN", b"_NET_FRAME_EXTENTS", b"_NET_WORKAREA",
                 b"_NET_WM_ALLOWED_ACTIONS", b"_MOTIF_WM_HINTS"):
        x11.XInternAtom(d, name, 0)
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay(d)
PY
"$@"
