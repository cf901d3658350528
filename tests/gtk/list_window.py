"""End-to-end tests of kadotag-gtk's list window: read and driven over the
accessibility bus, with the names left on disk checked.

Usage (under tests/gtk/session.sh --wm): list_window.py BUILD WORK
"""
import os
import shutil
import subprocess
import sys
import time

import gi

gi.require_version("Gtk", "3.0")
import pilot  # noqa: E402
from gi.repository import Atspi, Gdk, GLib, Gtk  # noqa: E402

BUILD, WORK = (os.path.abspath(p) for p in sys.argv[1:3])
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
XVID = os.path.join(DATA, "xvid_64x48.avi")
TAG = "(64x48 XviD MPEG-4)"
FACTS = "64x48 XVID (XviD MPEG-4)"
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
        self.labels, self.buttons, self.table = [], {}, None
        app = self.run._application()
        if app is not None:
            app.clear_cache()
        for child in pilot.descendants(self.accessible, cells=False):
            states = child.get_state_set()
            role = child.get_role()
            if role in (Atspi.Role.TREE_TABLE, Atspi.Role.TABLE):
                self.table = child
                continue
            if not states.contains(Atspi.StateType.SHOWING):
                continue
            if role == Atspi.Role.LABEL:
                self.labels.append(child.get_name())
            elif role == Atspi.Role.PUSH_BUTTON:
                self.buttons[child.get_name()] = child

    def columns(self):
        table = self.table.get_table_iface()
        return [table.get_column_description(c)
                for c in range(table.get_n_columns())]

    def cells(self, row):
        """The row's columns, each the list of its cells' accessibles."""
        table = self.table.get_table_iface()
        cells = []
        for c in range(table.get_n_columns()):
            cell = table.get_accessible_at(row, c)
            parts = [cell.get_child_at_index(i)
                     for i in range(cell.get_child_count())]
            cells.append(parts or [cell])
        return cells

    def rows(self):
        """Each row as [checked, checkable, name, new name, facts, status]
        (no facts in an undo's list). A folder's head as ["folder", path].
        """
        if self.table is None:
            return []
        rows = []
        for r in range(self.table.get_table_iface().get_n_rows()):
            check, name, new = self.cells(r)
            if len(name) == 3 and name[0].get_name():
                rows.append(["folder", name[0].get_name()])
                continue
            toggle = check[0].get_state_set()
            rows.append([toggle.contains(Atspi.StateType.CHECKED),
                         toggle.contains(Atspi.StateType.SENSITIVE),
                         name[-2 if len(name) == 3 else 0].get_name(),
                         new[0].get_name()]
                        + [c.get_name() for c in name[2:]]
                        + [new[1].get_name()])
        return rows

    def toggle(self, row):
        """A click on the row's check box, as a user makes it."""
        e = self.cells(row)[0][0].get_extents(Atspi.CoordType.SCREEN)
        # The bus gives logical pixels; the pointer moves in the screen's.
        scale = int(os.environ.get("GDK_SCALE", "1"))
        subprocess.run(["xdotool", "mousemove", "--sync",
                        str((e.x + e.width // 2) * scale),
                        str((e.y + e.height // 2) * scale),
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
    # Each row whole: name, new name, facts, and the reason a flagged row
    # can't be renamed, in a check box that can't be checked.
    check(window.columns() == ["Rename", "Name", "New name"],
          f"columns {window.columns()}")
    check(window.rows() == [
        [False, True, "a.avi", f"a{TAG}.avi", FACTS, ""],
        [False, False, f"b{TAG}.avi", "", FACTS,
         "The name already ends with this tag"],
        [False, True, "c.avi", f"c{TAG}.avi", FACTS, ""],
        [False, False, "junk.avi", "", "",
         "Cannot be opened; it may not be a video file"]],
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
    check([r[5] for r in window.rows()] == [
        "Renamed", "Failed: File exists", ""], f"outcomes {window.rows()}")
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


def test_ctrl_a_as_the_window_appears_checks_the_rows(check):
    # Ctrl+A answers nothing, so the guard against keys meant for another
    # window lets it through; before the rows are in, it waits for them.
    w = folder_of("early-ctrl-a", {"a.avi": "xvid", f"b{TAG}.avi": "xvid",
                                   "c.avi": "xvid"})
    run, window = start([w])
    subprocess.run(["xdotool", "windowfocus", "--sync", run._x_window(),
                    "key", "ctrl+a"], check=True, timeout=30)
    window.wait_for("all checked", lambda w: "Rename 2 Files" in w.buttons)
    check([r[0] for r in window.rows()] == [True, False, True],
          f"after an early Ctrl+A {window.rows()}")
    window.click("Cancel")
    ended(run)


def test_keys_of_the_buttons(check):
    # Each key does what its button does, only where the button is enabled.
    w = folder_of("accelerators", {"a.avi": "xvid"})
    run, window = start([w], own_journal("accelerators"))
    window.wait_for("the list", listed)
    window.key("ctrl+Return")  # nothing checked yet: Rename is disabled
    time.sleep(0.5)
    check(run.process.poll() is None and os.listdir(w) == ["a.avi"],
          f"Ctrl+Return with nothing checked: left {os.listdir(w)}")
    window.key("ctrl+a")
    window.wait_for("checked", lambda w: "Rename 1 File" in w.buttons)
    window.key("ctrl+Return")
    window.wait_for("the summary", lambda w: "Undo" in w.buttons)
    check(os.listdir(w) == [f"a{TAG}.avi"], f"renamed {os.listdir(w)}")
    window.key("ctrl+z")
    window.wait_for("the undo's summary",
                    lambda w: done(w) and "Taking back..." not in w.labels)
    check(os.listdir(w) == ["a.avi"], f"taken back {os.listdir(w)}")
    window.key("ctrl+w")
    check(ended(run) == 0, f"exit status {run.exit_code}")


def test_a_batch_far_ahead_of_the_window(check):
    # More rows than the batch may hand over before the window takes them:
    # the batch waits for room, and still every row and outcome arrives.
    count = 3000
    w = folder_of("many", {"0.avi": "xvid"})
    for n in range(1, count):
        folder = os.path.join(w, f"f{n // 100:02}")
        os.makedirs(folder, exist_ok=True)
        os.link(os.path.join(w, "0.avi"), os.path.join(folder, f"{n}.avi"))
    run, window = start([w], own_journal("many"))
    window.wait_for("the list", listed)
    window.key("ctrl+a")
    window.wait_for("all checked", lambda w: f"Rename {count} Files"
                    in w.buttons)
    window.key("ctrl+Return")
    window.wait_for("the summary", lambda w: "Undo" in w.buttons
                    and "Renaming..." not in w.labels)
    check(f"{count} renamed, 0 skipped, 0 failed" in window.labels,
          f"labels {window.labels}")
    left = [name for _, _, names in os.walk(w) for name in names]
    check(len(left) == count and all(n.endswith(TAG + ".avi") for n in left),
          f"{len([n for n in left if TAG in n])} of {len(left)} renamed")
    window.key("ctrl+w")
    check(ended(run) == 0, f"exit status {run.exit_code}")


def drag_onto(window, paths):
    """Drags paths, as a file manager offers them (text/uri-list), from a
    window of this process onto the middle of window, by the pointer."""
    source = Gtk.Window(title="drag source")
    box = Gtk.EventBox()
    box.add(Gtk.Label(label="files"))
    source.add(box)
    source.set_default_size(120, 80)
    # Above the list, where the pointer can take it up.
    source.set_keep_above(True)
    source.move(0, 0)
    box.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [],
                        Gdk.DragAction.COPY)
    box.drag_source_add_uri_targets()
    box.connect("drag-data-get", lambda w, context, data, info, time:
                data.set_uris([GLib.filename_to_uri(p) for p in paths]))
    source.show_all()
    context = GLib.MainContext.default()
    deadline = time.monotonic() + TIMEOUT
    while not box.get_mapped() and time.monotonic() < deadline:
        context.iteration(False)
    time.sleep(0.5)
    while context.pending():
        context.iteration(False)
    _, x, y = box.get_window().get_origin()
    e = window.accessible.get_extents(Atspi.CoordType.SCREEN)
    to = (e.x + e.width // 2, e.y + e.height // 2)
    drag = subprocess.Popen(
        ["xdotool", "mousemove", "--sync", str(x + 20), str(y + 20),
         "mousedown", "1", "sleep", "0.3",
         "mousemove", "--sync", str(x + 40), str(y + 40), "sleep", "0.3",
         "mousemove", "--sync", str(to[0]), str(to[1]), "sleep", "0.3",
         "mousemove", "--sync", str(to[0] + 5), str(to[1] + 5), "sleep", "0.5",
         "mouseup", "1", "sleep", "0.5"])
    # The source answers the drop from this process's main loop.
    while drag.poll() is None:
        context.iteration(False)
        time.sleep(0.01)
    for _ in range(50):
        context.iteration(False)
        time.sleep(0.01)
    source.destroy()


def test_a_drop_adds_files_and_folders(check):
    w = folder_of("drop", {"a.avi": "xvid"})
    more = folder_of("drop-more", {"b.avi": "xvid", "c.avi": "xvid"})
    other = folder_of("drop-other", {"d.avi": "xvid"})
    run, window = start([w])
    window.wait_for("the list", listed)
    window.toggle(0)
    window.wait_for("one checked", lambda w: "Rename 1 File" in w.buttons)
    # A folder, a file, and a file already listed: each file once, the
    # folder searched, the check kept.
    drag_onto(window, [more, os.path.join(other, "d.avi"),
                       os.path.join(w, "a.avi")])
    window.wait_for("the dropped rows", lambda w: listed(w) and len(
        [r for r in w.rows() if r[0] != "folder"]) == 4)
    check([r[-1] if r[0] == "folder" else r[2] for r in window.rows()] ==
          [w + "/", "a.avi", more + "/", "b.avi", "c.avi", other + "/",
           "d.avi"], f"rows {window.rows()}")
    check("Rename 1 File" in window.buttons, f"buttons {window.buttons}")
    window.click("Cancel")
    ended(run)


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
            check(window.rows()[1][3] == "x" * 200 + TAG + ".avi",
                  f"new name {window.rows()[1][3]!r}")
        window.click("Cancel")
        ended(run)
    check(widths[0] == widths[1], f"window widths {widths}")


def test_nothing_found(check):
    w = folder_of("empty", {"notes.txt": b"x"})
    run, window = start([w])
    window.wait_for("the message", lambda w: "Close" in w.buttons)
    check(f"No video files were found in {w}" in window.labels,
          f"labels {window.labels}")
    # A message, not a list without rows in a window sized for one.
    check(window.table is None or not window.table.get_state_set().contains(
        Atspi.StateType.SHOWING), "an empty list shown")
    # Sized to its text and centred again once shrunk, as a message box is.
    screen = Gdk.Screen.get_default()

    def small_and_centred(w):
        e = w.accessible.get_extents(Atspi.CoordType.SCREEN)
        return (e.width < 700 and e.height < 300
                and abs(e.x + e.width // 2 - screen.get_width() // 2) < 40
                and abs(e.y + e.height // 2 - screen.get_height() // 2) < 40)

    try:
        window.wait_for("a small window, centred", small_and_centred)
    except TimeoutError:
        e = window.accessible.get_extents(Atspi.CoordType.SCREEN)
        check(False, f"a window {e.width}x{e.height} at {e.x},{e.y}")
    window.click("Close")
    check(ended(run) == 0, f"exit status {run.exit_code}")


def test_chooser(check):
    w = folder_of("chooser", {"a.avi": "xvid", "b.avi": "xvid"})
    env = own_journal("chooser")
    # It opens in the folder it was started in.
    run = pilot.Run([os.path.join(BUILD, "kadotag-gtk")], env=env, cwd=w)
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
    # The chosen batch is journaled like any other: Undo is offered, and
    # the terminal's --undo takes it back.
    window.key("ctrl+a")
    window.wait_for("all checked", lambda w: "Rename 2 Files" in w.buttons)
    window.click("Rename 2 Files")
    window.wait_for("the summary", lambda w: "Undo" in w.buttons)
    window.click("Close")
    check(ended(run) == 0, f"exit status {run.exit_code}")
    undo = subprocess.run([os.path.join(BUILD, "kadotag"), "--undo", "-y"],
                          env=env, timeout=60, capture_output=True)
    check(undo.returncode == 0 and sorted(os.listdir(w)) == ["a.avi", "b.avi"],
          f"--undo: {undo}, {sorted(os.listdir(w))}")


def test_chooser_takes_files_and_folders_together(check):
    w = folder_of("mixed", {"a.avi": "xvid", "b.avi": "xvid"})
    folder_of("mixed/more", {"c.avi": "xvid"})
    run = pilot.Run([os.path.join(BUILD, "kadotag-gtk")], env=ENV, cwd=w)
    chooser = find_window(run, Atspi.Role.FILE_CHOOSER)
    # The list of the folder shown: a.avi and the folder more selected.
    deadline = time.monotonic() + TIMEOUT
    while True:
        pilot.pump()
        tables = [t for t in pilot.descendants(chooser, cells=False)
                  if t.get_role() in (Atspi.Role.TREE_TABLE, Atspi.Role.TABLE)
                  and t.get_state_set().contains(Atspi.StateType.SHOWING)]
        names = {}
        for table in tables:
            iface = table.get_table_iface()
            for r in range(iface.get_n_rows()):
                # The name's cell sits beside its icon's.
                cell = iface.get_accessible_at(r, 0)
                for part in [cell] + [cell.get_child_at_index(i) for i in
                                      range(cell.get_child_count())]:
                    names[part.get_name()] = (iface, r)
        if {"a.avi", "more"} <= set(names) or time.monotonic() > deadline:
            break
        time.sleep(0.1)
    check({"a.avi", "more"} <= set(names), f"chooser rows {list(names)}")
    for name in ("a.avi", "more"):
        iface, row = names[name]
        iface.add_row_selection(row)
    time.sleep(0.3)
    opened = [b for b in pilot.descendants(chooser, cells=False)
              if b.get_role() == Atspi.Role.PUSH_BUTTON
              and b.get_name() == "Open"]
    opened[0].get_action_iface().do_action(0)
    window = Window(run, find_window(run))
    window.wait_for("the list", listed)
    # Each folder once, as the head of its files.
    check([r[-1] if r[0] == "folder" else r[2] for r in window.rows()]
          == [w + "/", "a.avi", w + "/more/", "c.avi"], f"rows {window.rows()}")
    window.click("Cancel")
    check(ended(run) == 0, f"exit status {run.exit_code}")


def test_a_drop_onto_the_chooser_is_the_choice(check):
    w = folder_of("chooser-drop", {"a.avi": "xvid"})
    more = folder_of("chooser-drop-more", {"b.avi": "xvid", "c.avi": "xvid"})
    run = pilot.Run([os.path.join(BUILD, "kadotag-gtk")], env=ENV, cwd=w)
    chooser = find_window(run, Atspi.Role.FILE_CHOOSER)

    class Target:
        accessible = chooser

    # Onto its list of files, which would otherwise browse to the drop.
    drag_onto(Target, [more, os.path.join(w, "a.avi")])
    window = Window(run, find_window(run))
    window.wait_for("the list", listed)
    # In the batch's order, as if named on the command line.
    check([r[-1] if r[0] == "folder" else r[2] for r in window.rows()] ==
          [more + "/", "b.avi", "c.avi", w + "/", "a.avi"],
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
    check([r[3:] for r in window.rows()] == [["b.avi", "Taken back"],
                                             ["a.avi", "Taken back"]],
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
    # Columns of its own: no facts to show.
    check(window.columns() == ["Undo", "Name", "Old name"],
          f"columns {window.columns()}")
    check(window.rows() == [
        [True, True, f"b{TAG}.avi", "b.avi", ""],
        [False, False, f"a{TAG}.avi", "a.avi",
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
    check([r[4] for r in window.rows()] == [
        "Taken back", "Can't take back: its old name is taken"],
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
