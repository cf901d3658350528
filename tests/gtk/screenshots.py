"""Screenshots of kadotag-gtk's list window and its four kinds of box, for
the README; the list's picture is named for the locale's language.

Usage (under tests/gtk/session.sh --wm): screenshots.py BUILD OUT
"""
import os
import shutil
import subprocess
import sys
import time

import pilot
from gi.repository import Atspi
from list_window import Window, find_window

BUILD, OUT = (os.path.abspath(p) for p in sys.argv[1:3])
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")


def shoot_list(env, root, clips):
    """The list window of the batch in clips, two of its rows flagged."""
    # The build's own program, which finds its translations beside it.
    run = pilot.Run([os.path.join(BUILD, "kadotag-gtk"), clips], env=env,
                    cwd=root)
    window = Window(run, find_window(run))
    # Five files under the heads of two folders, Select All sensitive.
    window.wait_for("the list", lambda w: len(w.rows()) == 7 and any(
        b.get_state_set().contains(Atspi.StateType.SENSITIVE)
        for b in w.buttons.values()))
    window.toggle(1)
    # No tooltip over the picture.
    subprocess.run(["xdotool", "mousemove", "0", "0"], check=True,
                   timeout=30)
    time.sleep(1)
    japanese = os.environ.get("LC_ALL", "").startswith("ja")
    out = os.path.join(OUT, "list-ja.png" if japanese else "list.png")
    subprocess.run(["/usr/bin/import", "-frame", "-window",
                    run._x_window(), "-strip", out], check=True, timeout=60)
    print(f"{out}: the list window")
    run.kill()


def main():
    # A fixed folder: the paths in the boxes stay the same from run to run.
    root = "/tmp/kadotag-screenshots"
    shutil.rmtree(root, ignore_errors=True)
    try:
        app, bare, clips = (os.path.join(root, d)
                            for d in ("app", "bare", "Videos"))
        for folder in (app, bare, clips, os.path.join(clips, "Trip")):
            os.makedirs(folder)
        for folder in (app, bare):
            shutil.copy2(os.path.join(BUILD, "kadotag-gtk"), folder)
        shutil.copyfile(os.path.join(BUILD, "codec.txt"),
                        os.path.join(app, "codec.txt"))
        shutil.copyfile(os.path.join(DATA, "xvid_64x48.avi"),
                        os.path.join(clips, "beach.avi"))
        shutil.copyfile(os.path.join(DATA, "not_video.avi"),
                        os.path.join(clips, "notes.avi"))
        for name in ("sunset(64x48 XviD MPEG-4).avi", "Trip/day 1.avi",
                     "Trip/夏の海.avi"):
            shutil.copyfile(os.path.join(DATA, "xvid_64x48.avi"),
                            os.path.join(clips, name))
        env = pilot.program_env({"XDG_CONFIG_HOME": root})
        os.makedirs(OUT, exist_ok=True)
        pilot.start_accessibility_bus()
        # Each kind is the first box of a run: the program's folder and
        # arguments.
        shots = [("information", app, []),
                 ("error", bare, [clips]),
                 ("question", app, [os.path.join(clips, "beach.avi")]),
                 ("warning", app, [os.path.join(clips, "notes.avi")])]
        for kind, folder, args in shots:
            run = pilot.Run([os.path.join(folder, "kadotag-gtk"),
                             "--one-by-one"] + args,
                            env=env, cwd=root)
            box = run.next_box()
            if box is None:
                raise SystemExit(f"{kind}: no box; {run.stderr()}")
            time.sleep(0.5)  # drawn, and framed by the window manager
            out = os.path.join(OUT, f"{kind}.png")
            subprocess.run(["/usr/bin/import", "-frame", "-window",
                            box.window, "-strip", out], check=True,
                           timeout=60)
            print(f"{out}: {box.caption}")
            run.kill()
        shoot_list(env, root, clips)
    finally:
        shutil.rmtree(root)


if __name__ == "__main__":
    main()
