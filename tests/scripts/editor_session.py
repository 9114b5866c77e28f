#!/usr/bin/env python3
"""One whole editing session through the real editor window, driven like a user with xdotool.

Usage: editor_session.py PATH_TO_PADSMITH [WORK_FOLDER]

Starts the editor with a private home folder, picks Snare, sets both names, browses to a folder
of WAV files written here, drags six of them onto the first cell, runs Calc Velo, saves the
project and the instrument, and quits with the window's close request. Then checks the settings
file, the project and the instrument file, starts the editor again and checks that it comes back
in the same state, starts it with the project on its command line and checks that it opened it,
and that the settings file is left alone when nothing changed. Last, it renames the instrument,
kills the editor (SIGKILL) once the recovery copy is written, and checks that the next start
offers the work back and that, restored, it saves into the project it came from.

Needs an X display without a window manager (scripts/with-display.sh gives one) and xdotool.
The editor's own file dialogs are driven: the editor is started with PADSMITH_OWN_FILE_CHOOSERS=1,
which makes it use them even where a native helper (zenity, kdialog) is installed. Stand-ins for
both helpers lie first on the editor's PATH, so every machine checks that none of them is started.

SESSION_SHOTS=folder saves a screenshot after each step; SESSION_KEEP=1 keeps the work folder.
"""
import ctypes
import ctypes.util
import hashlib
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import wave
import xml.etree.ElementTree as ET
import zlib

TITLE = "Zelko Instrument Editor 1.0.6"
STEP = 0.25  # pause after each user action, so the editor can react


class SessionError(Exception):
    pass


def check(condition, what):
    if not condition:
        raise SessionError(what)
    print("ok:", what, flush=True)


# ---------------------------------------------------------------------------------------------
# X helpers
def xdo(*args, check_result=True):
    result = subprocess.run(["xdotool"] + [str(a) for a in args], capture_output=True, text=True)
    if check_result and result.returncode != 0:
        raise SessionError("xdotool %s failed: %s" % (" ".join(map(str, args)), result.stderr.strip()))
    return result.stdout.strip()


def visible_windows():
    out = xdo("search", "--onlyvisible", "--name", ".*", check_result=False)
    return [int(w) for w in out.split()] if out else []


def window_geometry(wid):
    """(x, y, width, height) of a window, or None when it is gone."""
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(wid)], capture_output=True, text=True)
    if out.returncode != 0:
        return None
    values = dict(line.split("=", 1) for line in out.stdout.split() if "=" in line)
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def window_name(wid):
    out = subprocess.run(["xdotool", "getwindowname", str(wid)], capture_output=True, text=True)
    return out.stdout.strip() if out.returncode == 0 else None


def wait_for(condition, what, timeout=20.0):
    end = time.time() + timeout
    while time.time() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    raise SessionError("timed out waiting for " + what)


class Display:
    """Sends the close request a window manager would send (WM_DELETE_WINDOW)."""

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 16)]

    def __init__(self):
        self.x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.x11.XInternAtom.restype = ctypes.c_ulong
        self.x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            raise SessionError("no X display")
        # A window can go away between being listed and being sent the request: Xlib's default
        # handler would end this script on that error, so it is ignored.
        self._ignore_errors = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
        self.x11.XSetErrorHandler(self._ignore_errors)

    def close_window(self, wid):
        protocols = self.x11.XInternAtom(self.display, b"WM_PROTOCOLS", 0)
        delete = self.x11.XInternAtom(self.display, b"WM_DELETE_WINDOW", 0)
        event = Display.ClientMessage()
        event.type = 33  # ClientMessage
        event.send_event = 1
        event.window = wid
        event.message_type = protocols
        event.format = 32
        event.data[0] = delete
        event.data[1] = 0  # CurrentTime
        self.x11.XSendEvent(self.display, wid, 0, 0, ctypes.byref(event))
        self.x11.XFlush(self.display)

    def __del__(self):
        if getattr(self, "display", None):
            self.x11.XCloseDisplay(self.display)


def native_dialog_stand_ins(work):
    """A folder with stand-ins for zenity and kdialog that note each start in a log and cancel."""
    folder = os.path.join(work, "native dialogs")
    os.makedirs(folder, exist_ok=True)
    log = os.path.join(folder, "started.log")
    for name in ("zenity", "kdialog"):
        path = os.path.join(folder, name)
        with open(path, "w") as f:
            f.write('#!/bin/sh\necho "%s $*" >> "%s"\nexit 1\n' % (name, log))
        os.chmod(path, 0o755)
    return folder, log


class Editor:
    """The running editor and its main window; positions are relative to the window."""

    def __init__(self, exe, home, cwd, log, args=()):
        stand_ins, _ = native_dialog_stand_ins(cwd)
        # The editor's own choosers, whatever native helpers the machine has.
        env = dict(os.environ, HOME=home, PADSMITH_OWN_FILE_CHOOSERS="1",
                   PATH=stand_ins + os.pathsep + os.environ.get("PATH", ""))
        self.before = set(visible_windows())
        self.process = subprocess.Popen([exe] + list(args), cwd=cwd, env=env, stdout=log, stderr=subprocess.STDOUT)
        self.wid = self.wait_for_main_window()
        time.sleep(1.0)
        self.focus(self.wid)

    def wait_for_main_window(self):
        def find():
            if self.process.poll() is not None:
                raise SessionError("the editor stopped at start-up (exit code %d)" % self.process.returncode)
            for wid in visible_windows():
                if window_name(wid) == TITLE and window_geometry(wid):
                    return wid
            return None
        wid = wait_for(find, "the editor window")
        time.sleep(0.5)
        # JUCE may replace the first window it maps; take the one that stays.
        return wait_for(find, "the editor window")

    def geometry(self):
        found = window_geometry(self.wid)
        if found is None:
            # On a slow machine JUCE can still be replacing its first window: take the one that stays.
            self.wid = self.wait_for_main_window()
            found = window_geometry(self.wid)
        return found

    def focus(self, wid):
        xdo("windowfocus", "--sync", wid, check_result=False)

    def focus_surely(self, wid, what):
        """Gives `wid` the keyboard focus and waits until it has it: keys sent earlier can go to
        the window that had it before (seen on a loaded machine with a menu just opened)."""
        def has_focus():
            if xdo("getwindowfocus", check_result=False) == str(wid):
                return True
            self.focus(wid)
            time.sleep(0.2)
            return False
        wait_for(has_focus, what + " to have the keyboard focus", timeout=15.0)

    def move(self, x, y):
        xdo("mousemove", "--window", self.wid, x, y)
        time.sleep(0.05)

    def click(self, x, y, button=1):
        self.move(x, y)
        xdo("click", button)
        time.sleep(STEP)

    def drag(self, start, end, steps=12):
        self.move(*start)
        xdo("mousedown", 1)
        time.sleep(0.1)
        for i in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * i // steps
            y = start[1] + (end[1] - start[1]) * i // steps
            xdo("mousemove", "--window", self.wid, x, y)
            time.sleep(0.03)
        time.sleep(0.2)
        xdo("mouseup", 1)
        time.sleep(STEP)

    def keys(self, *names):
        xdo("key", "--clearmodifiers", *names)
        time.sleep(STEP)

    def type(self, text):
        xdo("type", "--delay", 30, text)
        time.sleep(STEP)

    def new_window(self, what, timeout=30.0, click=None):
        """The next window that opens besides the known ones (a menu, a question, a chooser).
        With `click`, the point of the button that opens it: the button is clicked, and again
        every few seconds while no window opens (a click can reach an editor that is still busy
        with its start, as with a project named on the command line)."""
        known = self.before | {self.wid}

        def opened():
            return next((w for w in visible_windows() if w not in known and window_geometry(w)), None)

        end = time.time() + timeout
        while click is not None:
            self.click(*click)
            try:
                wid = wait_for(opened, what, timeout=5.0)
                break
            except SessionError:
                if time.time() >= end:
                    raise
        else:
            wid = wait_for(opened, what, timeout)
        time.sleep(0.3)
        self.focus(wid)
        return wid

    def wait_closed(self, wid, what):
        wait_for(lambda: wid not in visible_windows(), what + " to close")

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", path], capture_output=True)

    def quit(self, display, timeout=60.0):
        """Sends the close request and waits for the editor to end. On a loaded machine the
        request can reach a window JUCE is just replacing, so it goes again every few seconds
        to the editor windows there are then."""
        end = time.time() + timeout
        while True:
            for wid in visible_windows():
                if window_name(wid) == TITLE:
                    display.close_window(wid)
            try:
                return self.process.wait(max(0.1, min(3.0, end - time.time())))
            except subprocess.TimeoutExpired:
                if time.time() >= end:
                    self.process.kill()
                    raise SessionError("the editor did not quit on the close request")


# ---------------------------------------------------------------------------------------------
# Test material
def write_hit(path, peak, seed, seconds=0.4, rate=44100):
    """A mono 16-bit decaying noise hit."""
    rng = random.Random(seed)
    n = int(seconds * rate)
    frames = bytearray()
    for i in range(n):
        v = peak * math.exp(-i / (rate * 0.08)) * (rng.random() * 2.0 - 1.0)
        frames += struct.pack("<h", max(-32767, min(32767, int(v * 32767))))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


def read_settings(path):
    """The name -> value pairs of the editor's settings file (JUCE's XML settings)."""
    root = ET.parse(path).getroot()
    values = {}
    for v in root.findall("VALUE"):
        child = list(v)
        values[v.get("name")] = child[0] if child else v.get("val")
    return values


def file_stamp(path):
    st = os.stat(path)
    return st.st_ino, st.st_mtime_ns


def project_summary(path):
    """Names, type and the first articulation's layers (velocity, sample) of a project file."""
    root = ET.parse(path).getroot()
    first = root.find("ArticulationIdx_0")
    layers = [(int(l.get("velocity")), l.get("wave_0")) for l in first.findall("*")]
    return dict(root=root.tag, name=root.get("m_dispInstName"), library=root.get("m_dispLibName"),
                type=root.get("instrumentType"), articulations=root.get("articulations_count"),
                layers_count=first.get("vertical_layers"), round_robins=first.get("horizontal_layers"),
                layers=layers)


# ---------------------------------------------------------------------------------------------
# Where things are in the 1200 x 774 window (the editor pane's fixed layout).
TYPE_SELECTOR = (1120, 157)
SET_INSTRUMENT_NAME = (495, 130)
SET_LIBRARY_NAME = (745, 130)
BROWSER_PATH_BOX = (120, 126)
BROWSER_FIRST_ROW = (80, 162)
LAYERS_COUNTER = (551, 308)
CALC_VELO = (415, 308)
FIRST_CELL = (549, 376)  # the top velocity layer's first round robin
SAVE_PROJECT = (548, 47)
LOAD_PROJECT = (437, 47)
SAVE_INSTRUMENT = (903, 47)

shots = None


def shot(editor, name):
    if shots:
        editor.screenshot(os.path.join(shots, name + ".png"))


def answer_question(editor, what, timeout=30.0):
    """Answers "Yes" to the question box that has just opened (Return is its first button). On a
    loaded machine the key can reach the box before it has the focus: while the box stays, it
    gets the focus and the key again every few seconds."""
    box = editor.new_window(what)
    end = time.time() + timeout
    while True:
        editor.keys("Return")
        try:
            wait_for(lambda: box not in visible_windows(), what + " to close", timeout=4.0)
            return
        except SessionError:
            if time.time() >= end:
                raise
            editor.focus(box)


def save_through_chooser(editor, button, what, path):
    """Opens the editor's own save dialog with the button at `button`, types a full path into it
    and confirms it."""
    chooser = editor.new_window(what, click=button)
    width, height = window_geometry(chooser)[2:]
    # The dialog's "file:" box runs along its bottom, above the buttons.
    xdo("mousemove", "--window", chooser, width // 2, height - 65)
    xdo("click", 1)
    time.sleep(STEP)
    editor.keys("ctrl+a")
    editor.type(path)
    shot(editor, what.replace(" ", "_"))
    editor.keys("Return")  # goes to the folder and keeps the name
    editor.keys("Return")  # saves
    editor.wait_closed(chooser, what)


def run_session(exe, work):
    global shots
    home = os.path.join(work, "home")
    samples = os.path.join(work, "drum samples")
    projects = os.path.join(work, "my kits")
    for d in (home, samples, projects):
        os.makedirs(d, exist_ok=True)

    # Six hits named so that the list order runs from the loudest to the softest: dropped on the
    # top layer's cell they fill the layers from the top down.
    names = ["Snare %d.wav" % (i + 1) for i in range(6)]
    for i, name in enumerate(names):
        write_hit(os.path.join(samples, name), peak=0.95 * (0.55 ** i), seed=i + 1)
    write_hit(os.path.join(samples, "not a sample.txt"), 0.5, 99)  # filtered out of the list

    project_path = os.path.join(projects, "snare kit.zkprj")
    instrument_path = os.path.join(projects, "snare kit.zkb")
    settings_path = os.path.join(home, "qrv_padsmith2", "qrv_padsmith2.ini")
    display = Display()
    log = open(os.path.join(work, "editor.log"), "wb")

    # ---- first run ------------------------------------------------------------------------
    editor = Editor(exe, home, work, log)
    check(editor.geometry()[2:] == (1200, 774), "the first start opens at 1200 x 774")
    shot(editor, "01_start")

    # Instrument type: Snare, the entry after Kick; the change asks first.
    editor.click(*TYPE_SELECTOR)  # not clicked again: a second click would close the menu
    menu = editor.new_window("the type menu")
    editor.focus_surely(menu, "the type menu")
    editor.keys("Down")
    editor.keys("Return")
    editor.wait_closed(menu, "the type menu")
    answer_question(editor, "the instrument-would-be-cleared question")
    shot(editor, "02_snare")

    # Both displayed names.
    editor.click(*SET_INSTRUMENT_NAME)
    editor.keys("ctrl+a")
    editor.type("Session Snare")
    editor.keys("Return")
    editor.click(*SET_LIBRARY_NAME)
    editor.keys("ctrl+a")
    editor.type("Test Library")
    editor.keys("Return")
    shot(editor, "03_names")

    # Six velocity layers in the first articulation.
    editor.click(*LAYERS_COUNTER)
    editor.keys("ctrl+a")
    editor.type("6")
    editor.keys("Return")
    time.sleep(0.5)
    shot(editor, "04_layers")

    # Browse to the samples: type the folder into the browser's path box.
    editor.click(*BROWSER_PATH_BOX)
    editor.keys("ctrl+a")
    editor.type(samples)
    editor.keys("Return")
    time.sleep(1.0)
    shot(editor, "05_browsed")

    # Select all six (a click plays the first one), then drag them onto the first cell.
    editor.click(*BROWSER_FIRST_ROW)
    editor.keys("ctrl+a")
    editor.drag(BROWSER_FIRST_ROW, FIRST_CELL)
    time.sleep(0.5)
    shot(editor, "06_dropped")

    editor.click(*CALC_VELO)
    shot(editor, "07_calc_velo")

    save_through_chooser(editor, SAVE_PROJECT, "the project save dialog", project_path)
    shot(editor, "08_saved_project")

    save_through_chooser(editor, SAVE_INSTRUMENT, "the instrument save dialog", instrument_path)
    shot(editor, "09_saved_instrument")

    code = editor.quit(display)
    check(code == 0, "the close request quits the editor cleanly")
    return dict(home=home, samples=samples, names=names, project=project_path, instrument=instrument_path,
                settings=settings_path, display=display, log=log)


def open_through_chooser(editor, button, what, path):
    """Opens the editor's own open dialog with the button at `button`, types a full path into it
    and confirms it."""
    save_through_chooser(editor, button, what, path)


def check_first_run(state):
    settings = read_settings(state["settings"])
    check(settings.get("volDb") == "0.0", "the listening volume is stored")
    check(settings.get("last_work_dir") == state["instrument"], "the last work file is the instrument just saved")
    check(settings.get("last_browser_path") == state["samples"], "the browser's folder is stored")
    check((settings.get("currSize_w"), settings.get("currSize_h")) == ("1200", "774"), "the window size is stored")
    check("audioSettings" in settings, "the audio device state has its key")
    check(settings.get("recent_projects") == state["project"], "the saved project is the recent project")
    check(settings.get("recent_instruments") == state["instrument"], "the saved instrument is the recent instrument file")

    p = project_summary(state["project"])
    check(p["root"] == "ZelkoInstPrj" and p["type"] == "Snare", "the project is a Snare")
    check((p["name"], p["library"]) == ("Session Snare", "Test Library"), "the project holds both names")
    check(p["articulations"] == "6" and p["layers_count"] == "6" and p["round_robins"] == "1",
          "six Snare articulations, the first with six layers of one round robin")
    expected_waves = ["../drum samples/" + n for n in reversed(state["names"])]
    check([w for _, w in p["layers"]] == expected_waves,
          "the six dragged files fill the layers from the top down, stored relative to the project")
    velocities = [v for v, _ in p["layers"]]
    check(all(a < b for a, b in zip(velocities, velocities[1:])) and velocities[-1] == 127
          and velocities != [21, 42, 63, 84, 105, 126],
          "Calc Velo replaced the even velocities with rising ones ending at 127: %s" % velocities)

    with open(state["instrument"], "rb") as f:
        data = f.read()
    check(data[:14] == b"zelko_storage\0" and struct.unpack("<i", data[14:18])[0] == 3,
          "the instrument file starts with its key-value head")
    size = struct.unpack("<i", data[18:22])[0]
    payload = zlib.decompressobj().decompress(data[22:], size)
    check(len(payload) == size and b"Session Snare\0" in payload and b"Test Library\0" in payload,
          "the head carries both names")
    check(data[-23:-16] == b"ZKVSIG\0" and data[-16:] == hashlib.md5(data[:-23]).digest(),
          "the instrument file ends with its checksum trailer")


def run_again(exe, work, state):
    display = state["display"]
    settings_before = read_settings(state["settings"])

    # Second run: the editor comes back as it was left; the project loads and saves unchanged.
    editor = Editor(exe, state["home"], work, state["log"])
    check(editor.geometry()[2:] == (1200, 774), "the second start opens at the stored size")
    open_through_chooser(editor, LOAD_PROJECT, "the project open dialog", state["project"])
    shot(editor, "10_loaded_project")
    copy = os.path.join(os.path.dirname(state["project"]), "snare kit copy.zkprj")
    save_through_chooser(editor, SAVE_PROJECT, "the second project save dialog", copy)
    check(editor.quit(display) == 0, "the second run quits cleanly")
    check(project_summary(copy) == project_summary(state["project"]),
          "the project loaded in a new run saves back with the same type, names, samples and velocities")
    settings = read_settings(state["settings"])
    check(settings.get("last_work_dir") == copy, "the new work file is stored")
    check(settings.get("last_browser_path") == settings_before.get("last_browser_path"),
          "the browser's folder survives a run that did not change it")

    # Third run: the project named on the command line opens with the window, as "Load Project"
    # opens it.
    projects = os.path.dirname(state["project"])
    editor = Editor(exe, state["home"], work, state["log"], [state["project"]])
    shot(editor, "11_opened_from_command_line")
    from_command_line = os.path.join(projects, "snare kit from the command line.zkprj")
    save_through_chooser(editor, SAVE_PROJECT, "the project save dialog after the command line", from_command_line)
    check(editor.quit(display) == 0, "the run with a file on the command line quits cleanly")
    check(project_summary(from_command_line) == project_summary(state["project"]),
          "the project given on the command line was opened: it saves back with the same type, names, samples and velocities")
    recent = read_settings(state["settings"]).get("recent_projects", "").split("\n")
    check(recent[:3] == [from_command_line, state["project"], copy],
          "the recent projects are the saved, the opened and the earlier one, newest first: %s" % recent)

    # Fourth run: nothing changes, so the settings file is not written at all.
    stamp = file_stamp(state["settings"])
    editor = Editor(exe, state["home"], work, state["log"])
    check(editor.quit(display) == 0, "the run that changes nothing quits cleanly")
    check(file_stamp(state["settings"]) == stamp, "a run that changes nothing leaves the settings file untouched")


def run_killed(exe, work, state):
    """Fifth and sixth runs: an edit, the editor killed, the work offered back at the next start."""
    display = state["display"]
    index = os.path.join(state["home"], "qrv_padsmith2", "recovery", "recovery.xml")
    before = project_summary(state["project"])
    check(not os.path.exists(index), "the runs so far left no recovery copy")

    editor = Editor(exe, state["home"], work, state["log"], [state["project"]])
    editor.click(*SET_INSTRUMENT_NAME)
    editor.keys("ctrl+a")
    editor.type("Rescued Snare")
    editor.keys("Return")
    shot(editor, "12_renamed")
    wait_for(lambda: os.path.exists(index), "the recovery copy of the rename", timeout=15)
    editor.process.kill()
    check(editor.process.wait(10) == -9, "the editor was killed in the middle of its work")
    check(project_summary(state["project"]) == before, "the project file still holds the saved work")

    editor = Editor(exe, state["home"], work, state["log"])
    shot(editor, "13_restore_question")
    answer_question(editor, "the question to restore the unsaved work")
    editor.wid = editor.wait_for_main_window()  # the one there is now, should JUCE have replaced it
    editor.focus(editor.wid)
    shot(editor, "14_restored")
    editor.keys("ctrl+s")  # the restored work still belongs to its project file: saved in place
    wait_for(lambda: project_summary(state["project"])["name"] == "Rescued Snare", "the restored work to be saved")
    check(project_summary(state["project"]) == dict(before, name="Rescued Snare"),
          "the restored work is the saved project with the new name and nothing else changed")
    wait_for(lambda: not os.path.exists(index), "the clean save to remove the recovery copy")
    check(editor.quit(display) == 0, "the run that restored the work quits cleanly")

    editor = Editor(exe, state["home"], work, state["log"])
    time.sleep(1.0)
    check(set(visible_windows()) - editor.before == {editor.wid}, "the next start asks nothing")
    check(editor.quit(display) == 0, "the run after the restore quits cleanly")


def main():
    global shots
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    exe = os.path.abspath(sys.argv[1])
    if not shutil.which("xdotool"):
        print("FAILED: xdotool is missing (scripts/install-deps.sh installs it)")
        return 1
    shots = os.environ.get("SESSION_SHOTS")
    work = tempfile.mkdtemp(prefix="padsmith session ")
    try:
        state = run_session(exe, work)
        check_first_run(state)
        run_again(exe, work, state)
        run_killed(exe, work, state)
        check(not os.path.exists(native_dialog_stand_ins(work)[1]), "no native file dialog was started")
        print("the whole session passed", flush=True)
        return 0
    except SessionError as e:
        print("FAILED:", e, flush=True)
        return 1
    finally:
        if not os.environ.get("SESSION_KEEP"):
            shutil.rmtree(work, ignore_errors=True)
        else:
            print("kept", work)


if __name__ == "__main__":
    sys.exit(main())
