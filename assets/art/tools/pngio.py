"""Reading and writing the game's RGBA pictures with straight alpha."""
import numpy as np
from PIL import Image

# The game filters bilinearly; a fully transparent pixel still lends its colour
# to the edge it borders, so transparent pixels next to a shape take that
# shape's colour instead of black (black would leave dark fringes).
BLEED_STEPS = 3


def load_rgba(path):
    """Returns an H x W x 4 uint8 array of the picture at path."""
    with Image.open(path) as picture:
        return np.array(picture.convert("RGBA"))


def bleed_edges(rgba):
    """Gives transparent pixels near opaque ones the average colour of their neighbours."""
    out = rgba.copy()
    known = out[:, :, 3] > 0
    colour = out[:, :, :3].astype(np.float64)
    for _ in range(BLEED_STEPS):
        padded_colour = np.pad(colour * known[:, :, None], ((1, 1), (1, 1), (0, 0)))
        padded_known = np.pad(known.astype(np.float64), 1)
        total = np.zeros_like(colour)
        count = np.zeros(known.shape)
        height, width = known.shape
        for dy in range(3):
            for dx in range(3):
                total += padded_colour[dy:dy + height, dx:dx + width]
                count += padded_known[dy:dy + height, dx:dx + width]
        fresh = (~known) & (count > 0)
        colour[fresh] = total[fresh] / count[fresh][:, None]
        known = known | fresh
    out[:, :, :3] = np.rint(colour).astype(np.uint8)
    return out


def save_rgba(path, rgba):
    """Writes an H x W x 4 uint8 array as an RGBA PNG, byte for byte the same each run."""
    Image.fromarray(np.ascontiguousarray(rgba, dtype=np.uint8), "RGBA").save(
        path, format="PNG", compress_level=9)
