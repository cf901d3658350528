"""End-to-end tests of kadotag-gtk: its real dialogs, read and answered over
the accessibility bus, and the names left on disk.

Each case runs the terminal program on the same files first: the GTK program
must end with the same exit status and leave the same names, and the boxes
the case doesn't spell out must show what the terminal showed.

Usage (under tests/gtk/session.sh): dialogs.py BUILD WORK
"""
import os
import shutil
import subprocess
import sys

import pilot

BUILD, WORK = (os.path.abspath(p) for p in sys.argv[1:3])
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
XVID = os.path.join(DATA, "xvid_64x48.avi")
NOT_VIDEO = os.path.join(DATA, "not_video.avi")
XVID_TAG = "(64x48 XviD MPEG-4)"

# The texts of a Japanese locale, which are the Windows program's own.
JA = {"LC_ALL": "ja_JP.UTF-8", "LANGUAGE": ""}
YES, NO, CANCEL, OK = "はい(Y)", "いいえ(N)", "キャンセル(C)", "OK(O)"
QUESTION_BUTTONS = [YES, NO, CANCEL]
# A file of no kind it reads: the program reads several kinds of video file.
OPEN_WARNING = "\n\nファイルを開くことが出来ません。\n動画ファイルではない可能性があります。"
RENAME_WARNING = "\n\nリネームが出来ませんでした。"
MISSING = "\n\nそのようなファイルやディレクトリはありません"


def proposal(path, new_name):
    return (f"{path}\n\n画面サイズ：64 x 48 ／ Codec：XVID (XviD MPEG-4)\n\n"
            f"{new_name}\n\n上記のファイル名に、リネームしますか？")


def question(n, count, path, new_name):
    return {"caption": f"Kadotag ({n}/{count})", "icon": "質問",
            "text": proposal(path, new_name), "buttons": QUESTION_BUTTONS,
            "default": NO}


def ok_box(caption, icon, text):
    return {"caption": caption, "icon": icon, "text": text,
            "buttons": [OK], "default": OK}


# A box the terminal program showed alike: its icon, caption and text; the
# window's title adds title_end.
def as_terminal(icon, title_end=""):
    return {"icon": icon, "terminal": True, "buttons": [OK], "default": OK,
            "title_end": title_end}


# Where the caption doesn't name the program, the window's title does.
NAMED = " — Kadotag"
WARNING = "警告" + NAMED
REPORT = ok_box("報告" + NAMED, "警告", "処理を中止しました。")


def files(folder):
    """Every name below folder, relative, as bytes, sorted."""
    found = []
    for root, dirs, names in os.walk(os.fsencode(folder)):
        for name in dirs + names:
            found.append(os.path.relpath(os.path.join(root, name),
                                         os.fsencode(folder)))
    return sorted(found)


def copy(source, folder, name):
    os.makedirs(folder, exist_ok=True)
    shutil.copyfile(source, os.path.join(os.fsencode(folder), name))


def four_clips(w):
    for name in ("a", "b", "c", "d"):
        copy(XVID, w, f"{name}.avi".encode())


def warnings_fixture(w):
    copy(NOT_VIDEO, w, b"notes.avi")
    copy(XVID, w, b"x.avi")
    os.makedirs(os.path.join(w, f"x{XVID_TAG}.avi"))


LONG_NAME = "clip_" * 40 + "end"
# A path near the system's limit: folders of 200 bytes, 4,033 bytes in all
# below a work folder of about 40 bytes.
DEEP = "/".join(["d" * 199 + str(i % 10) for i in range(19)])


def long_name_fixture(w):
    copy(XVID, w, f"{LONG_NAME}.avi".encode())


def deep_fixture(w):
    folder = os.path.join(w, DEEP)
    os.makedirs(folder)
    copy(XVID, folder, b"x" * (4033 - len(w) - len(DEEP) - 6) + b".avi")


def markup_fixture(w):
    copy(XVID, w, b"m<b>&amp;\xff.avi")


# A TAB and a tag character (U+E0041), which would show as blank space and
# as nothing.
def hidden_fixture(w):
    copy(XVID, w, b"t\tx\xf3\xa0\x81\x81.avi")


# A batch that renamed a.avi, recorded in the journal in w's own state
# folder, which the undo cases name.
def renamed_fixture(w):
    state = w + "-state"
    shutil.rmtree(state, ignore_errors=True)
    copy(XVID, w, b"a.avi")
    subprocess.run([os.path.join(BUILD, "kadotag"), "a.avi"], input=b"y\n",
                   capture_output=True, cwd=w, timeout=60, check=True,
                   env=environment({"XDG_STATE_HOME": state}))


def undo_question(w, new_name, old_name):
    return {"caption": "Kadotag - 元に戻す (1/1)", "icon": "質問",
            "text": f"{w}/{new_name}\n\n{old_name}\n\n上記のファイル名に、戻しますか？",
            "buttons": QUESTION_BUTTONS, "default": NO}


# name, fixture(w), arguments (w is the case's folder), answers (how,
# button or key), the terminal's input, boxes expected, names left in w;
# app: the program's folder ("app", or "bare" without a codec table); env:
# what the run's environment changes.
CASES = [
    dict(name="about", args=[], answers=[("click", OK)], stdin="",
         boxes=[as_terminal("情報")]),
    dict(name="codec table missing", app="bare", fixture=four_clips,
         args=["{w}"], answers=[("key", "Return")], stdin="",
         boxes=[as_terminal("エラー", NAMED)],
         left=[b"a.avi", b"b.avi", b"c.avi", b"d.avi"]),
    dict(name="Yes by click, No by Return, Cancel by Escape, report",
         fixture=four_clips, args=["{w}"], stdin="y\n\nc\n",
         answers=[("click", YES), ("key", "Return"), ("key", "Escape"),
                  ("key", "Return")],
         boxes=[question(1, 4, "{w}/a.avi", f"a{XVID_TAG}.avi"),
                question(2, 4, "{w}/b.avi", f"b{XVID_TAG}.avi"),
                question(3, 4, "{w}/c.avi", f"c{XVID_TAG}.avi"), REPORT],
         left=[f"a{XVID_TAG}.avi".encode(), b"b.avi", b"c.avi", b"d.avi"]),
    dict(name="the keys y, n and c", fixture=four_clips, args=["{w}"],
         stdin="y\nn\nc\n",
         answers=[("key", "y"), ("key", "n"), ("key", "c"), ("click", OK)],
         boxes=[question(1, 4, "{w}/a.avi", f"a{XVID_TAG}.avi"),
                question(2, 4, "{w}/b.avi", f"b{XVID_TAG}.avi"),
                question(3, 4, "{w}/c.avi", f"c{XVID_TAG}.avi"), REPORT],
         left=[f"a{XVID_TAG}.avi".encode(), b"b.avi", b"c.avi", b"d.avi"]),
    dict(name="closing the window: Cancel, and OK after the report",
         fixture=four_clips, args=["{w}"], stdin="c\n",
         answers=[("close", None), ("close", None)],
         boxes=[question(1, 4, "{w}/a.avi", f"a{XVID_TAG}.avi"), REPORT],
         left=[b"a.avi", b"b.avi", b"c.avi", b"d.avi"]),
    dict(name="both warnings", fixture=warnings_fixture, args=["{w}"],
         stdin="y\n",
         answers=[("key", "Return"), ("click", YES), ("click", OK)],
         boxes=[ok_box(WARNING, "警告", "{w}/notes.avi" + OPEN_WARNING),
                question(2, 2, "{w}/x.avi", f"x{XVID_TAG}.avi"),
                # The system's reason, second.
                ok_box(WARNING, "警告", "{w}/x.avi" + RENAME_WARNING
                       + "\nファイルが存在します")],
         left=[b"notes.avi", b"x.avi", f"x{XVID_TAG}.avi".encode()]),
    dict(name="a path that names nothing, before the questions",
         fixture=four_clips, args=["{w}/gone.avi", "{w}/a.avi"], stdin="y\n",
         answers=[("click", OK), ("key", "y")],
         boxes=[ok_box(WARNING, "警告", "{w}/gone.avi" + MISSING),
                question(1, 1, "{w}/a.avi", f"a{XVID_TAG}.avi")],
         left=[f"a{XVID_TAG}.avi".encode(), b"b.avi", b"c.avi", b"d.avi"]),
    dict(name="markup characters and a byte that is no UTF-8",
         fixture=markup_fixture, args=["{w}"], stdin="y\n",
         answers=[("key", "y")],
         boxes=[question(1, 1, "{w}/m<b>&amp;\\xFF.avi",
                         f"m<b>&amp;\\xFF{XVID_TAG}.avi")],
         left=[b"m<b>&amp;\xff" + XVID_TAG.encode() + b".avi"]),
    dict(name="a TAB and an invisible character", fixture=hidden_fixture,
         args=["{w}"], stdin="n\n", answers=[("key", "n")],
         boxes=[question(1, 1, "{w}/t\\tx\\U000E0041.avi",
                         f"t\\tx\\U000E0041{XVID_TAG}.avi")],
         left=[b"t\tx\xf3\xa0\x81\x81.avi"]),
    # A name without blanks is broken within, not a box wider than the
    # screen (1280 px).
    dict(name="a long name wraps", fixture=long_name_fixture, args=["{w}"],
         stdin="\n", answers=[("key", "Return")], max_width=900,
         boxes=[question(1, 1, f"{{w}}/{LONG_NAME}.avi",
                         f"{LONG_NAME}{XVID_TAG}.avi")],
         left=[f"{LONG_NAME}.avi".encode()]),
    dict(name="undo", fixture=renamed_fixture, args=["--undo"], stdin="y\n",
         env={"XDG_STATE_HOME": os.path.join(WORK, "undo-state")},
         answers=[("click", YES)],
         boxes=[undo_question("{w}", f"a{XVID_TAG}.avi", "a.avi")],
         left=[b"a.avi"]),
    # A text taller than the screen scrolls: the box and its buttons stay on
    # the screen (1280 x 1024), and Yes still renames.
    dict(name="a path of 4,033 bytes", fixture=deep_fixture, args=["{w}"],
         stdin="y\n", answers=[("click", YES)], on_screen=True,
         boxes=[question(1, 1, "{w}/" + DEEP + "/{x}.avi",
                         "{x}" + XVID_TAG + ".avi")]),
]

# Without a display: one line on standard error, status 2, no crash.
NO_DISPLAY = [
    ("DISPLAY unset", {"DISPLAY": None, "WAYLAND_DISPLAY": None}),
    ("DISPLAY names no server", {"DISPLAY": ":64999", "WAYLAND_DISPLAY": None}),
]


def environment(changes):
    env = pilot.program_env(JA)
    env["XDG_CONFIG_HOME"] = os.path.join(WORK, "config")  # no user's table
    for key, value in changes.items():
        if value is None:
            env.pop(key, None)
        else:
            env[key] = value
    return env


def install(folder, with_table):
    os.makedirs(folder, exist_ok=True)
    for program in ("kadotag", "kadotag-gtk"):
        shutil.copy2(os.path.join(BUILD, program), folder)
    # The catalogues beside the programs, where they look for their texts.
    shutil.copytree(os.path.join(BUILD, "locale"),
                    os.path.join(folder, "locale"))
    if with_table:
        shutil.copyfile(os.path.join(BUILD, "codec.txt"),
                        os.path.join(folder, "codec.txt"))


def terminal_box(stdout):
    """The one OK box of a terminal run: ([icon] caption, text)."""
    text = stdout.decode()
    head, _, rest = text.partition("\n")
    assert rest.endswith("\n\n"), f"terminal output {text!r}"
    return head, rest[:-2]


TERMINAL_TAGS = {"情報": "[information]", "エラー": "[error]",
                 "警告": "[warning]", "質問": "[question]"}


def run_case(case, check):
    w = os.path.join(WORK, case["name"].replace(" ", "-").replace(",", ""))
    app = os.path.join(WORK, case.get("app", "app"))
    fill = {"w": w, "x": "x" * (4033 - len(w) - len(DEEP) - 6)}
    args = [a.format(**fill) for a in case["args"]]
    env = environment(case.get("env", {}))

    def fresh():
        shutil.rmtree(w, ignore_errors=True)
        os.makedirs(w)
        if "fixture" in case:
            case["fixture"](w)

    fresh()
    terminal = subprocess.run(
        [os.path.join(app, "kadotag")] + args, input=case["stdin"].encode(),
        capture_output=True, env=env, cwd=w, timeout=60)
    terminal_left = files(w)

    for attempt in (1, 2):
        fresh()
        # The boxes, one question per file, as the Windows program asks.
        run = pilot.Run([os.path.join(app, "kadotag-gtk"), "--one-by-one"]
                        + args, env=env, cwd=w)
        try:
            shown = []
            for how, what in case["answers"]:
                box = run.next_box()
                if box is None:
                    break
                shown.append(box)
                if how == "click":
                    box.click(what)
                elif how == "close":
                    box.close()
                else:
                    box.key(what)
            extra = run.next_box()
            if extra is not None:
                shown.append(extra)
                run.kill()
        except TimeoutError:
            if attempt == 2:
                raise
            print(f"  retrying [{case['name']}], no box came: {run.stderr()!r}")
            continue
        # A display connection failed now and then under heavy load: the
        # program ends at once, with no box and a failure.
        if shown or not case["boxes"] or run.exit_code == 0 or attempt == 2:
            break
        print(f"  retrying [{case['name']}], status {run.exit_code}: "
              f"{run.stderr()!r}")

    expected = case["boxes"]
    check(len(shown) == len(expected),
          f"{len(shown)} boxes, expected {len(expected)}: {shown}")
    for n, (box, want) in enumerate(zip(shown, expected), 1):
        if want.get("terminal"):
            head, text = terminal_box(terminal.stdout)
            # The usage line names the program that shows it.
            text = text.replace("\nkadotag ", "\nkadotag-gtk ")
            want = dict(want, caption=head.split(" ", 1)[1] + want["title_end"],
                        text=text)
            check(head.startswith(TERMINAL_TAGS[want["icon"]] + " "),
                  f"terminal box {head!r}")
        else:
            want = dict(want, caption=want["caption"].format(**fill),
                        text=want["text"].format(**fill))
        check(box.caption == want["caption"] == box.title,
              f"box {n} caption {box.caption!r}, title {box.title!r}, "
              f"expected {want['caption']!r}")
        check(box.text == want["text"],
              f"box {n} text {box.text!r}, expected {want['text']!r}")
        check(box.icons == [want["icon"]], f"box {n} icons {box.icons}")
        check(box.buttons == want["buttons"], f"box {n} buttons {box.buttons}")
        check(box.default == want["default"] == box.focused,
              f"box {n} default {box.default!r}, focused {box.focused!r}")
        # Every box: centred on the screen (1280 x 1024), above other
        # windows, named "Kadotag" for the taskbar, with the program's icon.
        check(abs(box.centre[0] - 640) <= 2 and abs(box.centre[1] - 512) <= 2,
              f"box {n} centred at {box.centre}")
        check(box.above and box.in_taskbar,
              f"box {n} above {box.above}, in the taskbar {box.in_taskbar}")
        check(box.wm_class == ("kadotag-gtk", "Kadotag"),
              f"box {n} WM_CLASS {box.wm_class}")
        check(box.icon_size == (32, 32), f"box {n} icon {box.icon_size}")
        if "max_width" in case:
            check(box.width <= case["max_width"], f"box {n} width {box.width}")
        if case.get("on_screen"):
            for what, (x, y, width, height) in [("box", box.extents)] + list(
                    zip(box.buttons, box.button_extents)):
                check(x >= 0 and y >= 0 and x + width <= 1280
                      and y + height <= 1024, f"box {n}: {what} at "
                      f"{(x, y, width, height)}, off the screen")
    check(run.exit_code == terminal.returncode,
          f"exit status {run.exit_code}, the terminal program's "
          f"{terminal.returncode}; stderr {run.stderr()!r}")
    left = files(w)
    check(left == terminal_left,
          f"left {left}, the terminal program left {terminal_left}")
    if "left" in case:
        check(left == sorted(case["left"]), f"left {left}")


def run_no_display(changes, check):
    env = environment(changes)
    result = subprocess.run(
        [os.path.join(WORK, "app", "kadotag-gtk")], env=env,
        capture_output=True, timeout=60)
    lines = result.stderr.decode(errors="replace").splitlines()
    check(result.returncode == 2, f"exit status {result.returncode}")
    check(len(lines) == 1 and lines[0].startswith("kadotag-gtk: "),
          f"stderr {result.stderr!r}")


def run_display_lost(check):
    """The X server ends while a question waits: one line on standard error
    says why, status 2, and nothing is renamed."""
    w = os.path.join(WORK, "display-lost")
    os.makedirs(w)
    copy(XVID, w, b"a.avi")
    read, write = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write), "-screen", "0", "800x600x24",
         "-nolisten", "tcp"], pass_fds=[write], stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as displayfd:
        display = ":" + displayfd.readline().strip()
    env = environment({"DISPLAY": display, "NO_AT_BRIDGE": "1"})
    program = subprocess.Popen(
        [os.path.join(WORK, "app", "kadotag-gtk"), "--one-by-one", w],
        env=env,
        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
        stderr=subprocess.PIPE)
    try:
        shown = subprocess.run(
            ["xdotool", "search", "--sync", "--name", r"Kadotag \(1/1\)"],
            env=env, capture_output=True, timeout=30).returncode == 0
        check(shown, "no question came up")
    finally:
        server.kill()
        server.wait()
    _, stderr = program.communicate(timeout=30)
    lines = stderr.decode(errors="replace").splitlines()
    check(program.returncode == 2, f"exit status {program.returncode}")
    check(lines == [f"kadotag-gtk: 画面 {display} との接続が切れました"],
          f"stderr {stderr!r}")
    check(files(w) == [b"a.avi"], f"left {files(w)}")


def run_help(check):
    """kadotag-gtk's help names its chooser, its about box, --one-by-one and
    the missing display."""
    result = subprocess.run(
        [os.path.join(WORK, "app", "kadotag-gtk"), "--help"],
        env=environment({"LANGUAGE": "en", "LC_ALL": "C.UTF-8"}),
        capture_output=True, timeout=60)
    text = result.stdout.decode()
    check(result.returncode == 0, f"exit status {result.returncode}")
    check("\nWith no argument, asks for files and folders in a file chooser\n"
          "(with --one-by-one, shows the about box).\n" in text
          and "\n      --one-by-one  a question box for each file" in text
          and "\n  2  usage error, missing or unreadable codec table, or no "
          "display\n" in text, f"help {text!r}")


def main():
    install(os.path.join(WORK, "app"), with_table=True)
    install(os.path.join(WORK, "bare"), with_table=False)
    os.makedirs(os.path.join(WORK, "config"), exist_ok=True)
    pilot.start_accessibility_bus()
    tests = [(c["name"], lambda check, c=c: run_case(c, check))
             for c in CASES]
    tests += [(f"no display: {name}",
               lambda check, changes=changes: run_no_display(changes, check))
              for name, changes in NO_DISPLAY]
    tests += [("the display goes away during a question", run_display_lost),
              ("help", run_help)]
    return pilot.run_cases(tests, "kadotag-gtk dialogs")


if __name__ == "__main__":
    sys.exit(main())
