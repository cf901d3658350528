"""Runs dialog_startup on kadotag-gtk and on the minimal GTK 3 programs in
turn, so load from elsewhere falls on all alike, and prints the medians and
the ratios of kadotag-gtk to the minimal program. For a box the minimal
program shows the caption and text of kadotag-gtk's box, as the terminal
program prints them: the same glyphs and fonts to load; for the list
window it shows one window with a tree view. It runs twice: as it comes,
and with GDK_GL=disable, which kadotag-gtk sets for itself.

Usage (under tests/gtk/session.sh): dialog_startup.py TOOLS BUILD CLIP RUNS
"""
import os
import statistics
import subprocess
import sys

tools, build, clip, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
harness = os.path.join(tools, "dialog_startup")
minimal = os.path.join(tools, "minimal_dialog")
minimal_tree_view = os.path.join(tools, "minimal_tree_view")
plain = {k: v for k, v in os.environ.items() if k != "GDK_GL"}
no_gl = dict(plain, GDK_GL="disable")


def terminal_box(*args):
    """Caption and text of the terminal program's first box."""
    out = subprocess.run([os.path.join(build, "kadotag")] + list(args),
                         input=b"\n", capture_output=True, timeout=60).stdout
    head, _, rest = out.decode().partition("\n")
    caption = head.split(" ", 1)[1]
    text = rest.rstrip("\n")
    if args:  # a question: its prompt line follows the text
        text = text.rsplit("\n", 1)[0]
    return caption, text


# The floor of each: the minimal program's arguments, or None for the
# minimal tree view.
boxes = [("about box", [], terminal_box()),
         ("question on one file", ["--one-by-one", clip], terminal_box(clip)),
         ("list window, one file", [clip], None)]
programs = ("kadotag-gtk", "minimal", "minimal, GDK_GL=disable")

figures = {}
for i in range(runs + 1):
    for label, args, box in boxes:
        for who in programs:
            floor = [minimal_tree_view] if box is None else [minimal, *box]
            argv = ([os.path.join(build, "kadotag-gtk")] + args
                    if who == "kadotag-gtk" else floor)
            env = no_gl if who.endswith("disable") else plain
            out = subprocess.run([harness] + argv, env=env, capture_output=True,
                                 check=True, timeout=120).stdout.split()
            if i > 0:  # the first round starts the buses and fills the caches
                figures.setdefault((label, who), []).append(
                    [float(x) for x in out])

print(f"{runs} runs each, alternating; medians, and the least wall time")
print(f"{'box':21} {'program':24} {'wall to mapped':>14} {'least':>9} "
      f"{'CPU by then':>11} {'RSS, box up':>11}")
medians = {}
for (label, who), rows in figures.items():
    wall, cpu, rss = (statistics.median(column) for column in zip(*rows))
    least = min(row[0] for row in rows)
    medians[label, who] = (wall, least, cpu, rss)
    print(f"{label:21} {who:24} {wall:11.1f} ms {least:6.1f} ms "
          f"{cpu:8.1f} ms {rss / 1024:8.1f} MB")
for label, _, _ in boxes:
    for floor in programs[1:]:
        r = [a / b for a, b in zip(medians[label, "kadotag-gtk"],
                                   medians[label, floor])]
        print(f"{label}, kadotag-gtk / {floor}: wall {r[0]:.2f} "
              f"(least {r[1]:.2f}), CPU {r[2]:.2f}, RSS {r[3]:.2f}")
