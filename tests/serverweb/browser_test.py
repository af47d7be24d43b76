#!/usr/bin/python3
"""The table page in a real browser (headless Chromium), served from loopback as the server
serves it: hostile names are shown as their text and made no element, the font is loaded
from the page's own origin, and the screenshot shows the game's night blue and gold.

browser_test.py PREVIEW_TOOL WORK_DIR [SCREENSHOT_COPY]
"""
import functools
import html.parser
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading

from PIL import Image

# As the preview tool's fixture writes them.
HOSTILE_NAMES = [
    "<script>alert(1)</script>",
    "<img src=x onerror=alert(1)>",
    "\"&'",
    "Preis 5\u00ac",
    "\u00c4nne M\u00fcller",
]
# Every element the page itself makes; one made from a name would not be among them.
PAGE_TAGS = {"html", "head", "meta", "title", "style", "body", "div", "header", "p", "h1",
             "main", "section", "h2", "table", "thead", "tr", "th", "tbody", "td", "time",
             "footer", "a"}
WIDTH, HEIGHT = 1024, 900

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


class PageReader(html.parser.HTMLParser):
    """The DOM as Chromium wrote it out: every element with its attributes, and the text of
    each name cell."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.elements = []
        self.names = []
        self._in_name = False

    def handle_starttag(self, tag, attrs):
        self.elements.append((tag, attrs))
        if tag == "td" and ("class", "name") in attrs:
            self._in_name = True
            self.names.append("")

    def handle_endtag(self, tag):
        if tag == "td":
            self._in_name = False

    def handle_data(self, data):
        if self._in_name:
            self.names[-1] += data


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    requests = []

    def log_message(self, format, *args):
        QuietHandler.requests.append((self.path, args[1] if len(args) > 1 else ""))


def serve(directory):
    handler = functools.partial(QuietHandler, directory=directory)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def run_browser(url, profile, screenshot):
    result = subprocess.run(
        ["chromium", "--headless=new", "--no-sandbox", "--use-angle=swiftshader",
         "--enable-unsafe-swiftshader", "--hide-scrollbars", "--no-first-run",
         f"--user-data-dir={profile}", f"--window-size={WIDTH},{HEIGHT}",
         f"--screenshot={screenshot}", "--dump-dom", url],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=150, check=False)
    if result.returncode != 0 or not os.path.exists(screenshot):
        sys.exit(f"chromium failed ({result.returncode}):\n{result.stderr.decode(errors='replace')}")
    return result.stdout.decode("utf-8")


def check_dom(dom):
    reader = PageReader()
    reader.feed(dom)
    for name in HOSTILE_NAMES:
        check(name in reader.names, f"no name cell whose text is {name!r}")
    tags = {tag for tag, _ in reader.elements}
    check(tags <= PAGE_TAGS, f"elements the page does not make: {sorted(tags - PAGE_TAGS)}")
    handlers = [(tag, a) for tag, attrs in reader.elements for a, _ in attrs if a.startswith("on")]
    check(not handlers, f"event handler attributes: {handlers}")
    check(reader.names[:2] == ["Christkind", "Rudolph"], f"first rows: {reader.names[:2]}")


def is_night_blue(pixel):
    r, g, b = pixel[:3]
    return b > r + 15 and b > g + 10 and r < 60 and g < 70 and b < 120


def is_gold(pixel):
    # The middle of the gold gradient (#e9b949), well away from the pale moon and the silver.
    r, g, b = pixel[:3]
    return r > 180 and 120 < g < 215 and b < 110 and r - b > 110


def check_screenshot(path):
    image = Image.open(path).convert("RGB")
    check(image.size == (WIDTH, HEIGHT), f"screenshot is {image.size}")
    for corner in [(3, 3), (WIDTH - 4, 3)]:
        check(is_night_blue(image.getpixel(corner)),
              f"top corner {corner} is {image.getpixel(corner)}, not night blue")
    for corner in [(3, HEIGHT - 4), (WIDTH - 4, HEIGHT - 4)]:
        r, g, b = image.getpixel(corner)
        check(b > r + 20 and b > g, f"bottom corner {corner} is {(r, g, b)}, not a blue of the snow")
    # The heading "Bestenliste", centred in the top of the page.
    heading = image.crop((WIDTH // 4, 40, WIDTH * 3 // 4, 150))
    gold = sum(1 for pixel in heading.getdata() if is_gold(pixel))
    check(gold > 1500, f"only {gold} gold pixels in the heading area")
    # Away from the heading there is no such gold: the rows are silver.
    rows = image.crop((100, 480, 300, 560))
    row_gold = sum(1 for pixel in rows.getdata() if is_gold(pixel))
    check(row_gold < 20, f"{row_gold} gold pixels among the silver rows")


def main():
    preview, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    site = os.path.join(work, "site")
    subprocess.run([preview, site], check=True)
    server = serve(site)
    try:
        with tempfile.TemporaryDirectory() as profile:
            screenshot = os.path.join(work, "page.png")
            dom = run_browser(f"http://127.0.0.1:{server.server_address[1]}/", profile, screenshot)
    finally:
        server.shutdown()
    check_dom(dom)
    check(("/schrift/Vollkorn-Bold.ttf", "200") in QuietHandler.requests,
          f"the font was not loaded from the page's origin: {QuietHandler.requests}")
    check_screenshot(screenshot)
    if len(sys.argv) > 3:
        shutil.copyfile(screenshot, sys.argv[3])
    for failure in failures:
        print("FAILED:", failure)
    print(f"screenshot: {screenshot}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
