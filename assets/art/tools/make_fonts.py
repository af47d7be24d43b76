"""Renders the gold and the silver bitmap font from the pinned font file.

Picture layout: 16 x 16 cells of CELL x CELL pixels, cell n at
(CELL * (n % 16), CELL * (n // 16)); the glyph of code n is drawn with the
cell's top-left corner at the pen. The advance width of code n sits in the
blue channel of pixel (n % 16, n // 16), inside cell 0, which is never drawn.
"""
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

from pngio import save_rgba

CELL = 64
FONT_SIZE = 42
# Cap tops land near y 16 and the baseline at 45: a caption drawn at scale
# 0.65 with its cell top 11 pixels below a 64-pixel button sits in its middle.
BASELINE = 45
PEN_X = 8
# Extra advance so that outlined letters do not touch at small scales.
LETTER_SPACING = 2
# The most a glyph's outline or shadow may still cover on the cell's border:
# more would show as a cut edge.
BORDER_ALPHA = 12
# Lining, tabular figures keep the score from jittering as it changes.
FEATURES = ["lnum", "tnum"]

PRINTABLE = [code for code in range(256) if 32 <= code <= 126 or code >= 160]
DIGITS = [ord(digit) for digit in "0123456789"]

OUTLINE_RGB = np.array([8, 11, 30], dtype=np.float64)
SHADOW_RGB = np.array([2, 4, 14], dtype=np.float64)

# Colour stops from the top of the capitals to below the baseline.
GRADIENTS = {
    "gold": [(16, (255, 242, 176)), (31, (233, 185, 73)), (46, (168, 111, 18)), (57, (140, 92, 20))],
    "silver": [(16, (255, 255, 255)), (31, (201, 211, 230)), (46, (125, 138, 166)), (57, (104, 116, 144))],
}


def glyph_text(code):
    """The character a cell shows; the no-break space and the soft hyphen get visible stand-ins."""
    if code == 160:
        return " "
    if code == 173:
        return "-"
    return chr(code)


def render_masks(font_path):
    """Coverage masks (float 0..1, CELL x CELL) and advance widths for every code."""
    font = ImageFont.truetype(font_path, FONT_SIZE, layout_engine=ImageFont.Layout.RAQM)
    masks = {}
    widths = {}
    for code in PRINTABLE:
        text = glyph_text(code)
        canvas = Image.new("L", (CELL, CELL), 0)
        ImageDraw.Draw(canvas).text((PEN_X, BASELINE), text, font=font, fill=255,
                                    anchor="ls", features=FEATURES)
        mask = np.array(canvas, dtype=np.float64) / 255.0
        masks[code] = mask
        widths[code] = int(round(font.getlength(text, features=FEATURES))) + LETTER_SPACING
    digit_width = max(widths[code] for code in DIGITS)
    for code in DIGITS:
        widths[code] = digit_width
    return masks, widths


def blurred(mask, grow, blur, offset=(0, 0)):
    image = Image.fromarray(np.rint(mask * 255).astype(np.uint8), "L")
    if grow:
        image = image.filter(ImageFilter.MaxFilter(grow))
    if offset != (0, 0):
        moved = Image.new("L", image.size, 0)
        moved.paste(image, offset)
        image = moved
    image = image.filter(ImageFilter.GaussianBlur(blur))
    return np.array(image, dtype=np.float64) / 255.0


def vertical_gradient(stops):
    ys = np.arange(CELL, dtype=np.float64) + 0.5
    positions = [y for y, _ in stops]
    channels = [np.interp(ys, positions, [rgb[i] for _, rgb in stops]) for i in range(3)]
    column = np.stack(channels, axis=1)
    return np.repeat(column[:, None, :], CELL, axis=1)


def over(top_rgb, top_alpha, bottom_rgb, bottom_alpha):
    """Straight-alpha compositing of one layer over another."""
    alpha = top_alpha + bottom_alpha * (1.0 - top_alpha)
    weight_top = top_alpha[:, :, None]
    weight_bottom = (bottom_alpha * (1.0 - top_alpha))[:, :, None]
    safe = np.where(alpha > 0, alpha, 1.0)[:, :, None]
    rgb = (top_rgb * weight_top + bottom_rgb * weight_bottom) / safe
    rgb = np.where(alpha[:, :, None] > 0, rgb, bottom_rgb)
    return rgb, alpha


def colour_glyph(mask, gradient):
    shadow = 0.55 * blurred(mask, 5, 1.4, offset=(1, 2))
    outline = np.minimum(1.0, 1.15 * blurred(mask, 5, 0.9))
    dark_rgb = np.broadcast_to(OUTLINE_RGB, (CELL, CELL, 3))
    rgb, alpha = over(dark_rgb, 0.92 * outline, np.broadcast_to(SHADOW_RGB, (CELL, CELL, 3)), shadow)
    # A lighter rim on the upper-left edges gives the letters a little shine.
    lit_edge = np.clip(mask - np.roll(np.roll(mask, 1, axis=0), 1, axis=1), 0.0, 1.0)
    fill_rgb = gradient + (255.0 - gradient) * 0.55 * lit_edge[:, :, None]
    return over(fill_rgb, mask, rgb, alpha)


def build_font(masks, widths, stops):
    picture = np.zeros((CELL * 16, CELL * 16, 4), dtype=np.float64)
    picture[:, :, :3] = OUTLINE_RGB
    gradient = vertical_gradient(stops)
    for code, mask in masks.items():
        rgb, alpha = colour_glyph(mask, gradient)
        border = max(alpha[0].max(), alpha[-1].max(), alpha[:, 0].max(), alpha[:, -1].max())
        if border * 255.0 > BORDER_ALPHA:
            sys.exit(f"glyph {code} is cut off at the edge of its cell")
        top, left = CELL * (code // 16), CELL * (code % 16)
        picture[top:top + CELL, left:left + CELL, :3] = rgb
        picture[top:top + CELL, left:left + CELL, 3] = alpha * 255.0
    out = np.rint(picture).clip(0, 255).astype(np.uint8)
    # The width table: opaque pixels, so no loader can drop their blue values.
    out[0:16, 0:16] = (0, 0, 0, 255)
    for code, width in widths.items():
        if not 0 < width < 256:
            sys.exit(f"advance width {width} of code {code} does not fit a byte")
        out[code // 16, code % 16, 2] = width
    return out


def main():
    font_path, out_dir = sys.argv[1], sys.argv[2]
    masks, widths = render_masks(font_path)
    save_rgba(f"{out_dir}/Schrift-Gold.png", build_font(masks, widths, GRADIENTS["gold"]))
    save_rgba(f"{out_dir}/Schrift-Silber.png", build_font(masks, widths, GRADIENTS["silver"]))


if __name__ == "__main__":
    main()
