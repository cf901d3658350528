"""The context menus of real file managers, read over the accessibility bus:
whether "Rename with Kadotag" is offered for a selection, and what its entry
hands to kadotag-gtk. Run against the installed package: PCManFM reads its
action from /usr/share/file-manager/actions, Nautilus the extension from
/usr/share/nautilus-python/extensions.

Usage (under tests/gtk/session.sh --wm): file_manager_menus.py pcmanfm|nautilus WORK
"""
import os
import shutil
import signal
import subprocess
import sys
import time

import pilot
from gi.repository import Atspi

MANAGER = sys.argv[1]
WORK = os.path.abspath(sys.argv[2])
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
TIMEOUT = 120.0  # a file manager starts slowly on a loaded machine
RECORD = os.path.join(WORK, "argv")
LABELS = {"en": "Rename with Kadotag", "ja": "Kadotagでリネーム"}

# What each item of a selection is made from.
ITEMS = {
    "a b.avi": os.path.join(DATA, "xvid_64x48.avi"),
    "clip.mp4": os.path.join(DATA, "media", "h264_40x30.mp4"),
    "Clips": None,  # a folder
    "notes.txt": "text",
}
# name, the items selected, whether the entry is offered, language
CASES = [
    ("one video", ["a b.avi"], True, "en"),
    ("two videos of two kinds", ["a b.avi", "clip.mp4"], True, "en"),
    ("a folder", ["Clips"], True, "en"),
    ("a folder and two videos", ["Clips", "a b.avi", "clip.mp4"], True, "en"),
    ("a text file", ["notes.txt"], False, "en"),
    ("a video and a text file", ["a b.avi", "notes.txt"], False, "en"),
    ("one video, in Japanese", ["a b.avi"], True, "ja"),
]

# PCManFM is GTK 2: its accessibility bridge is a module, and its views hide
# what they don't show; Nautilus is GTK 4, which marks shown menu items
# visible only.
SHOWN = {"pcmanfm": Atspi.StateType.SHOWING,
         "nautilus": Atspi.StateType.VISIBLE}[MANAGER]


def environment(language):
    home = os.path.join(WORK, "home")
    env = pilot.program_env({
        # Nothing of the machine's or the tester's configuration.
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_CONFIG_DIRS": os.path.join(WORK, "etc-xdg"),
        "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
        "XDG_CACHE_HOME": os.path.join(home, ".cache"),
        "XDG_STATE_HOME": os.path.join(home, ".local", "state"),
        "XDG_DATA_DIRS": "/usr/local/share:/usr/share",
        "GSETTINGS_BACKEND": "memory",
        # GIO's own local files: gvfs daemons on a private bus can stall a
        # folder's loading.
        "GIO_USE_VFS": "local",
        "GIO_USE_VOLUME_MONITOR": "unix",
        # The installed extension is run as root here: no byte code beside it.
        "PYTHONDONTWRITEBYTECODE": "1",
        "PATH": os.path.join(WORK, "bin") + os.pathsep + os.environ["PATH"],
        "KADOTAG_ARGV": RECORD,
    })
    if MANAGER == "pcmanfm":
        env["GTK_MODULES"] = "gail:atk-bridge"
    else:
        # GTK 4 would draw with OpenGL, here in software, and a loaded machine
        # then takes minutes for a frame: Cairo draws at once.
        env["GSK_RENDERER"] = "cairo"
    if language == "ja":
        env.update(LANGUAGE="ja", LANG="ja_JP.UTF-8", LC_ALL="ja_JP.UTF-8")
    else:
        env.update(LANGUAGE="en", LC_ALL="C.UTF-8")
    return env


def set_up():
    for folder in ("home", "etc-xdg", "bin"):
        os.makedirs(os.path.join(WORK, folder), exist_ok=True)
    # A stand-in for kadotag-gtk that records its arguments, NUL-separated.
    stand_in = os.path.join(WORK, "bin", "kadotag-gtk")
    with open(stand_in, "w") as out:
        out.write('#!/bin/sh\nprintf \'%s\\0\' "$@" >"$KADOTAG_ARGV.part" '
                  '&& mv "$KADOTAG_ARGV.part" "$KADOTAG_ARGV"\n')
    os.chmod(stand_in, 0o755)


def make_folder(index, items):
    folder = os.path.join(WORK, "cases", f"case{index}")
    os.makedirs(folder)
    for item in items:
        path = os.path.join(folder, item)
        source = ITEMS[item]
        if source is None:
            os.mkdir(path)
        elif source == "text":
            with open(path, "w") as out:
                out.write("Not a video.\n")
        else:
            shutil.copy(source, path)
    return folder


# Parts of a window that never hold what is looked for, and are slow to read.
NEVER = (Atspi.Role.SCROLL_BAR, Atspi.Role.LIST, Atspi.Role.TOOL_BAR,
         Atspi.Role.STATUS_BAR)


def find(root, test, skip=()):
    found = []
    skip = NEVER + tuple(skip)

    def walk(node):
        for i in range(node.get_child_count()):
            child = node.get_child_at_index(i)
            if child is None or child.get_role() in skip:
                continue
            if test(child):
                found.append(child)
            walk(child)

    walk(root)
    return found


def wait_for(what, get, deadline):
    while time.monotonic() < deadline:
        pilot.pump()
        value = get()
        if value:
            return value
        time.sleep(0.1)
    raise TimeoutError(f"{what}: not within {TIMEOUT:.0f} s")


class Manager:
    """One file-manager window showing a folder."""

    def __init__(self, folder, language):
        self.folder = folder
        argv = {"pcmanfm": ["pcmanfm", folder],
                "nautilus": ["nautilus", "--new-window", folder]}[MANAGER]
        self.run = pilot.Run(argv, env=environment(language), cwd=WORK)
        self.deadline = time.monotonic() + TIMEOUT

    def app(self):
        app = self.run._application()
        if app is not None:
            app.clear_cache()
        return app

    def view(self):
        """The folder's items, once all are listed."""
        app = self.app()
        if app is None:
            return None
        # PCManFM's icon view; Nautilus's grid.
        views = find(app, lambda a: (
            a.get_role() == Atspi.Role.LAYERED_PANE
            or (a.get_role(), a.get_name()) == (Atspi.Role.TABLE, "GtkGridView"))
            and a.get_child_count() == len(os.listdir(self.folder)))
        return views[0] if views else None

    def window(self):
        out = subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--pid",
             str(self.run.process.pid), "--name",
             os.path.basename(self.folder)],
            capture_output=True, timeout=30).stdout.split()
        return out[-1].decode() if out else None

    def select_all(self):
        view = wait_for("the folder's items", self.view, self.deadline)
        window = wait_for("the window", self.window, self.deadline)
        subprocess.run(["xdotool", "windowactivate", "--sync", window],
                       timeout=30)
        # A click on the view's empty part gives it the keyboard focus.
        geometry = subprocess.run(
            ["xdotool", "getwindowgeometry", "--shell", window],
            capture_output=True, text=True, check=True, timeout=30).stdout
        size = dict(line.split("=") for line in geometry.split())
        subprocess.run(
            ["xdotool", "mousemove", "--window", window,
             str(int(size["WIDTH"]) * 3 // 4),
             str(int(size["HEIGHT"]) * 4 // 5), "click", "1"],
            check=True, timeout=30)
        subprocess.run(["xdotool", "key", "ctrl+a"], check=True, timeout=30)

        def all_selected():
            view.clear_cache()
            count = view.get_child_count()
            return count and all(
                view.get_child_at_index(i).get_state_set().contains(
                    Atspi.StateType.SELECTED) for i in range(count))

        wait_for("the selection", all_selected, self.deadline)

    def context_menu(self):
        """The labels of the selection's context menu, once it stands."""
        subprocess.run(["xdotool", "key", "Menu"], check=True, timeout=30)
        last = []
        steady = 0

        def labels():
            nonlocal last, steady
            app = self.app()
            menus = find(app, lambda a: a.get_role() == Atspi.Role.MENU
                         and a.get_state_set().contains(SHOWN),
                         skip=(Atspi.Role.MENU_BAR,)) if app else []
            now = [item.get_name() for menu in menus for item in find(
                menu, lambda a: a.get_role() == Atspi.Role.MENU_ITEM
                and a.get_state_set().contains(SHOWN))]
            # Read until three looks agree: the menu may still be filling.
            steady = steady + 1 if now and now == last else 0
            last = now
            return now if steady >= 2 else None

        return wait_for("the context menu", labels, self.deadline)

    def activate(self, label):
        app = self.app()
        entry = find(app, lambda a: a.get_role() == Atspi.Role.MENU_ITEM
                     and a.get_name() == label
                     and a.get_state_set().contains(SHOWN),
                     skip=(Atspi.Role.MENU_BAR,))[0]
        entry.do_action(0)
        return wait_for("the program's start",
                        lambda: os.path.exists(RECORD) and RECORD,
                        self.deadline)

    def close(self):
        if self.run.process.poll() is None:
            self.run.process.send_signal(signal.SIGTERM)
            try:
                self.run.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.run.kill()


def case_test(index, items, offered, language):
    def test(check):
        folder = make_folder(index, items)
        if os.path.exists(RECORD):
            os.remove(RECORD)
        manager = Manager(folder, language)
        try:
            manager.select_all()
            labels = manager.context_menu()
            ours = [label for label in labels if label in LABELS.values()]
            if not offered:
                check(not ours, f"offered for {items}: {labels}")
                return
            check(ours == [LABELS[language]],
                  f"expected {LABELS[language]!r} once: {labels}")
            if ours != [LABELS[language]]:
                return
            with open(manager.activate(ours[0]), "rb") as record:
                got = record.read().split(b"\0")[:-1]
            expected = [os.fsencode(os.path.join(folder, i)) for i in items]
            check(sorted(got) == sorted(expected),
                  f"kadotag-gtk was given {got}, not {expected}")
        finally:
            manager.close()
            stderr = manager.run.stderr()
        if "Traceback" in stderr:
            check(False, f"{MANAGER} reported: {stderr}")
    return test


def main():
    set_up()
    pilot.start_accessibility_bus()
    tests = [(f"{MANAGER}: {name}", case_test(i, items, offered, language))
             for i, (name, items, offered, language) in enumerate(CASES)]
    return pilot.run_cases(tests, f"{MANAGER} context menu")


if __name__ == "__main__":
    sys.exit(main())
