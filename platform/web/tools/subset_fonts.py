#!/usr/bin/python3
"""Cuts the UI's faces down to the characters the game shows, for the web build's download.

The game's texts are the string literals of its sources and the strings of its assets; numbers
and names are made of printable ASCII, which is always kept. The build fails when a shown
character is missing from a face, naming the text it is in: a glyph the page cannot draw would
otherwise show as a blank on the phone and nowhere else.

    subset_fonts.py --out DIR --root REPO FONT...
"""
import argparse
import json
import pathlib
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

# Folders whose sources can put text on the screen (not tests, tools or benchmarks).
SOURCE_DIRS = ["app", "camera", "engine", "feedback", "framework", "gamecycle", "input", "level",
               "ropes", "services", "ui", "utils", "platform"]
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
ESCAPE = re.compile(r"\\(u[0-9a-fA-F]{4}|U[0-9a-fA-F]{8}|x[0-9a-fA-F]{1,2}|[0-7]{1,3}|.)")


def unescape(literal):
    def one(m):
        e = m.group(1)
        if e[0] in "uU":
            return chr(int(e[1:], 16))
        return " "  # \n, \t, \", octal and hex bytes: nothing a face has to draw
    return ESCAPE.sub(one, literal)


def json_strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from json_strings(v)
    elif isinstance(value, list):
        for v in value:
            yield from json_strings(v)


def shown_texts(root):
    """(text, where) for every text the game may show."""
    for folder in SOURCE_DIRS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h"):
                continue
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                for m in LITERAL.finditer(line):
                    yield unescape(m.group(1)), f"{path.relative_to(root)}:{number}"
    for path in sorted((root / "assets").rglob("*.json")):
        try:
            data = json.loads(path.read_text(encoding="utf-8"))
        except ValueError as e:
            sys.exit(f"subset_fonts: {path}: not valid JSON ({e})")
        for text in json_strings(data):
            yield text, str(path.relative_to(root))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True, type=pathlib.Path)
    parser.add_argument("--root", required=True, type=pathlib.Path)
    parser.add_argument("fonts", nargs="+", type=pathlib.Path)
    args = parser.parse_args()

    needed = {chr(c): "printable ASCII" for c in range(0x20, 0x7F)}
    for text, where in shown_texts(args.root):
        for ch in text:
            if ch.isprintable() and ch not in needed:
                needed[ch] = f"{where}: {text!r}"
    codepoints = sorted(ord(c) for c in needed)

    args.out.mkdir(parents=True, exist_ok=True)
    missing = []
    for font_path in args.fonts:
        cmap = TTFont(font_path).getBestCmap()
        missing += [f"{font_path.name} has no U+{ord(c):04X} {c!r}, shown by {where}"
                    for c, where in needed.items() if ord(c) not in cmap]
        options = subset.Options()
        options.hinting = False  # the renderer rasterises without hints
        options.name_IDs = ["*"]  # the face's names and licence travel with it
        options.notdef_outline = True
        options.drop_tables += ["FFTM"]  # a font editor's timestamps
        font = TTFont(font_path)
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=codepoints)
        subsetter.subset(font)
        font.save(args.out / font_path.name)
    if missing:
        sys.exit("subset_fonts: a text the game shows has a character its face lacks:\n  " +
                 "\n  ".join(missing))


if __name__ == "__main__":
    main()
