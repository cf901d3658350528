"""Screenshots of kadotag-gtk's four kinds of box, for the README.

Usage (under tests/gtk/session.sh --wm): screenshots.py BUILD OUT
"""
import os
import shutil
import subprocess
import sys
import time

import pilot

BUILD, OUT = (os.path.abspath(p) for p in sys.argv[1:3])
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")


def main():
    # A fixed folder: the paths in the boxes stay the same from run to run.
    root = "/tmp/kadotag-screenshots"
    shutil.rmtree(root, ignore_errors=True)
    try:
        app, bare, clips = (os.path.join(root, d)
                            for d in ("app", "bare", "Videos"))
        for folder in (app, bare, clips):
            os.makedirs(folder)
        for folder in (app, bare):
            shutil.copy2(os.path.join(BUILD, "kadotag-gtk"), folder)
        shutil.copyfile(os.path.join(BUILD, "codec.txt"),
                        os.path.join(app, "codec.txt"))
        shutil.copyfile(os.path.join(DATA, "xvid_64x48.avi"),
                        os.path.join(clips, "beach.avi"))
        shutil.copyfile(os.path.join(DATA, "not_video.avi"),
                        os.path.join(clips, "notes.avi"))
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
    finally:
        shutil.rmtree(root)


if __name__ == "__main__":
    main()
