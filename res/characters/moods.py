#!/usr/bin/env python3
"""Writes a character's patterns from its one life script.

    res/characters/moods.py res/characters/TAG [--check]

The program saves the pattern that is current at close as the user's choice, and ChangePattern
makes its pattern the choice. A character whose moods follow one another by themselves therefore
changes mood by jumps inside one pattern and carries its whole life in every pattern; its
patterns differ only in their name and in the mood they start in. TAG/life.kqs holds that life
once, with lines that name the patterns to write, in the order of their moods:

    ;@ entry v19                    the variable that tells the life which mood to start in
    ;@ pattern idle.kqs ごろごろ     mood 1: written to idle.kqs, named ごろごろ
    ;@ pattern nap.kqs おひるね      mood 2 ...

Each pattern file gets a note that it is written from life.kqs, its Name, a Let of the entry
variable to its mood number, and the life. With --check nothing is written: the exit status is 1
and the stale files are named when a file differs from what would be written.
"""
import os
import re
import sys

DIRECTIVE = re.compile(r"^;@\s+(\S+)\s*(.*)$")


def patterns_of(folder):
    """The pattern files and their text, in the order life.kqs names them."""
    with open(os.path.join(folder, "life.kqs"), encoding="utf-8") as f:
        lines = f.read().splitlines()
    entry, moods, life = None, [], []
    for number, line in enumerate(lines, 1):
        match = DIRECTIVE.match(line)
        if not match:
            life.append(line)
            continue
        kind, rest = match.group(1), match.group(2).split()
        if kind == "entry" and len(rest) == 1 and re.fullmatch(r"v\d{1,2}", rest[0]):
            entry = rest[0]
        elif kind == "pattern" and len(rest) == 2:
            moods.append((rest[0], rest[1]))
        else:
            sys.exit(f"{folder}/life.kqs:{number}: expected ';@ entry vNN' or ';@ pattern FILE NAME'")
    if entry is None or not moods:
        sys.exit(f"{folder}/life.kqs: names no entry variable or no pattern")
    tag = os.path.basename(os.path.normpath(folder))
    for mood, (file_name, name) in enumerate(moods, 1):
        text = [
            f"; Written by res/characters/moods.py from life.kqs; change that file and run",
            f";     res/characters/moods.py res/characters/{tag}",
            f'Name "{name}"',
            f"    Let {entry}, {mood:<15}; the mood it starts in",
        ] + life
        yield file_name, "\n".join(text) + "\n"


def main():
    args = [a for a in sys.argv[1:] if a != "--check"]
    check = len(args) + 1 < len(sys.argv)
    if len(args) != 1:
        sys.exit(__doc__.strip().splitlines()[2].strip())
    folder = args[0]
    stale = []
    for file_name, text in patterns_of(folder):
        path = os.path.join(folder, file_name)
        if check:
            try:
                with open(path, encoding="utf-8") as f:
                    if f.read() != text:
                        stale.append(path)
            except OSError:
                stale.append(path)
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            print(path)
    if stale:
        print("not as life.kqs writes them:", *stale, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
