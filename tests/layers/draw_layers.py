#!/usr/bin/env python3
"""Draws the folders and the folders each uses, top layer first, from the build's list of the
libraries' direct uses (layers-direct.txt, written by tests/CMakeLists.txt from the same
glitzer_layer libraries the `layers` test checks), and keeps the picture in a Markdown page
between two marker lines.

    draw_layers.py LAYERS_DIRECT                 prints the picture
    draw_layers.py LAYERS_DIRECT --check PAGE    fails, with the difference, when the page's
                                                 picture is not the one drawn now
    draw_layers.py LAYERS_DIRECT --write PAGE    puts the picture drawn now into the page

LAYERS_DIRECT has a line per library: its folder, then the folders of the libraries it links
itself. A folder's layer is one above the highest layer it uses; a folder that uses none is
layer 0.
"""
import difflib
import shlex
import sys

BEGIN = "<!-- layers picture: begin (tests/layers/draw_layers.py draws it; do not edit by hand) -->"
END = "<!-- layers picture: end -->"


def read_uses(path):
    uses = {}
    with open(path, encoding="utf-8") as file:
        for line in file:
            words = line.split()
            if not words:
                continue
            folder, used = words[0], words[1:]
            uses.setdefault(folder, set()).update(u for u in used if u != folder)
    for folder, used in uses.items():
        unknown = used - uses.keys()
        if unknown:
            raise SystemExit(f"{path}: {folder} uses {' '.join(sorted(unknown))}, which no line names")
    return uses


def layers_of(uses):
    layer = {}

    def of(folder, path):
        if folder in path:
            raise SystemExit("the folders use each other in a circle: " + " -> ".join(path + [folder]))
        if folder not in layer:
            layer[folder] = 1 + max((of(u, path + [folder]) for u in uses[folder]), default=-1)
        return layer[folder]

    for folder in uses:
        of(folder, [])
    return layer


def draw(uses):
    layer = layers_of(uses)
    order = lambda folder: (-layer[folder], folder)
    width = max(len(folder) for folder in uses)
    lines = []
    for number in range(max(layer.values()), -1, -1):
        for index, folder in enumerate(sorted((f for f in uses if layer[f] == number), key=order)):
            used = " ".join(sorted(uses[folder], key=order)) or "-"
            label = str(number) if index == 0 else ""
            lines.append(f"{label:>5}  {folder:<{width}}  {used}".rstrip())
    return ["```text", f"layer  {'folder':<{width}}  uses", *lines, "```"]


def split_page(path):
    with open(path, encoding="utf-8") as file:
        text = file.read().split("\n")
    if text.count(BEGIN) != 1 or text.count(END) != 1 or text.index(BEGIN) > text.index(END):
        raise SystemExit(f"{path}: wants one line\n  {BEGIN}\nand after it one line\n  {END}")
    begin, end = text.index(BEGIN), text.index(END)
    return text[: begin + 1], text[begin + 1 : end], text[end:]


def main(argv):
    if len(argv) not in (2, 4) or (len(argv) == 4 and argv[2] not in ("--check", "--write")):
        raise SystemExit(__doc__)
    picture = draw(read_uses(argv[1]))
    if len(argv) == 2:
        print("\n".join(picture))
        return 0
    page = argv[3]
    before, kept, after = split_page(page)
    if argv[2] == "--write":
        with open(page, "w", encoding="utf-8") as file:
            file.write("\n".join(before + picture + after))
        return 0
    if kept == picture:
        print(f"{page}: the layers picture is the one the build's libraries draw")
        return 0
    # The whole page on both sides, so that the line numbers are the page's.
    diff = difflib.unified_diff(before + kept + after, before + picture + after, page,
                                "drawn now", lineterm="")
    sys.stdout.writelines(line + "\n" for line in diff)
    command = " ".join(shlex.quote(a) for a in ["python3", argv[0], argv[1], "--write", page])
    print(f"\n{page}: the layers picture is out of date. Draw it anew with\n  {command}")
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
