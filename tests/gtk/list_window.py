"""End-to-end tests of kadotag-gtk's list window: read and driven over the
accessibility bus, with the names left on disk checked.

Usage (under tests/gtk/session.sh --wm): list_window.py BUILD WORK
"""
import os
import shutil
import subprocess
import sys
import time

import pilot
from gi.repository import Atspi

BUILD, WORK = (os.path.abspath(p) for p in sys.argv[1:3])
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
XVID = os.path.join(DATA, "xvid_64x48.avi")
TAG = "(64x48 XviD MPEG-4)"
ENV = pilot.program_env({"LANGUAGE": "en", "LC_ALL": "C.UTF-8",
                         "XDG_CONFIG_HOME": os.path.join(WORK, "config")})
TIMEOUT = 20.0


class Window:
    """The program's list window as the accessibility bus shows it."""

    def __init__(self, run, accessible):
        self.run = run
        self.accessible = accessible
        self.refresh()

    def refresh(self):
        self.labels, self.buttons, self.cells = [], {}, []
        app = self.run._application()
        if app is not None:
            app.clear_cache()
        for child in pilot.descendants(self.accessible):
            states = child.get_state_set()
            role = child.get_role()
            if role == Atspi.Role.TABLE_CELL:
                self.cells.append(child)
                continue
            if not states.contains(Atspi.StateType.SHOWING):
                continue
            if role == Atspi.Role.LABEL:
                self.labels.append(child.get_name())
            elif role == Atspi.Role.PUSH_BUTTON:
                self.buttons[child.get_name()] = child

    def rows(self):
        """Each row as [checked, checkable, name, folder, size, codec, new]."""
        rows = []
        for i in range(0, len(self.cells), 6):
            toggle = self.cells[i].get_state_set()
            rows.append([toggle.contains(Atspi.StateType.CHECKED),
                         toggle.contains(Atspi.StateType.SENSITIVE)]
                        + [c.get_name() for c in self.cells[i + 1:i + 6]])
        return rows

    def toggle(self, row):
        """A click on the row's check box, as a user makes it."""
        e = self.cells[row * 6].get_extents(Atspi.CoordType.SCREEN)
        subprocess.run(["xdotool", "mousemove", "--sync",
                        str(e.x + e.width // 2), str(e.y + e.height // 2),
                        "click", "1"], check=True, timeout=30)

    def click(self, name):
        self.buttons[name].get_action_iface().do_action(0)

    def key(self, key):
        time.sleep(pilot.KEY_QUIET)
        wid = self.run._x_window()
        subprocess.run(["xdotool", "windowfocus", "--sync", wid, "key", key],
                       check=True, timeout=30)

    def wait_for(self, what, condition):
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            pilot.pump()
            self.refresh()
            if condition(self):
                return True
            time.sleep(0.05)
        raise TimeoutError(f"{what}: labels {self.labels}, buttons "
                           f"{list(self.buttons)}, rows {self.rows()}")


def find_window(run, role=Atspi.Role.FRAME):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        pilot.pump()
        app = run._application()
        if app is not None:
            app.clear_cache()
            for i in range(app.get_child_count()):
                window = app.get_child_at_index(i)
                if (window is not None and window.get_role() == role
                        and window.get_state_set().contains(
                            Atspi.StateType.SHOWING)):
                    return window
        if run.process.poll() is not None:
            break
        time.sleep(0.05)
    run.kill()
    raise TimeoutError(f"no window; stderr {run.stderr()!r}")


def folder_of(name, files):
    """A fresh folder holding files: name -> "xvid" or bytes."""
    w = os.path.join(WORK, name)
    os.makedirs(w)
    for file, content in files.items():
        if content == "xvid":
            shutil.copyfile(XVID, os.path.join(w, file))
        else:
            with open(os.path.join(w, file), "wb") as f:
                f.write(content)
    return w


def start(args, env=ENV):
    run = pilot.Run([os.path.join(BUILD, "kadotag-gtk")] + args, env=env)
    return run, Window(run, find_window(run))


def own_journal(name):
    """The environment of runs that share a rename journal of their own."""
    return dict(ENV, XDG_STATE_HOME=os.path.join(WORK, name + "-state"))


def done(window):
    return "Close" in window.buttons and "Done" in window.labels


def listed(window):
    return any(label.startswith("Check the files") for label in window.labels)


def ended(run):
    try:
        return run.process.wait(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        run.kill()
        return None


def test_rows_facts_and_flagged_rows(check):
    w = folder_of("rows", {"a.avi": "xvid", f"b{TAG}.avi": "xvid",
                           "c.avi": "xvid", "junk.avi": b"not a video"})
    run, window = start([w])
    window.wait_for("the list", listed)
    check(window.rows() == [
        [False, True, "a.avi", w + "/", "64 x 48", "XVID (XviD MPEG-4)",
         f"a{TAG}.avi"],
        [False, False, f"b{TAG}.avi", w + "/", "64 x 48",
         "XVID (XviD MPEG-4)",
         "Can't rename: the name already ends with this tag"],
        [False, True, "c.avi", w + "/", "64 x 48", "XVID (XviD MPEG-4)",
         f"c{TAG}.avi"],
        [False, False, "junk.avi", w + "/", "", "",
         "Can't rename: cannot be opened; it may not be a video file"]],
        f"rows {window.rows()}")
    check("Files that can't be renamed: 2" in window.labels,
          f"labels {window.labels}")
    # HIG order: About and Select All left, Cancel, then the verb last.
    check(list(window.buttons) == ["About", "Select All", "Cancel",
                                   "Rename 0 Files"],
          f"buttons {list(window.buttons)}")
    check(not window.buttons["Rename 0 Files"].get_state_set().contains(
        Atspi.StateType.SENSITIVE), "Rename with nothing checked")
    window.toggle(1)  # a flagged row stays unchecked
    window.toggle(3)
    window.toggle(0)
    window.wait_for("one checked", lambda w: "Rename 1 File" in w.buttons)
    check([r[0] for r in window.rows()] == [True, False, False, False],
          f"checked {window.rows()}")
    window.click("Cancel")
    # junk.avi could not be opened: that fails the run, cancelled or not.
    check(ended(run) == 1, f"exit status {run.exit_code}")
    check(sorted(os.listdir(w)) == sorted(["a.avi", f"b{TAG}.avi", "c.avi",
                                           "junk.avi"]),
          f"Cancel renamed: {os.listdir(w)}")


def test_check_rename_outcomes_and_summary(check):
    w = folder_of("rename", {"a.avi": "xvid", "b.avi": "xvid",
                             "c.avi": "xvid"})
    run, window = start([w])
    window.wait_for("the list", listed)
    window.toggle(0)
    window.toggle(1)
    window.wait_for("two checked", lambda w: "Rename 2 Files" in w.buttons)
    # The name b gets is taken after the list was shown.
    with open(os.path.join(w, f"b{TAG}.avi"), "w") as f:
        f.write("taken")
    window.click("Rename 2 Files")
    # The labels' new names may reach the bus after the Close button does.
    window.wait_for("the summary", lambda w: "Close" in w.buttons
                    and "Renaming..." not in w.labels)
    check([r[6] for r in window.rows()] == [
        f"Renamed: a{TAG}.avi", "Failed: File exists", f"c{TAG}.avi"],
        f"outcomes {window.rows()}")
    check("1 renamed, 1 skipped, 1 failed" in window.labels,
          f"labels {window.labels}")
    check(list(window.buttons) == ["About", "Undo", "Close"],
          f"buttons {list(window.buttons)}")
    window.click("Close")
    check(ended(run) == 1, f"exit status {run.exit_code}")
    check(sorted(os.listdir(w)) == sorted([f"a{TAG}.avi", "b.avi",
                                           f"b{TAG}.avi", "c.avi"]),
          f"left {os.listdir(w)}")


def test_keys(check):
    w = folder_of("keys", {"a.avi": "xvid", f"b{TAG}.avi": "xvid",
                           "c.avi": "xvid"})
    run, window = start([w])
    window.wait_for("the list", listed)
    window.key("ctrl+a")  # every row that can be renamed
    window.wait_for("all checked", lambda w: "Rename 2 Files" in w.buttons)
    check([r[0] for r in window.rows()] == [True, False, True],
          f"after Ctrl+A {window.rows()}")
    window.key("space")  # the focused row, the first
    window.wait_for("one unchecked", lambda w: "Rename 1 File" in w.buttons)
    window.key("Return")  # renames nothing from the list
    time.sleep(0.5)
    check(run.process.poll() is None and "a.avi" in os.listdir(w)
          and "c.avi" in os.listdir(w), "Return renamed")
    window.key("Escape")
    check(ended(run) == 0, f"exit status {run.exit_code}")
    check("c.avi" in os.listdir(w), "Escape renamed")


def test_long_and_odd_names_keep_the_window_size(check):
    long_name = "x" * 200 + ".avi"
    widths = []
    for name, files in (("short", {"a.avi": "xvid"}),
                        ("long", {long_name: "xvid", "e\x1b.avi": "xvid"})):
        w = folder_of(name, files)
        run, window = start([w])
        window.wait_for("the list", listed)
        widths.append(window.accessible.get_extents(
            Atspi.CoordType.SCREEN).width)
        if name == "long":
            # Whole, and escaped as the terminal shows them.
            check([r[2] for r in window.rows()] == ["e\\x1B.avi", long_name],
                  f"names {[r[2] for r in window.rows()]}")
            check(window.rows()[1][6] == "x" * 200 + TAG + ".avi",
                  f"new name {window.rows()[1][6]!r}")
        window.click("Cancel")
        ended(run)
    check(widths[0] == widths[1], f"window widths {widths}")


def test_nothing_found(check):
    w = folder_of("empty", {"notes.txt": b"x"})
    run, window = start([w])
    window.wait_for("the message", lambda w: "Close" in w.buttons)
    check(f"No video files were found in {w}" in window.labels,
          f"labels {window.labels}")
    window.click("Close")
    check(ended(run) == 0, f"exit status {run.exit_code}")


def test_chooser(check):
    w = folder_of("chooser", {"a.avi": "xvid", "b.avi": "xvid"})
    # It opens in the folder it was started in.
    run = pilot.Run([os.path.join(BUILD, "kadotag-gtk")], env=ENV, cwd=w)
    chooser = find_window(run, Atspi.Role.FILE_CHOOSER)
    check(chooser.get_name() == "Choose Video Files or a Folder — Kadotag",
          f"chooser {chooser.get_name()!r}")
    search = [b for b in pilot.descendants(chooser)
              if b.get_role() == Atspi.Role.PUSH_BUTTON
              and b.get_name() == "Search Folder"]
    check(len(search) == 1, "a Search Folder button")
    search[0].get_action_iface().do_action(0)
    window = Window(run, find_window(run))
    window.wait_for("the list", listed)
    check([r[2] for r in window.rows()] == ["a.avi", "b.avi"],
          f"rows {window.rows()}")
    window.click("Cancel")
    check(ended(run) == 0, f"exit status {run.exit_code}")


def test_undo_button_takes_back_the_windows_own_batch(check):
    w = folder_of("undo-button", {"a.avi": "xvid", "b.avi": "xvid",
                                  "c.avi": "xvid"})
    env = own_journal("undo-button")
    run, window = start([os.path.join(w, "a.avi"), os.path.join(w, "b.avi")],
                        env)
    window.wait_for("the list", listed)
    window.key("ctrl+a")
    window.wait_for("all checked", lambda w: "Rename 2 Files" in w.buttons)
    window.click("Rename 2 Files")
    window.wait_for("the summary", lambda w: "Undo" in w.buttons)
    # Another run renames meanwhile: its batch is the newest, not the one
    # the window's Undo takes back.
    other = subprocess.run([os.path.join(BUILD, "kadotag"), "-y",
                            os.path.join(w, "c.avi")], env=env, timeout=60,
                           capture_output=True)
    check(other.returncode == 0, f"the other run: {other}")
    window.click("Undo")
    window.wait_for("the undo's summary",
                    lambda w: done(w) and "Taking back..." not in w.labels)
    check([r[2] for r in window.rows()] == [f"b{TAG}.avi", f"a{TAG}.avi"],
          f"rows {window.rows()}")
    check([r[6] for r in window.rows()] == ["Taken back: b.avi",
                                            "Taken back: a.avi"],
          f"outcomes {window.rows()}")
    check("2 taken back, 0 left, 0 failed" in window.labels,
          f"labels {window.labels}")
    check(list(window.buttons) == ["About", "Close"],
          f"buttons {list(window.buttons)}")
    window.click("Close")
    check(ended(run) == 0, f"exit status {run.exit_code}")
    check(sorted(os.listdir(w)) == sorted(["a.avi", "b.avi", f"c{TAG}.avi"]),
          f"left {os.listdir(w)}")


def test_undo_lists_the_last_batch_checked(check):
    w = folder_of("undo-list", {"a.avi": "xvid", "b.avi": "xvid"})
    env = own_journal("undo-list")
    renamed = subprocess.run([os.path.join(BUILD, "kadotag"), "-y", w],
                             env=env, timeout=60, capture_output=True)
    check(renamed.returncode == 0, f"the batch: {renamed}")
    with open(os.path.join(w, "a.avi"), "wb") as f:
        f.write(b"a new a.avi")
    run, window = start(["--undo"], env)
    window.wait_for("the undo's list", lambda w: any(
        label.startswith("Check the renames") for label in w.labels))
    check(window.rows() == [
        [True, True, f"b{TAG}.avi", w + "/", "", "", "b.avi"],
        [False, False, f"a{TAG}.avi", w + "/", "", "",
         "Can't take back: its old name is taken"]],
        f"rows {window.rows()}")
    check("Renames that can't be taken back: 1" in window.labels,
          f"labels {window.labels}")
    check(list(window.buttons) == ["Select All", "Cancel", "Undo 1 Rename"],
          f"buttons {list(window.buttons)}")
    window.toggle(1)  # stays unchecked
    time.sleep(0.3)
    window.click("Undo 1 Rename")
    window.wait_for("the summary",
                    lambda w: done(w) and "Taking back..." not in w.labels)
    check([r[6] for r in window.rows()] == [
        "Taken back: b.avi", "Can't take back: its old name is taken"],
        f"outcomes {window.rows()}")
    check("1 taken back, 0 left, 1 failed" in window.labels,
          f"labels {window.labels}")
    window.click("Close")
    check(ended(run) == 1, f"exit status {run.exit_code}")
    check(sorted(os.listdir(w)) == sorted(["a.avi", f"a{TAG}.avi", "b.avi"]),
          f"left {os.listdir(w)}")


def main():
    os.makedirs(os.path.join(WORK, "config"), exist_ok=True)
    shutil.copy2(os.path.join(BUILD, "codec.txt"), WORK)
    pilot.start_accessibility_bus()
    tests = [(name[5:], test) for name, test in globals().items()
             if name.startswith("test_")]
    return pilot.run_cases(tests, "kadotag-gtk list window")


if __name__ == "__main__":
    sys.exit(main())
