"""kadotag-gtk's boxes take no answer from keys typed before they could be
read: a window manager gives each new box the focus, while keys keep coming
as from a user typing elsewhere.

Usage (under tests/gtk/session.sh --wm): early_keys.py BUILD WORK
"""
import os
import shutil
import subprocess
import sys
import threading
import time

BUILD, WORK = (os.path.abspath(p) for p in sys.argv[1:3])
XVID = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data",
                    "xvid_64x48.avi")
QUIET = 0.7  # a pause longer than the boxes wait for


def window(title):
    out = subprocess.run(
        ["xdotool", "search", "--sync", "--onlyvisible", "--name", title],
        capture_output=True, timeout=30).stdout.split()
    return out[0].decode() if out else None


def focused():
    return subprocess.run(["xdotool", "getwindowfocus"], capture_output=True,
                          timeout=30).stdout.decode().strip()


def key(name):
    subprocess.run(["xdotool", "key", name], check=True, timeout=30)


class Typist(threading.Thread):
    """Presses a key every 50 ms into whatever window has the focus."""

    def __init__(self, name):
        super().__init__(daemon=True)
        self.name, self.stop = name, threading.Event()

    def run(self):
        while not self.stop.is_set():
            key(self.name)
            time.sleep(0.05)


def main():
    failures = []

    def check(condition, message):
        print(("ok   " if condition else "FAIL ") + message)
        if not condition:
            failures.append(message)

    w = os.path.join(WORK, "clips")
    os.makedirs(w)
    for name in ("a.avi", "b.avi"):
        shutil.copyfile(XVID, os.path.join(w, name))
    env = dict(os.environ, LANGUAGE="en", LC_ALL="C.UTF-8", NO_AT_BRIDGE="1",
               XDG_CONFIG_HOME=os.path.join(WORK, "config"))

    typist = Typist("y")
    typist.start()  # already typing when the program starts
    program = subprocess.Popen([os.path.join(BUILD, "kadotag-gtk"),
                                "--one-by-one", w],
                               env=env, stdin=subprocess.DEVNULL)
    try:
        first = window(r"Kadotag \(1/2\)")
        check(first is not None, "the first question came up")
        time.sleep(1.5)  # typing on, the box in front of the typist
        check(focused() == first, "the box had the focus while keys came")
        typist.stop.set()
        typist.join()
        check(program.poll() is None
              and sorted(os.listdir(w)) == ["a.avi", "b.avi"],
              f"y typed on did not answer: {sorted(os.listdir(w))}")
        time.sleep(QUIET)
        key("n")  # read, then answered
        second = window(r"Kadotag \(2/2\)")
        check(second is not None, "n after a pause answered the first box")
        time.sleep(QUIET)
        key("c")
        report = window("Report")
        check(report is not None, "c after a pause cancelled")
        time.sleep(QUIET)
        key("Return")
        status = program.wait(timeout=30)
        check(status == 0, f"exit status {status}")
    finally:
        typist.stop.set()
        if program.poll() is None:
            program.kill()
            program.wait()
    check(sorted(os.listdir(w)) == ["a.avi", "b.avi"],
          f"nothing renamed: {sorted(os.listdir(w))}")
    print(f"early keys: {'FAILED' if failures else 'passed'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
