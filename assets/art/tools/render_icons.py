"""Renders the game's icon at the sizes desktops look for, plus the scalable one.

Usage: render_icons.py ICON_SVG OUT_DIR

Writes OUT_DIR/glitzerpost-N.png for each size N and OUT_DIR/glitzerpost.svg;
the install rules give them the application's id in the hicolor theme.
"""
import os
import shutil
import subprocess
import sys
import tempfile

from pngio import load_rgba, save_rgba

SIZES = (48, 64, 128, 256)


def main():
    svg_path, out_dir = sys.argv[1], sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        for size in SIZES:
            raw_path = os.path.join(scratch, f"{size}.png")
            subprocess.run(["rsvg-convert", "--format=png", "--width", str(size), "--height", str(size),
                            "--output", raw_path, svg_path], check=True)
            rgba = load_rgba(raw_path)
            if rgba.shape[:2] != (size, size):
                sys.exit(f"{svg_path} renders at {rgba.shape[1]} x {rgba.shape[0]}, expected {size} x {size}")
            # Re-encoded so that the file holds pixels only, the same bytes on every run.
            save_rgba(os.path.join(out_dir, f"glitzerpost-{size}.png"), rgba)
    shutil.copyfile(svg_path, os.path.join(out_dir, "glitzerpost.svg"))


if __name__ == "__main__":
    main()
