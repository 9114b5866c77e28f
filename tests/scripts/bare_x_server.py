#!/usr/bin/env python3
"""The editor on an X server nobody has prepared: no window manager, no atoms created
beforehand, and no -noreset, so the server forgets its atoms whenever its last client leaves.

Usage: bare_x_server.py PATH_TO_PADSMITH

Starts such an Xvfb and the editor on it, with nothing else connecting first; waits for the
editor's window, then sends the close request a window manager would send (WM_DELETE_WINDOW)
and expects the editor to quit cleanly. That works only if the editor created the window-manager
atoms itself, before its windowing looked them up, and kept them alive until its own connection
was open: otherwise it dies of an X error (BadAtom) or never recognises the close request.
"""
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from editor_session import TITLE, Display, SessionError, check, visible_windows, wait_for, window_name  # noqa: E402


def start_bare_server():
    """A private Xvfb that picks a free display itself; returns (process, display name)."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp",
                               "-screen", "0", "1920x1200x24"],
                              pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    end = time.time() + 20
    while not number.endswith(b"\n") and time.time() < end:
        ready, _, _ = select.select([read_end], [], [], 0.5)
        if ready:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
    os.close(read_end)
    if not number.strip().isdigit():
        server.kill()
        raise SessionError("Xvfb did not start")
    return server, ":" + number.decode().strip()


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    exe = os.path.abspath(sys.argv[1])
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            print("FAILED: %s is missing (scripts/install-deps.sh installs it)" % tool)
            return 1

    home = tempfile.mkdtemp(prefix="padsmith bare x ")
    server, display_name = start_bare_server()
    os.environ["DISPLAY"] = display_name
    editor = None
    try:
        log = open(os.path.join(home, "editor.log"), "wb")
        editor = subprocess.Popen([exe], env=dict(os.environ, HOME=home), stdout=log, stderr=subprocess.STDOUT)
        # Nothing else connects until the editor has had time to connect: a client that came
        # and went earlier could hide an editor that lets the server forget its atoms.
        time.sleep(3.0)
        check(editor.poll() is None, "the editor is running on a bare X server")

        def main_window():
            if editor.poll() is not None:
                raise SessionError("the editor stopped (exit code %d)" % editor.returncode)
            return next((w for w in visible_windows() if window_name(w) == TITLE), None)

        wait_for(main_window, "the editor window")
        time.sleep(1.0)
        # On a loaded machine the request can reach a window JUCE is just replacing: it goes
        # again every few seconds to the editor windows there are then.
        end = time.time() + 60.0
        while True:
            for wid in visible_windows():
                if window_name(wid) == TITLE:
                    Display().close_window(wid)
            try:
                code = editor.wait(3.0)
                break
            except subprocess.TimeoutExpired:
                if time.time() >= end:
                    raise SessionError("the editor did not quit on the close request")
        check(code == 0, "the close request quits the editor cleanly")
        print("the editor runs on a bare X server", flush=True)
        return 0
    except SessionError as e:
        print("FAILED:", e, flush=True)
        return 1
    finally:
        if editor is not None and editor.poll() is None:
            editor.kill()
            editor.wait()
        server.terminate()
        server.wait()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
