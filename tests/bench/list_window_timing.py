"""The list window of kadotag-gtk filling on one tree, against the first
question of the question-per-file way, rounds in turn so load from
elsewhere falls on all alike. Per kadotag-gtk build: time to the window first
drawn, to the first row (list_timing preloaded), to the list whole (a row for
every file of the tree, each a video file), the longest and the 99th
percentile gap of the main loop while it fills (as timed, and less the time its
thread waited for a CPU, which load from elsewhere causes), CPU time (all
threads', the main thread's), the frames painted meanwhile and peak RSS once
whole, and CPU time once the main thread has gone idle (the tree view goes on
measuring rows after the last has come); the CPU time of `kadotag -n TREE` to its end;
the first question of `kadotag TREE` (its first line) and the first box of
`kadotag-gtk --one-by-one TREE` (mapped). Medians; worst gap: the worst of
all rounds too; per round, the first build's first row less each build's.

Usage (under tests/gtk/session.sh):
  list_window_timing.py TOOLS TREE RUNS NAME=BUILD_DIR...
"""
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

tools, tree, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
builds = [arg.split("=", 1) for arg in sys.argv[4:]]
shim = os.path.abspath(os.path.join(tools, "liblist_timing.so"))
harness = os.path.join(tools, "dialog_startup")
quiet = dict(os.environ, NO_AT_BRIDGE="1")
files = sum(len(names) for _, _, names in os.walk(tree))


def list_window(build):
    with tempfile.TemporaryDirectory() as work:
        report = os.path.join(work, "report")
        env = dict(quiet, LD_PRELOAD=shim, KADOTAG_BENCH_REPORT=report,
                   KADOTAG_BENCH_FILES=str(files),
                   KADOTAG_BENCH_T0=str(time.monotonic_ns()))
        start = time.monotonic()
        p = subprocess.Popen([os.path.join(build, "kadotag-gtk"), tree],
                             env=env, stderr=subprocess.DEVNULL)
        while not os.path.exists(report) or os.path.getsize(report) == 0:
            if p.poll() is not None:
                raise SystemExit(f"kadotag-gtk ended ({p.returncode})")
            if time.monotonic() - start > 600:
                p.kill()
                raise SystemExit(f"{build}: fewer than {files} rows in 600 s")
            time.sleep(0.05)
        time.sleep(0.05)
        with open(f"/proc/{p.pid}/status") as status:
            hwm = next(int(l.split()[1]) for l in status
                       if l.startswith("VmHWM"))
        settled, settled_main = settled_cpu(p.pid)
        p.kill()
        p.wait()
        head, _, long_gaps = open(report).read().partition("\n")
        (first, drawn, whole, rows, worst, p99, _, own_worst, own_p99,
         before_first, cpu, frame, main_cpu, frames) = head.split()
        long_gaps_at.setdefault(build, []).append(long_gaps.split())
        return {"window first drawn ms": float(frame),
                "first row ms": float(first), "first row drawn ms": float(drawn),
                "list whole s": float(whole) / 1e3,
                "CPU by then s": float(cpu) / 1e3,
                "main thread's CPU by then s": float(main_cpu) / 1e3,
                "frames painted while filling": int(frames),
                "rows": int(rows), "worst gap ms": float(worst),
                "p99 gap ms": float(p99),
                "worst gap less CPU wait ms": float(own_worst),
                "p99 gap less CPU wait ms": float(own_p99),
                "gap ended by the first row ms": float(before_first),
                "peak RSS MB": hwm / 1024,
                "CPU once idle s": settled,
                "main thread's CPU once idle s": settled_main}


def thread_cpu(stat):
    with open(stat) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def settled_cpu(pid):
    # Idle: under 20 ms of the main thread's CPU in a second.
    main, last = thread_cpu(f"/proc/{pid}/task/{pid}/stat"), -1.0
    while main - last >= 0.02:
        time.sleep(1)
        main, last = thread_cpu(f"/proc/{pid}/task/{pid}/stat"), main
    return thread_cpu(f"/proc/{pid}/stat"), main


def listed_cpu(build):
    # Every other child has been waited for: the difference is this one's.
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run([os.path.join(build, "kadotag"), "-n", tree],
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return {"kadotag -n CPU s": after.ru_utime - before.ru_utime
            + after.ru_stime - before.ru_stime}


def first_question(build):
    start = time.monotonic()
    p = subprocess.Popen([os.path.join(build, "kadotag"), tree],
                         stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL)
    p.stdout.readline()
    took = (time.monotonic() - start) * 1e3
    p.kill()
    p.wait()
    return {"first question ms": took}


def first_box(build):
    out = subprocess.run([harness, os.path.join(build, "kadotag-gtk"),
                          "--one-by-one", tree], env=quiet,
                         capture_output=True, check=True, timeout=300)
    return {"first box ms": float(out.stdout.split()[0])}


figures = {}
long_gaps_at = {}
loads = [os.getloadavg()[0]]
for i in range(runs):
    for name, build in builds:
        for measure in (list_window, listed_cpu, first_question, first_box):
            for key, value in measure(build).items():
                figures.setdefault((name, key), []).append(value)
    loads.append(os.getloadavg()[0])

# The terminal program's peaks on the same tree, once: memory varies
# little from run to run.
for name, build in builds:
    for label, args, stdin in (("kadotag -n", ["-n"], subprocess.DEVNULL),
                               ("kadotag, every question No", [], None)):
        answers = subprocess.Popen(["yes", "n"], stdout=subprocess.PIPE)
        out = subprocess.run(
            ["/usr/bin/time", "-f", "%M", os.path.join(build, "kadotag")]
            + args + [tree], stdin=stdin or answers.stdout,
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        answers.kill()
        answers.wait()
        kb = int(out.stderr.split()[-1])
        figures[name, f"peak RSS MB, {label}"] = [kb / 1024]

print(f"{tree} ({files} files), {runs} rounds, in turn; medians (worst of "
      f"all rounds); load average {' '.join(f'{l:.1f}' for l in loads)}")
for (name, key), values in figures.items():
    worst = f" ({max(values):.1f})" if "gap" in key else ""
    print(f"  {name:24} {key:38} {statistics.median(values):9.1f}{worst}")
for name, build in builds:
    print(f"  {name}: gaps over 50 ms (ending at ms from the first row), "
          "each round: " + "; ".join(
              f"{len(r)}" + (f" ({' '.join(r[:8])}{' ...' if len(r) > 8 else ''})"
                             if r else "") for r in long_gaps_at[build]))
first_name = builds[0][0]
for name, _ in builds[1:]:
    differences = [a - b for a, b in zip(figures[first_name, "first row ms"],
                                         figures[name, "first row ms"])]
    print(f"  first row, {first_name} less {name}, each round (ms): "
          + " ".join(f"{d:+.1f}" for d in differences)
          + f"; median {statistics.median(differences):+.1f}")
for name, _ in builds:
    for when in "by then", "once idle":
        main = figures[name, f"main thread's CPU {when} s"]
        print(f"  {name:24} main thread's CPU {when}, each round (s): "
              + " ".join(f"{c:.2f}" for c in main)
              + f"; median {statistics.median(main):.2f}")
for when in "by then", "once idle":
    for name, _ in builds:
        ratios = [a / b for a, b in zip(figures[name, f"CPU {when} s"],
                                        figures[name, "kadotag -n CPU s"])]
        print(f"  {name:24} kadotag-gtk CPU {when} / kadotag -n CPU, "
              "each round: " + " ".join(f"{r:.2f}" for r in ratios)
              + f"; median {statistics.median(ratios):.2f}")
for name, _ in builds:
    gtk = statistics.median(figures[name, "peak RSS MB"])
    for label in ("kadotag -n", "kadotag, every question No"):
        print(f"  {name:24} kadotag-gtk / {label} peak RSS: "
              f"{gtk / figures[name, f'peak RSS MB, {label}'][0]:.2f}")
