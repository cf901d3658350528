"""Runs dialog_startup on kadotag-gtk and on the minimal GTK 3 program in
turn, so load from elsewhere falls on both alike, and prints the medians and
the ratios of kadotag-gtk to the minimal program. The minimal program shows
the caption and text of kadotag-gtk's box, as the terminal program prints
them: the same glyphs and fonts to load.

Usage (under tests/gtk/session.sh): dialog_startup.py TOOLS BUILD CLIP RUNS
"""
import os
import statistics
import subprocess
import sys

tools, build, clip, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
harness = os.path.join(tools, "dialog_startup")
minimal = os.path.join(tools, "minimal_dialog")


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


about = terminal_box()
question = terminal_box(clip)
pairs = [
    ("about box", [os.path.join(build, "kadotag-gtk")], [minimal, *about]),
    ("question on one file", [os.path.join(build, "kadotag-gtk"), clip],
     [minimal, *question]),
]

figures = {}
for i in range(runs + 1):
    for label, program, floor in pairs:
        for who, argv in (("kadotag-gtk", program), ("minimal", floor)):
            out = subprocess.run([harness] + argv, capture_output=True,
                                 check=True, timeout=120).stdout.split()
            if i > 0:  # the first round starts the buses and fills the caches
                figures.setdefault((label, who), []).append(
                    [float(x) for x in out])

print(f"{runs} runs each, alternating; medians, and the least wall time")
print(f"{'box':22} {'program':12} {'wall to mapped':>15} {'least':>9} "
      f"{'CPU by then':>12} {'RSS, box up':>12}")
medians = {}
least = {}
for (label, who), rows in figures.items():
    medians[label, who] = [statistics.median(column) for column in zip(*rows)]
    least[label, who] = min(row[0] for row in rows)
    wall, cpu, rss = medians[label, who]
    print(f"{label:22} {who:12} {wall:12.1f} ms {least[label, who]:6.1f} ms "
          f"{cpu:9.1f} ms {rss / 1024:9.1f} MB")
for label, _, _ in pairs:
    r = [a / b for a, b in zip(medians[label, "kadotag-gtk"],
                               medians[label, "minimal"])]
    r_least = least[label, "kadotag-gtk"] / least[label, "minimal"]
    print(f"{label}: kadotag-gtk / minimal: wall {r[0]:.2f} (least "
          f"{r_least:.2f}), CPU {r[1]:.2f}, RSS {r[2]:.2f}")
