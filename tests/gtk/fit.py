"""kadotag-gtk's list window on a small screen: the window and every
column inside the screen, and the texts that must show whole (a new name's
tag on its line, a reason on as many lines as it needs) not cut at the
window's first size.

Usage (under tests/gtk/session.sh --wm --screen WxH): fit.py BUILD WORK W H
with GDK_SCALE and the locale (LC_ALL, LANGUAGE) of the run in the
environment.
"""
import os
import shutil
import subprocess
import sys
import time

import gi

gi.require_version("Gtk", "3.0")
import pilot  # noqa: E402
from gi.repository import Atspi, Gtk, Pango  # noqa: E402
from list_window import Window, find_window  # noqa: E402

BUILD, WORK = (os.path.abspath(p) for p in sys.argv[1:3])
WIDTH, HEIGHT = int(sys.argv[3]), int(sys.argv[4])
SCALE = int(os.environ.get("GDK_SCALE", "1"))
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
JAPANESE = os.environ.get("LC_ALL", "").startswith("ja")


def text_size(text, bold=False):
    """Logical pixels text takes in GTK's font, as the program draws it."""
    layout = Gtk.Label().create_pango_layout(text)
    if bold:
        attributes = Pango.AttrList()
        attributes.insert(Pango.attr_weight_new(Pango.Weight.BOLD))
        layout.set_attributes(attributes)
    return layout.get_pixel_size()


def text_width(text, bold=False):
    return text_size(text, bold)[0]


def text_height(text, bold=False):
    return text_size(text, bold)[1]


def wrapped_height(text, width):
    """Logical pixels high text is, wrapped at width as the list wraps it."""
    layout = Gtk.Label().create_pango_layout(text)
    layout.set_width(width * Pango.SCALE)
    layout.set_wrap(Pango.WrapMode.WORD_CHAR)
    return layout.get_pixel_size()[1]


def listed_whole(window, rows):
    """The batch's rows all in and the choice begun: columns are fitted to
    the rows as they come, so a list read sooner may be read too early."""
    return len(window.rows()) == rows and any(
        b.get_state_set().contains(Atspi.StateType.SENSITIVE)
        for b in window.buttons.values())


def open_batch(folder, videos):
    """kadotag-gtk's window over folder, made of videos (names under it) and
    one file that is no video, junk.avi, whose row can't be renamed."""
    for name in videos:
        shutil.copyfile(os.path.join(DATA, "xvid_64x48.avi"),
                        os.path.join(folder, name))
    shutil.copyfile(os.path.join(DATA, "not_video.avi"),
                    os.path.join(folder, "junk.avi"))
    run = pilot.Run([os.path.join(BUILD, "kadotag-gtk"), folder],
                    env=pilot.program_env({"XDG_CONFIG_HOME": WORK}))
    return run, Window(run, find_window(run))


def test_list_fits_and_shows_tags_and_reasons_whole(check):
    w = os.path.join(WORK, "fit")
    os.makedirs(w)
    # 240 bytes: its new name is too long, a reason of its own.
    long_name = ("夏" * 78 + "ab" if JAPANESE else "x" * 236) + ".avi"
    assert len(long_name.encode()) == 240
    run, window = open_batch(w, (long_name, "beach.avi", "a" * 120 + ".avi"))
    heading = ("リネームするファイルにチェックを付けてください" if JAPANESE
               else "Check the files to rename")
    window.wait_for("the list",
                    lambda w: heading in w.labels and listed_whole(w, 4))

    def inside(what, e):
        x, y = e.x * SCALE, e.y * SCALE
        right, bottom = x + e.width * SCALE, y + e.height * SCALE
        check(x >= 0 and y >= 0 and right <= WIDTH and bottom <= HEIGHT,
              f"{what} at {x},{y} to {right},{bottom}, off a {WIDTH}x{HEIGHT}"
              " screen")

    inside("the window", window.accessible.get_extents(Atspi.CoordType.SCREEN))
    for button in window.buttons.values():
        inside(f"button {button.get_name()}",
               button.get_extents(Atspi.CoordType.SCREEN))
    inside("the list", window.table.get_extents(Atspi.CoordType.SCREEN))
    # Every column inside the list, and so on the screen. The last takes
    # what the others leave (the width the bus gives it runs on past the
    # list, not what is drawn), so that is its room.
    table = window.table.get_table_iface()
    width = window.table.get_extents(Atspi.CoordType.SCREEN).width
    widths = [table.get_column_header(c).get_extents(
        Atspi.CoordType.SCREEN).width for c in range(table.get_n_columns())]
    last = width - sum(widths[:-1])
    check(all(w > 0 for w in widths) and last > 0,
          f"columns {widths} in a list {width} wide")
    rows = window.rows()
    check(len(rows) == 4, f"rows {rows}")
    for r, row in enumerate(rows):
        if not table.get_accessible_at(r, 0).get_state_set().contains(
                Atspi.StateType.SHOWING):
            continue  # scrolled out of the window
        name, new = widths[1], last
        # The tag and extension after the arrow and the least of the base
        # (its ellipsis); the facts and the reason or outcome each whole.
        tag = row[3][len(row[2]) - len(".avi"):]
        check(not row[3] or text_width("→ …" + tag, bold=True) < new,
              f"row {r}: {tag!r} cut in {new} pixels")
        check(text_width(row[4]) < name,
              f"row {r}: {row[4]!r} cut in {name} pixels")
    check(not cut_reasons(window), f"at first: {cut_reasons(window)}")
    # Made as narrow as it goes (at twice the scale it may be so already),
    # the rows grow to the reasons' new lines once the list is laid out.
    subprocess.run(["xdotool", "windowsize", run._x_window(), "1",
                    str(window.accessible.get_extents(
                        Atspi.CoordType.SCREEN).height * SCALE)],
                   check=True, timeout=30)
    try:
        window.wait_for("the reasons whole in a narrower list", lambda w: (
            w.table.get_extents(Atspi.CoordType.SCREEN).width < width
            or SCALE > 1) and not cut_reasons(w))
    except TimeoutError:
        check(False, f"made narrow: {cut_reasons(window)}, list"
              f" {window.table.get_extents(Atspi.CoordType.SCREEN).width}"
              f" wide, {width} before")
    # Reasons in full, read from the list.
    reasons = [row[5] for row in rows if row[5]]
    check(len(reasons) == 2, f"reasons {reasons}")
    run.kill()


def cut_reasons(window):
    """The rows whose reason is cut: each wraps at its cell's width, and
    the row must hold the new name's line and every line of the reason."""
    table = window.table.get_table_iface()
    right = window.table.get_extents(Atspi.CoordType.SCREEN)
    right = right.x + right.width
    cut = []
    for r, row in enumerate(window.rows()):
        if not row[5] or not table.get_accessible_at(r, 0).get_state_set(
        ).contains(Atspi.StateType.SHOWING):
            continue
        cell = table.get_accessible_at(r, 2).get_extents(
            Atspi.CoordType.SCREEN)
        # The last column's cell runs on past the list on the bus.
        room = min(cell.width, right - cell.x)
        needed = (text_height(row[3]) if row[3] else 0) + wrapped_height(
            row[5], room)
        if cell.height < needed:
            cut.append(f"row {r}: {row[5]!r}, {cell.height} pixels high for"
                       f" {needed} at {room} wide")
    return cut


def test_heads_are_titles_one_line_high(check):
    # Two folders, the first with a row that can't be renamed.
    top = os.path.join(WORK, "heads")
    os.makedirs(os.path.join(top, "sub"))
    run, window = open_batch(top, ("a.avi", "b.avi", "sub/c.avi", "sub/d.avi"))
    heads, files = [0, 4], [1, 2, 3, 5, 6]
    window.wait_for("the list", lambda w: listed_whole(w, 7))
    check([r[0] for r in window.rows()].count("folder") == 2,
          f"rows {window.rows()}")
    table = window.table.get_table_iface()

    def height(accessible):
        return accessible.get_extents(Atspi.CoordType.SCREEN).height

    # A head has the one line of its folder, whole: not two, as a file.
    for r in heads:
        head = height(table.get_accessible_at(r, 1))
        line = text_height(window.rows()[r][1], bold=True)
        check(line <= head < 1.5 * line,
              f"head row {r} {head} high, a line {line}")

    def cursor():
        """The rows selected: the one the cursor is on."""
        window.refresh()
        return [r for r in range(7) if table.get_accessible_at(r, 1)
                .get_state_set().contains(Atspi.StateType.SELECTED)]

    def lands(what, expected):
        try:
            window.wait_for(what, lambda w: cursor() == [expected])
        except TimeoutError:
            check(False, f"{what}: cursor on {cursor()}, not {expected}")

    # The cursor starts on the first file; keys pass over a head the way
    # they go, and land on a file that can't be renamed too.
    lands("the first cursor", 1)
    for key, expected in (("Up", 1), ("Down", 2), ("Down", 3), ("Down", 5),
                          ("Up", 3), ("End", 6), ("Home", 1)):
        window.key(key)
        lands(key, expected)
    # A click on a head selects no head.
    e = table.get_accessible_at(4, 1).get_extents(Atspi.CoordType.SCREEN)
    subprocess.run(["xdotool", "mousemove", "--sync",
                    str((e.x + e.width // 2) * SCALE),
                    str((e.y + e.height // 2) * SCALE), "click", "1"],
                   check=True, timeout=30)
    time.sleep(0.5)
    check(all(r in files for r in cursor()), f"a click on a head: {cursor()}")
    # Select All checks the files that can be renamed, never a head.
    window.key("ctrl+a")
    window.wait_for("all checked", lambda w: sum(
        r[0] is True for r in w.rows()) == 4)
    for r in heads:
        toggle = window.cells(r)[0][0].get_state_set()
        check(not toggle.contains(Atspi.StateType.CHECKED)
              and not toggle.contains(Atspi.StateType.SENSITIVE),
              f"head row {r} checked or checkable after Select All")
    run.kill()


def main():
    pilot.start_accessibility_bus()
    return pilot.run_cases(
        [("list_fits_and_shows_tags_and_reasons_whole",
          test_list_fits_and_shows_tags_and_reasons_whole),
         ("heads_are_titles_one_line_high",
          test_heads_are_titles_one_line_high)],
        f"kadotag-gtk list window at {WIDTH}x{HEIGHT}, scale {SCALE}")


if __name__ == "__main__":
    sys.exit(main())
