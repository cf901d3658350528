"""kadotag-gtk's list window on a small screen: the window and every
column inside the screen, and the texts that must show whole (a new name's
tag, a reason) not cut at the window's first size.

Usage (under tests/gtk/session.sh --wm --screen WxH): fit.py BUILD WORK W H
with GDK_SCALE and the locale (LC_ALL, LANGUAGE) of the run in the
environment.
"""
import os
import shutil
import sys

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


def text_width(text, bold=False):
    """Logical pixels text takes in GTK's font, as the program draws it."""
    layout = Gtk.Label().create_pango_layout(text)
    if bold:
        attributes = Pango.AttrList()
        attributes.insert(Pango.attr_weight_new(Pango.Weight.BOLD))
        layout.set_attributes(attributes)
    return layout.get_pixel_size()[0]


def test_list_fits_and_shows_tags_and_reasons_whole(check):
    w = os.path.join(WORK, "fit")
    os.makedirs(w)
    # 240 bytes: its new name is too long, a reason of its own.
    long_name = ("夏" * 78 + "ab" if JAPANESE else "x" * 236) + ".avi"
    assert len(long_name.encode()) == 240
    for name in (long_name, "beach.avi", "a" * 120 + ".avi"):
        shutil.copyfile(os.path.join(DATA, "xvid_64x48.avi"),
                        os.path.join(w, name))
    shutil.copyfile(os.path.join(DATA, "not_video.avi"),
                    os.path.join(w, "junk.avi"))
    run = pilot.Run([os.path.join(BUILD, "kadotag-gtk"), w],
                    env=pilot.program_env({"XDG_CONFIG_HOME": WORK}))
    window = Window(run, find_window(run))
    heading = ("リネームするファイルにチェックを付けてください" if JAPANESE
               else "Check the files to rename")
    window.wait_for("the list", lambda w: heading in w.labels)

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
        for text, width in ((row[4], name), (row[5], new)):
            check(text_width(text) < width,
                  f"row {r}: {text!r} cut in {width} pixels")
    # Reasons in full, read from the list.
    reasons = [row[5] for row in rows if row[5]]
    check(len(reasons) == 2, f"reasons {reasons}")
    run.kill()


def main():
    pilot.start_accessibility_bus()
    return pilot.run_cases(
        [("list_fits_and_shows_tags_and_reasons_whole",
          test_list_fits_and_shows_tags_and_reasons_whole)],
        f"kadotag-gtk list window at {WIDTH}x{HEIGHT}, scale {SCALE}")


if __name__ == "__main__":
    sys.exit(main())
