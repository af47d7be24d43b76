"""What a screenshot of the game shows, judged as the end-to-end tests of the desktop game
judge it: lit and gold lettering in rectangles, the red paint of the sleds."""
import base64
import io

import numpy
from PIL import Image


def pixels(png_bytes):
    return numpy.asarray(Image.open(io.BytesIO(png_bytes)).convert("RGB")).astype(numpy.int16)


def screenshot(browser):
    return pixels(base64.b64decode(browser.send("Page.captureScreenshot", format="png")["data"]))


def bright_fraction(image, x, y, w, h):
    """The share of light pixels (lettering, snow) in a rectangle, by their luma."""
    part = image[y:y + h, x:x + w]
    luma = 0.2126 * part[..., 0] + 0.7152 * part[..., 1] + 0.0722 * part[..., 2]
    return float((luma > 0.7 * 255).mean())


def gold_count(image, x, y, w, h):
    """How many pixels of a rectangle are gold (the gold lettering)."""
    part = image[y:y + h, x:x + w]
    r, g, b = part[..., 0], part[..., 1], part[..., 2]
    return int(((r > 0.7 * 255) & (g > 0.5 * 255) & (b < 0.5 * 255) & (r - b > 0.3 * 255)).sum())


def gold_fraction(image, x, y, w, h):
    return gold_count(image, x, y, w, h) / float(w * h)


def name_entry_shown(image):
    """The name entry's two gold lines, which no sled covers both of."""
    return gold_fraction(image, 150, 185, 500, 25) > 0.08 and \
        gold_fraction(image, 255, 228, 300, 25) > 0.08


def find_sleds(image):
    """(track, left, right) of each sled wholly in the picture, found by the red paint of its
    body on the five tracks (nothing else in the sky is red), in picture x."""
    sleds = []
    for track in range(5):
        band = image[64 + 40 * track:96 + 40 * track, :, :]
        red = (band[..., 0] > 0.47 * 255) & (band[..., 1] < 0.39 * 255) & \
            (band[..., 2] < 0.35 * 255)
        columns = red.sum(axis=0)
        painted = numpy.flatnonzero(columns > 0)
        if painted.size == 0:
            continue
        # Runs of painted columns, gaps of a few pixels bridged.
        starts = [painted[0]]
        ends = []
        for before, after in zip(painted[:-1], painted[1:]):
            if after - before > 4:
                ends.append(before)
                starts.append(after)
        ends.append(painted[-1])
        for left, right in zip(starts, ends):
            width = right - left + 1
            if 50 <= width <= 70 and left > 1 and right < image.shape[1] - 2 and \
                    columns[left:right + 1].sum() > 150:
                sleds.append((track, int(left), int(right)))
    return sleds
