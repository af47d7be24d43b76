"""Renders the game's icon for the browser: the app icons its manifest names and the favicon.

Usage: render_web_icons.py ICON_SVG OUT_DIR

Writes into OUT_DIR:
- icon-192.png, icon-512.png: the icon as the desktop has it (the night tile, corners clear);
- icon-maskable-512.png: the tile's picture to every edge, for systems that cut icons into
  their own shape (a circle, a squircle) and would otherwise set the tile on white; what
  matters, the present and the moon, lies inside the middle 80 % that every such shape keeps;
- favicon.ico: 16, 32 and 48 px, each a PNG inside the ICO, as every current browser reads it.
"""
import os
import re
import struct
import subprocess
import sys
import tempfile

from pngio import load_rgba, save_rgba

SIZES = (192, 512)
MASKABLE_SIZE = 512
FAVICON_SIZES = (16, 32, 48)
# The tile's square in the icon's own coordinates (Icon.svg: x and y 16 to 240).
TILE = "16 16 224 224"


def render(svg_path, size, out_path):
    with tempfile.TemporaryDirectory() as scratch:
        raw_path = os.path.join(scratch, "raw.png")
        subprocess.run(["rsvg-convert", "--format=png", "--width", str(size), "--height", str(size),
                        "--output", raw_path, svg_path], check=True)
        rgba = load_rgba(raw_path)
    if rgba.shape[:2] != (size, size):
        sys.exit(f"{svg_path} renders at {rgba.shape[1]} x {rgba.shape[0]}, expected {size} x {size}")
    # Re-encoded so that the file holds pixels only, the same bytes on every run.
    save_rgba(out_path, rgba)


def full_bleed(svg_text):
    """The icon cut to its tile: no rounded clip, no rim, the sky to every edge."""
    text = re.sub(r'viewBox="[^"]*"', f'viewBox="{TILE}"', svg_text, count=1)
    text = text.replace(' clip-path="url(#tile)"', "")
    # The light rim is for the tile on dark panels; a mask cuts it off unevenly.
    return re.sub(r'\s*<rect x="17" y="17"[^>]*stroke=[^>]*/>', "", text)


def ico(pngs):
    """An ICO file holding the given PNG files, smallest first."""
    header = struct.pack("<HHH", 0, 1, len(pngs))
    offset = len(header) + 16 * len(pngs)
    entries, images = b"", b""
    for size, data in pngs:
        # A size of 256 is written as 0; these are all smaller.
        entries += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        images += data
        offset += len(data)
    return header + entries + images


def main():
    svg_path, out_dir = sys.argv[1], sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    for size in SIZES:
        render(svg_path, size, os.path.join(out_dir, f"icon-{size}.png"))
    with open(svg_path, encoding="utf-8") as svg:
        bleeding = full_bleed(svg.read())
    with tempfile.TemporaryDirectory() as scratch:
        bleeding_path = os.path.join(scratch, "maskable.svg")
        with open(bleeding_path, "w", encoding="utf-8") as out:
            out.write(bleeding)
        render(bleeding_path, MASKABLE_SIZE, os.path.join(out_dir, f"icon-maskable-{MASKABLE_SIZE}.png"))
        pngs = []
        for size in FAVICON_SIZES:
            path = os.path.join(scratch, f"favicon-{size}.png")
            render(svg_path, size, path)
            with open(path, "rb") as png:
                pngs.append((size, png.read()))
    with open(os.path.join(out_dir, "favicon.ico"), "wb") as out:
        out.write(ico(pngs))


if __name__ == "__main__":
    main()
