"""Builds the contact sheet: mock-ups of four screens assembled from the pictures
at their in-game places, every picture on its own, and both fonts' characters.

Usage: contact_sheet.py PICTURE_DIR OUT_PNG
"""
import math
import sys

import numpy as np

from pngio import load_rgba, save_rgba

PALETTE = [(255, 0, 0), (255, 255, 0), (0, 255, 0), (0, 255, 255), (0, 0, 255), (255, 0, 255)]
SMOKE_TINT = (66, 71, 170)
CHIMNEYS = [(128, 459), (263, 450), (382, 485), (514, 451), (619, 455)]
SKY = (0.03, 0.05, 0.16)
FRAME_W, FRAME_H = 800, 600
GAP = 20
LABEL_H = 34


class Canvas:
    """A small stand-in for the game's drawing layer: tint, alpha, scale, rotation, blend."""

    def __init__(self, width, height, fill):
        self.rgb = np.empty((height, width, 3))
        self.rgb[:] = fill

    def draw(self, rgba, x, y, scale=(1.0, 1.0), tint=(255, 255, 255), alpha=1.0,
             additive=False, centred=False, rotation=0.0):
        """Draws a picture as a textured quad: bilinear sampling at pixel centres,
        clamped at the picture's edges, no mipmaps, straight alpha."""
        texture = rgba.astype(np.float64) / 255.0
        tex_h, tex_w = texture.shape[:2]
        handle_x, handle_y = (tex_w / 2, tex_h / 2) if centred else (0.0, 0.0)
        sx, sy = scale
        cos_r, sin_r = math.cos(math.radians(rotation)), math.sin(math.radians(rotation))
        corners = [(ox * sx * cos_r - oy * sy * sin_r, ox * sx * sin_r + oy * sy * cos_r)
                   for ox in (-handle_x, tex_w - handle_x) for oy in (-handle_y, tex_h - handle_y)]
        height, width = self.rgb.shape[:2]
        x0 = max(0, int(math.floor(x + min(c[0] for c in corners))))
        x1 = min(width, int(math.ceil(x + max(c[0] for c in corners))))
        y0 = max(0, int(math.floor(y + min(c[1] for c in corners))))
        y1 = min(height, int(math.ceil(y + max(c[1] for c in corners))))
        if x0 >= x1 or y0 >= y1:
            return
        ys, xs = np.mgrid[y0:y1, x0:x1]
        dx, dy = xs + 0.5 - x, ys + 0.5 - y
        u = (dx * cos_r + dy * sin_r) / sx + handle_x
        v = (-dx * sin_r + dy * cos_r) / sy + handle_y
        inside = (u >= 0) & (u < tex_w) & (v >= 0) & (v < tex_h)
        fu = np.clip(u - 0.5, 0, tex_w - 1)
        fv = np.clip(v - 0.5, 0, tex_h - 1)
        iu, iv = np.minimum(fu.astype(int), tex_w - 2 if tex_w > 1 else 0), np.minimum(fv.astype(int), tex_h - 2 if tex_h > 1 else 0)
        wu, wv = (fu - iu)[:, :, None], (fv - iv)[:, :, None]
        iu1, iv1 = np.minimum(iu + 1, tex_w - 1), np.minimum(iv + 1, tex_h - 1)
        sample = ((texture[iv, iu] * (1 - wu) + texture[iv, iu1] * wu) * (1 - wv)
                  + (texture[iv1, iu] * (1 - wu) + texture[iv1, iu1] * wu) * wv)
        colour = sample[:, :, :3] * (np.array(tint) / 255.0)
        weight = sample[:, :, 3:4] * alpha * inside[:, :, None]
        target = self.rgb[y0:y1, x0:x1]
        if additive:
            target[:] = np.minimum(1.0, target + colour * weight)
        else:
            target[:] = colour * weight + target * (1.0 - weight)

    def place(self, other, left, top):
        h, w = other.rgb.shape[:2]
        self.rgb[top:top + h, left:left + w] = other.rgb

    def to_uint8(self):
        rgba = np.empty(self.rgb.shape[:2] + (4,), dtype=np.uint8)
        rgba[:, :, :3] = np.rint(np.clip(self.rgb, 0, 1) * 255)
        rgba[:, :, 3] = 255
        return rgba


class Font:
    """The bitmap font as the game reads it: cells of width/16, widths in the blue channel."""

    def __init__(self, rgba):
        self.cell = rgba.shape[1] // 16
        self.widths = [int(rgba[code // 16, code % 16, 2]) for code in range(256)]
        self.cells = [rgba[self.cell * (code // 16):self.cell * (code // 16 + 1),
                           self.cell * (code % 16):self.cell * (code % 16 + 1)] for code in range(256)]

    def width(self, text, scale):
        return int(sum(self.widths[ord(ch) % 256] * scale for ch in text))

    def draw(self, canvas, text, x, y, align="left", scale=1.0, tint=(255, 255, 255), alpha=1.0):
        pen = float(x)
        if align == "right":
            pen -= self.width(text, scale)
        elif align == "centre":
            pen -= self.width(text, scale) // 2
        for ch in text:
            code = ord(ch) % 256
            canvas.draw(self.cells[code], pen, y, (scale, scale), tint, alpha)
            pen += self.widths[code] * scale


def load_all(picture_dir):
    names = ["Hintergrund", "Front", "Lichter", "Schlitten", "Geschenk", "Eindruck", "Zeiger",
             "Ast", "Rauch", "Ton", "Lautstaerke", "Symbole", "Schrift-Gold", "Schrift-Silber"]
    return {name: load_rgba(f"{picture_dir}/{name}.png") for name in names}


def cells(rgba, width, height):
    return [rgba[:height, k * width:(k + 1) * width] for k in range(rgba.shape[1] // width)]


def sound_control(canvas, pics):
    icons = cells(pics["Ton"], 32, 32)
    canvas.draw(icons[2], 10, 10, (0.75, 0.75), SMOKE_TINT, 0.8)
    canvas.draw(icons[0], 44, 10, (0.75, 0.75), SMOKE_TINT, 0.8)
    volume = int(0.8 * 64)
    canvas.draw(pics["Lautstaerke"][:, :volume], 78, 10, (0.75, 0.75), SMOKE_TINT, 0.8)
    canvas.draw(pics["Lautstaerke"][:, volume:], 78 + 0.75 * volume, 10, (0.75, 0.75), SMOKE_TINT, 0.3)
    canvas.draw(icons[5], 136, 10, (0.75, 0.75), SMOKE_TINT, 0.8)


def button(canvas, pics, gold, silver, x, y, caption, hovered=False):
    canvas.draw(pics["Ast"], x - 128, y)
    if hovered:
        gold.draw(canvas, caption, x, y + 10, "centre", 0.67)
    else:
        silver.draw(canvas, caption, x, y + 11, "centre", 0.65)


def game_frame(pics, gold, silver):
    canvas = Canvas(FRAME_W, FRAME_H, SKY)
    canvas.draw(pics["Hintergrund"], 0, 0)
    gold.draw(canvas, "Punkte: 1234", 790, 0, "right", 0.5)
    gold.draw(canvas, "Aufträge: 10", 400, 0, "centre", 0.5)
    canvas.draw(pics["Front"], 0, 344)
    smoke = cells(pics["Rauch"], 32, 32)
    for house, (cx, cy) in enumerate(CHIMNEYS):
        for puff in range(14):
            age = (puff * 287 + house * 97) % 4000
            t = age / 4000
            drift = math.sin(puff * 1.7 + house) * 2 * age / 1000
            alpha = 0.2 - 0.2 * math.cos(math.radians(360 * math.sqrt(t)))
            canvas.draw(smoke[(puff + house) % 4], cx + drift, cy - 0.02 * age, (0.2 + t, 0.2 + t),
                        SMOKE_TINT, alpha, centred=True, rotation=(puff * 53 + house * 31) % 360)
    canvas.draw(pics["Eindruck"], 300, 560, centred=True)
    canvas.draw(pics["Eindruck"], 512, 560, alpha=0.5, centred=True)
    sled_cells = cells(pics["Schlitten"], 64, 32)
    gift = pics["Geschenk"]
    # A sled flying right on track 0 with its gift, one flying left on track 2.
    canvas.draw(gift, 150 + 12, 74, tint=PALETTE[3], centred=True)
    canvas.draw(sled_cells[1], 150, 64)
    canvas.draw(gift, 560 + 52, 154, tint=PALETTE[0], centred=True)
    canvas.draw(sled_cells[4], 560 + 64, 144, (-1, 1))
    canvas.draw(sled_cells[2], 300, 184)
    canvas.draw(gift, 420, 330, tint=PALETTE[1], centred=True, rotation=0.1 * 0.12 * 5000)
    gold.draw(canvas, "192", 300, 520, "centre", 0.3)
    for house in range(5):
        canvas.draw(cells(pics["Lichter"], 160, 100)[house], 80 + 120 * house, 449,
                    tint=PALETTE[house if house < 4 else 5], additive=True)
    sound_control(canvas, pics)
    canvas.draw(pics["Zeiger"], 418, 300)
    return canvas


def menu_frame(pics, gold, silver):
    canvas = Canvas(FRAME_W, FRAME_H, SKY)
    canvas.draw(pics["Hintergrund"], 0, 0)
    silver.draw(canvas, "2.00", 790, 580, "right", 0.3)
    for index, caption in enumerate(["Spielen", "Üben", "Bestenliste", "Beenden"]):
        button(canvas, pics, gold, silver, 400, 148 + 80 * index, caption, hovered=index == 2)
    sound_control(canvas, pics)
    canvas.draw(pics["Zeiger"], 452, 330)
    return canvas


def highscore_frame(pics, gold, silver):
    canvas = Canvas(FRAME_W, FRAME_H, SKY)
    canvas.draw(pics["Hintergrund"], 0, 0)
    names = ["Christkind", "Rudolph", "Änne Müller", "Jörg", "Weihnachtsmann", "Grüße", "Yvonne",
             "Quirin", "Zoë", "Björn-Jürgen"]
    for row, name in enumerate(names):
        font = gold if row == 2 else silver
        y = 30 + 40 * (row + 1)
        font.draw(canvas, f"{row + 1}.", 130, y, "left", 0.6)
        font.draw(canvas, name, 200, y, "left", 0.6)
        font.draw(canvas, str(98765 - row * 7531), 670, y, "right", 0.6)
    button(canvas, pics, gold, silver, 200, 520, "Zurück")
    button(canvas, pics, gold, silver, 600, 520, "Online", hovered=True)
    sound_control(canvas, pics)
    canvas.draw(pics["Zeiger"], 640, 540)
    return canvas


def name_entry_frame(pics, gold, silver):
    canvas = Canvas(FRAME_W, FRAME_H, SKY)
    canvas.draw(pics["Hintergrund"], 0, 0)
    gold.draw(canvas, "Punkte: 4711", 790, 0, "right", 0.5)
    gold.draw(canvas, "Aufträge: 0", 400, 0, "centre", 0.5)
    button(canvas, pics, gold, silver, 400, 388, "OK")
    gold.draw(canvas, "Du hast es in die Bestenliste geschaft!", 400, 180, "centre", 0.6)
    gold.draw(canvas, "Gib deinen Namen ein:", 400, 220, "centre", 0.6)
    gold.draw(canvas, "Weiße Weihnacht", 400, 280, "centre", 0.6)
    cursor = int(398 - gold.width("Weiße Weihnacht", 0.6) / 2 + gold.width("Weiße Weihnacht", 0.6))
    canvas.draw(gold.cells[ord("|")], cursor, 275, (0.3, 0.8))
    sound_control(canvas, pics)
    return canvas


def labelled(sheet, silver, text, x, y):
    silver.draw(sheet, text, x, y, "left", 0.4)


def character_rows():
    codes = [code for code in range(32, 127)] + [code for code in range(160, 256)]
    return ["".join(chr(code) for code in codes[i:i + 32]) for i in range(0, len(codes), 32)]


def checker(width, height):
    canvas = Canvas(width, height, (0.32, 0.34, 0.40))
    ys, xs = np.mgrid[0:height, 0:width]
    dark = ((xs // 8 + ys // 8) % 2) == 0
    canvas.rgb[dark] = (0.24, 0.26, 0.31)
    return canvas


def pictures_panel(pics, gold, silver, width):
    panel = Canvas(width, 850, SKY)
    x, y = 20, 10
    labelled(panel, silver, "Front.png, Lichter.png (weiß und getönt), Schlitten.png (2x)", x, y)
    y += 34
    backdrop = checker(800, 256)
    backdrop.draw(pics["Front"], 0, 0)
    panel.place(backdrop, x, y)
    lights = checker(800, 100)
    lights.draw(pics["Lichter"], 0, 0)
    panel.place(lights, x + 820, y)
    tinted = Canvas(800, 100, (0, 0, 0))
    for house, light in enumerate(cells(pics["Lichter"], 160, 100)):
        tinted.draw(light, 160 * house, 0, tint=PALETTE[house], additive=True)
    panel.place(tinted, x + 820, y + 110)
    sled = checker(768, 64)
    for frame, cell in enumerate(cells(pics["Schlitten"], 64, 32)):
        sled.draw(cell, 128 * frame, 0, (2, 2))
    panel.place(sled, x + 820, y + 220)
    y += 276
    labelled(panel, silver, "Ast.png, Geschenk.png (6 Farben, 2x), Eindruck.png, Zeiger.png, Rauch.png, Ton.png, Lautstaerke.png", x, y)
    y += 34
    row = checker(1620, 110)
    row.draw(pics["Ast"], 0, 0)
    for colour_index, colour in enumerate(PALETTE):
        row.draw(pics["Geschenk"], 270 + 44 * colour_index, 4, (2, 2), tint=colour)
    row.draw(pics["Eindruck"], 540, 10, (2, 2))
    row.draw(pics["Zeiger"], 620, 4)
    for k, puff in enumerate(cells(pics["Rauch"], 32, 32)):
        row.draw(puff, 670 + 70 * k, 4, (2, 2))
        row.draw(puff, 670 + 70 * k, 70, tint=SMOKE_TINT)
    for k, icon in enumerate(cells(pics["Ton"], 32, 32)):
        row.draw(icon, 960 + 70 * k, 4, (2, 2))
        row.draw(icon, 960 + 70 * k, 70, (0.75, 0.75), SMOKE_TINT, 0.8)
    row.draw(pics["Lautstaerke"], 1390, 4, (2, 2))
    row.draw(pics["Lautstaerke"], 1390, 74, (0.75, 0.75), SMOKE_TINT, 0.8)
    panel.place(row, x, y)
    y += 130
    labelled(panel, silver, "Symbole.png (Farbhilfe): 2x und in Spielgröße an den Geschenken", x, y)
    y += 34
    tags = checker(1620, 60)
    for colour_index, tag in enumerate(cells(pics["Symbole"], 24, 24)):
        tags.draw(tag, 60 * colour_index, 4, (2, 2))
        tags.draw(pics["Geschenk"], 420 + 60 * colour_index, 44, tint=PALETTE[colour_index], centred=True)
        tags.draw(tag, 420 + 60 * colour_index, 27, centred=True)
    panel.place(tags, x, y)
    y += 80
    labelled(panel, silver, "Schriften bei Maßstab 0.3, 0.5, 0.6 und 0.67", x, y)
    y += 34
    for k, scale in enumerate([0.3, 0.5, 0.6, 0.67]):
        sample = "Punkte: 1234567890  Aufträge: 10  Grüße"
        gold.draw(panel, sample, x, y, "left", scale)
        silver.draw(panel, sample, x + 810, y, "left", scale)
        y += int(64 * scale) + 6
    return panel


def font_panel(font, silver, title, width):
    rows = character_rows()
    panel = Canvas(width, 60 + 48 * len(rows), SKY)
    labelled(panel, silver, title, 20, 10)
    for index, text in enumerate(rows):
        pen = 20.0
        for ch in text:
            font.draw(panel, ch, int(pen), 44 + 48 * index, "left", 0.7)
            pen += 50
    return panel


def main():
    picture_dir, out_path = sys.argv[1], sys.argv[2]
    pics = load_all(picture_dir)
    gold = Font(pics["Schrift-Gold"])
    silver = Font(pics["Schrift-Silber"])
    width = GAP * 3 + FRAME_W * 2
    frames = [("Spiel", game_frame), ("Menü", menu_frame), ("Bestenliste", highscore_frame),
              ("Namenseingabe", name_entry_frame)]
    rendered = [(title, make(pics, gold, silver)) for title, make in frames]
    extra = [pictures_panel(pics, gold, silver, width),
             font_panel(gold, silver, "Schrift-Gold.png", width),
             font_panel(silver, silver, "Schrift-Silber.png", width)]
    height = 2 * (LABEL_H + FRAME_H + GAP) + sum(panel.rgb.shape[0] for panel in extra) + GAP
    sheet = Canvas(width, height, (0.06, 0.07, 0.11))
    for index, (title, frame) in enumerate(rendered):
        left = GAP + (FRAME_W + GAP) * (index % 2)
        top = (LABEL_H + FRAME_H + GAP) * (index // 2)
        labelled(sheet, silver, title, left, top + 2)
        sheet.place(frame, left, top + LABEL_H)
    top = 2 * (LABEL_H + FRAME_H + GAP)
    for panel in extra:
        sheet.place(panel, 0, top)
        top += panel.rgb.shape[0]
    save_rgba(out_path, sheet.to_uint8())


if __name__ == "__main__":
    main()
