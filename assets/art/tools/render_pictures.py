"""Renders the SVG pictures into the game's PNG files.

Usage: render_pictures.py SVG_DIR OUT_DIR
"""
import os
import subprocess
import sys
import tempfile

from pngio import bleed_edges, load_rgba, save_rgba

# Picture name and its size in pixels (width, height), as the game cuts it.
PICTURES = {
    "Hintergrund": (800, 600),
    "Front": (800, 256),
    "Lichter": (800, 100),
    "Schlitten": (384, 32),
    "Geschenk": (20, 20),
    "Eindruck": (32, 16),
    "Zeiger": (32, 32),
    "Ast": (256, 64),
    "Rauch": (128, 32),
    "Ton": (192, 32),
    "Symbole": (144, 24),
    "Lautstaerke": (64, 32),
}


def render(svg_path, png_path):
    subprocess.run(["rsvg-convert", "--format=png", "--output", png_path, svg_path], check=True)


def main():
    svg_dir, out_dir = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as scratch:
        for name, size in PICTURES.items():
            raw_path = os.path.join(scratch, name + ".png")
            render(os.path.join(svg_dir, name + ".svg"), raw_path)
            rgba = load_rgba(raw_path)
            if (rgba.shape[1], rgba.shape[0]) != size:
                sys.exit(f"{name}.svg renders at {rgba.shape[1]} x {rgba.shape[0]}, expected {size[0]} x {size[1]}")
            save_rgba(os.path.join(out_dir, name + ".png"), bleed_edges(rgba))


if __name__ == "__main__":
    main()
