"""Drives kadotag-gtk through its real dialogs over the accessibility bus.

Run under Debian's /usr/bin/python3 (it alone sees gi), inside a session bus
of its own, on a display of its own: scripts/test-gtk sets that up.
"""
import ctypes
import os
import re
import subprocess
import tempfile
import time
import traceback

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

BOX_TIMEOUT = 20.0  # seconds for a box to come up, or the program to end
# A box takes keys only once it has been shown this long without one.
KEY_QUIET = 0.7


class Box:
    """What one dialog showed, read before it was answered."""

    def __init__(self, accessible, window):
        self.window = window  # the X window id, as xdotool gives it
        self.found_at = time.monotonic()
        self.button_extents = []
        self.caption = accessible.get_name()
        self.title = x_title(window)
        self.texts = []
        self.icons = []
        self.buttons = []
        self.default = None
        self.focused = None
        self._button_objects = {}
        for child in descendants(accessible):
            role = child.get_role()
            states = child.get_state_set()
            if not states.contains(Atspi.StateType.SHOWING):
                continue
            if role == Atspi.Role.LABEL:
                self.texts.append(child.get_name())
            elif role == Atspi.Role.ICON:
                self.icons.append(child.get_name())
            elif role == Atspi.Role.PUSH_BUTTON:
                name = child.get_name()
                self.buttons.append(name)
                self._button_objects[name] = child
                e = child.get_extents(Atspi.CoordType.SCREEN)
                self.button_extents.append((e.x, e.y, e.width, e.height))
                if states.contains(Atspi.StateType.IS_DEFAULT):
                    self.default = name
                if states.contains(Atspi.StateType.FOCUSED):
                    self.focused = name
        self.text = "\n\n".join(self.texts)
        extents = accessible.get_extents(Atspi.CoordType.SCREEN)
        self.width = extents.width
        self.extents = (extents.x, extents.y, extents.width, extents.height)
        self.centre = (extents.x + extents.width // 2,
                       extents.y + extents.height // 2)
        # What a window manager and a taskbar read.
        props = subprocess.run(
            ["xprop", "-id", window, "WM_CLASS", "_NET_WM_STATE",
             "_NET_WM_ICON"], capture_output=True, timeout=30).stdout.decode()
        found = re.search(r'WM_CLASS\(STRING\) = "(.*)", "(.*)"', props)
        self.wm_class = found.groups() if found else None
        self.above = "_NET_WM_STATE_ABOVE" in props
        self.in_taskbar = "_NET_WM_STATE_SKIP_TASKBAR" not in props
        found = re.search(r"Icon \((\d+) x (\d+)\)", props)
        self.icon_size = tuple(map(int, found.groups())) if found else None

    def click(self, button):
        target = self._button_objects[button]
        target.get_action_iface().do_action(0)

    def close(self):
        """Closes the window as a window manager does: WM_DELETE_WINDOW."""
        close_window(int(self.window))

    def key(self, key):
        time.sleep(max(0.0, self.found_at + KEY_QUIET - time.monotonic()))
        subprocess.run(
            ["xdotool", "windowfocus", "--sync", self.window, "key", key],
            check=True, timeout=30)

    def __repr__(self):
        return (f"Box(caption={self.caption!r}, title={self.title!r}, "
                f"text={self.text!r}, icons={self.icons}, "
                f"buttons={self.buttons}, default={self.default!r}, "
                f"focused={self.focused!r}, extents={self.extents}, "
                f"centre={self.centre}, wm_class={self.wm_class}, "
                f"above={self.above}, in_taskbar={self.in_taskbar}, "
                f"icon_size={self.icon_size})")


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5),
                ("pad", ctypes.c_long * 24)]  # the rest of an XEvent


def close_window(window):
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                             ctypes.c_long, ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x.XOpenDisplay(None)
    if not display:
        raise RuntimeError("close_window: no display")
    try:
        event = _ClientMessage(
            type=33, window=window,  # ClientMessage
            message_type=x.XInternAtom(display, b"WM_PROTOCOLS", 0), format=32)
        event.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    finally:
        x.XCloseDisplay(display)  # flushes the event out


def descendants(accessible, cells=True):
    """Every accessible under accessible; without cells, a table's cells
    are left out (a long list has thousands)."""
    for i in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(i)
        if child is None:
            continue
        yield child
        if cells or child.get_role() not in (Atspi.Role.TREE_TABLE,
                                             Atspi.Role.TABLE):
            yield from descendants(child, cells)


def x_title(window):
    """_NET_WM_NAME of an X window, as UTF-8 text."""
    out = subprocess.run(
        ["xprop", "-id", window, "-notype", "_NET_WM_NAME"],
        capture_output=True, check=True, timeout=30).stdout.decode()
    # _NET_WM_NAME = "caption", quotes and backslashes escaped by xprop
    value = out.split(" = ", 1)[1].strip()
    return value[1:-1].encode().decode("unicode_escape").encode(
        "latin-1").decode() if value.startswith('"') else value


def pump():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def start_accessibility_bus():
    """The bus must be up before the program, or GTK won't register on it."""
    Atspi.init()
    Atspi.get_desktop(0).get_child_count()


class Run:
    """One run of the program; boxes() yields each new box until it ends."""

    def __init__(self, argv, env=None, cwd=None):
        self._stderr = tempfile.TemporaryFile()
        self.process = subprocess.Popen(
            argv, env=env, cwd=cwd, stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=self._stderr)
        self._answered = set()
        self.exit_code = None

    def stderr(self):
        self._stderr.seek(0)
        return self._stderr.read().decode("utf-8", "backslashreplace")

    def _application(self):
        desktop = Atspi.get_desktop(0)
        desktop.clear_cache()
        for i in range(desktop.get_child_count()):
            try:
                app = desktop.get_child_at_index(i)
                if app is not None and app.get_process_id() == self.process.pid:
                    return app
            except GLib.GError:  # an application that has just ended
                continue
        return None

    def _new_box(self):
        app = self._application()
        if app is None:
            return None
        app.clear_cache()
        for i in range(app.get_child_count()):
            window = app.get_child_at_index(i)
            if window is None or window.path in self._answered:
                continue
            states = window.get_state_set()
            if (window.get_role() == Atspi.Role.ALERT
                    and states.contains(Atspi.StateType.SHOWING)):
                return window
        return None

    def _x_window(self):
        out = subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--pid",
             str(self.process.pid)],
            capture_output=True, timeout=30).stdout.split()
        return out[-1].decode() if out else None

    def next_box(self):
        """The next box, or None once the program has ended."""
        deadline = time.monotonic() + BOX_TIMEOUT
        while time.monotonic() < deadline:
            pump()
            if self.process.poll() is not None:
                self.exit_code = self.process.returncode
                return None
            accessible = self._new_box()
            if accessible is not None:
                window = self._x_window()
                if window is not None:
                    box = Box(accessible, window)
                    # Read only once the buttons are in the tree.
                    if box.buttons:
                        self._answered.add(accessible.path)
                        return box
            time.sleep(0.02)
        self.kill()
        raise TimeoutError(
            f"no box appeared and the program did not end; stderr: "
            f"{self.stderr()!r}")

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
        self.exit_code = self.process.wait()


def program_env(extra=None):
    env = {k: v for k, v in os.environ.items()
           if k not in ("NO_AT_BRIDGE", "GTK_A11Y", "AT_SPI_BUS_ADDRESS")}
    env.update(extra or {})
    return env


def run_cases(tests, title):
    """Runs (name, test) pairs, each test given a check(condition, message);
    prints a line per case and a total, and returns the exit status."""
    failed = 0
    for name, test in tests:
        problems = []

        def check(condition, message):
            if not condition:
                problems.append(message)

        try:
            test(check)
        except Exception:  # a case that broke is a failed case
            problems.append(traceback.format_exc())
        if problems:
            failed += 1
            print(f"FAIL {name}")
            for problem in problems:
                print(f"     {problem}")
        else:
            print(f"ok   {name}")
    print(f"{title}: {len(tests) - failed} passed, {failed} failed")
    return 1 if failed else 0
