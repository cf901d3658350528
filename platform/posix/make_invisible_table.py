#!/usr/bin/env python3
"""Writes invisible_table.h, the characters that the Linux programs show
escaped because they show nothing of themselves: what the Unicode data
calls default-ignorable, every format character (Cf), the line and paragraph
separators, and the few blank-looking characters that Unicode files as
letters or symbols.

Usage: make_invisible_table.py [--check] [UNICODE_DATA_FOLDER]
  The folder defaults to /usr/share/unicode (Debian package unicode-data).
  --check: compares the committed table with what the data makes; exits 1
  when they differ, 77 when the data is not installed.
"""
import difflib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = os.path.join(HERE, "invisible_table.h")

# Blanks that Unicode does not count as ignorable or format characters.
BLANK_LOOKING = [
    (0x2800, 0x2800),  # BRAILLE PATTERN BLANK (So)
]
# Line and paragraph separators (Zl, Zp): a terminal shows them as nothing.
CATEGORIES = {"Cf", "Zl", "Zp"}


def code_range(field):
    first, _, last = field.strip().partition("..")
    return int(first, 16), int(last or first, 16)


def ignorable(folder):
    """Default_Ignorable_Code_Point ranges, and the data's version line."""
    path = os.path.join(folder, "DerivedCoreProperties.txt")
    ranges, version = [], ""
    with open(path, encoding="utf-8") as data:
        for line in data:
            if not version and line.startswith("# DerivedCoreProperties-"):
                version = line[len("# DerivedCoreProperties-"):].strip()
                version = version.removesuffix(".txt")
            fields = line.split("#", 1)[0].split(";")
            if len(fields) == 2 and fields[1].strip() == \
                    "Default_Ignorable_Code_Point":
                ranges.append(code_range(fields[0]))
    return ranges, version


def of_categories(folder):
    """Ranges of the characters in CATEGORIES, from UnicodeData.txt; its
    "First>"/"Last>" pairs stand for the ranges between them."""
    ranges, first = [], None
    with open(os.path.join(folder, "UnicodeData.txt"), encoding="utf-8") as data:
        for line in data:
            fields = line.split(";")
            code = int(fields[0], 16)
            if fields[1].endswith(", First>"):
                first = code
                continue
            start = first if fields[1].endswith(", Last>") else code
            first = None
            if fields[2] in CATEGORIES:
                ranges.append((start, code))
    return ranges


def merged(ranges):
    out = []
    for first, last in sorted(ranges):
        if out and first <= out[-1][1] + 1:
            out[-1] = (out[-1][0], max(out[-1][1], last))
        else:
            out.append((first, last))
    return out


def table(folder):
    dicp, version = ignorable(folder)
    ranges = merged(dicp + of_categories(folder) + BLANK_LOOKING)
    lines = [
        "// Made by make_invisible_table.py from the Unicode data "
        f"{version}.",
        "// Characters that show nothing of themselves: sorted, disjoint "
        "ranges.",
        "#pragma once",
        "",
        "namespace kadotag::platform {",
        "",
        "struct CodeRange {",
        "  char32_t first, last;",
        "};",
        "",
        "// clang-format off",
        "inline constexpr CodeRange kInvisibleCharacters[] = {",
    ]
    lines += [f"    {{0x{first:04X}, 0x{last:04X}}}," for first, last in ranges]
    lines += [
        "};",
        "// clang-format on",
        "",
        "}  // namespace kadotag::platform",
    ]
    return "\n".join(lines) + "\n"


def main(args):
    check = "--check" in args
    args = [a for a in args if a != "--check"]
    folder = args[0] if args else "/usr/share/unicode"
    if not all(os.path.exists(os.path.join(folder, name)) for name in
               ("DerivedCoreProperties.txt", "UnicodeData.txt")):
        print(f"make_invisible_table: SKIPPED, no Unicode data in {folder} "
              "(Debian package unicode-data)", file=sys.stderr)
        return 77 if check else 1
    made = table(folder)
    if not check:
        with open(TABLE, "w", encoding="utf-8") as out:
            out.write(made)
        return 0
    with open(TABLE, encoding="utf-8") as committed:
        old = committed.read()
    if old == made:
        return 0
    sys.stderr.writelines(difflib.unified_diff(
        old.splitlines(True), made.splitlines(True), "committed", "made"))
    print(f"make_invisible_table: {TABLE} differs from what the data in "
          f"{folder} makes; run {os.path.basename(__file__)} again",
          file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
