#!/usr/bin/python3
"""The table page in a real browser (headless Chromium), served from loopback as the server
serves it: hostile names are shown as their text and made no element, the font is loaded
from the page's own origin, and the screenshot shows the game's night blue and gold.

browser_test.py PREVIEW_TOOL WORK_DIR [SCREENSHOT_COPY]
"""
import functools
import html
import html.parser
import http.server
import json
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
# Phones: the narrowest in use, and a common one.
PHONE_WIDTHS = [320, 390]

# The page has no script and keeps none; this page of the test's own shows it in frames of
# a phone's width and measures it there, writing what it found into its own body for
# --dump-dom. Per frame: the score cells that take more than one line, the names broken
# inside a word (a line ends between two letters or digits), and how far the page is wider
# than the frame.
MEASURE_PAGE = r"""<!doctype html>
<html><head><meta charset="utf-8"><style>iframe{border:0;height:900px;display:block}</style>
</head><body>
%(frames)s
<script>
function lines(node) {
  const tops = new Set();
  const range = document.createRange();
  for (let i = 0; i < node.length; ++i) {
    range.setStart(node, i);
    range.setEnd(node, i + 1);
    const rect = range.getClientRects()[0];
    if (rect) tops.add(Math.round(rect.top));
  }
  return tops.size;
}
function brokenInWords(node) {
  const text = node.data, range = node.ownerDocument.createRange();
  const broken = [];
  let lastTop = null;
  for (let i = 0; i < text.length; ++i) {
    range.setStart(node, i);
    range.setEnd(node, i + 1);
    const rect = range.getClientRects()[0];
    if (!rect) continue;
    const top = Math.round(rect.top);
    if (lastTop !== null && top > lastTop + 2 && /[\p{L}\p{N}]/u.test(text[i - 1]) &&
        /[\p{L}\p{N}]/u.test(text[i]))
      broken.push(text.slice(0, i) + "|" + text.slice(i));
    lastTop = top;
  }
  return broken;
}
function measure(frame) {
  const doc = frame.contentDocument;
  const text = (cell) => Array.from(cell.childNodes).find((n) => n.nodeType === 3);
  const wrapped = [], broken = [];
  for (const cell of doc.querySelectorAll("td.score")) {
    const node = text(cell);
    if (node && lines(node) > 1) wrapped.push(node.data);
  }
  for (const cell of doc.querySelectorAll("td.name")) {
    const node = text(cell);
    if (node) broken.push(...brokenInWords(node));
  }
  return {width: frame.clientWidth, scores: doc.querySelectorAll("td.score").length,
          wrapped: wrapped, broken: broken,
          overflow: doc.documentElement.scrollWidth - doc.documentElement.clientWidth,
          fonts: doc.fonts.status};
}
window.addEventListener("load", async () => {
  const frames = Array.from(document.querySelectorAll("iframe"));
  for (const frame of frames) await frame.contentDocument.fonts.ready;
  const out = document.createElement("pre");
  out.id = "measured";
  out.textContent = JSON.stringify(frames.map(measure));
  document.body.appendChild(out);
});
</script>
</body></html>
"""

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


def measure_on_phones(url, profile):
    """The page at each phone width, as the measuring page found it."""
    result = subprocess.run(
        ["chromium", "--headless=new", "--no-sandbox", "--use-angle=swiftshader",
         "--enable-unsafe-swiftshader", "--hide-scrollbars", "--no-first-run",
         f"--user-data-dir={profile}", "--window-size=1200,900", "--virtual-time-budget=10000",
         "--dump-dom", url],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=150, check=False)
    dom = result.stdout.decode("utf-8")
    start = dom.find('<pre id="measured">')
    if result.returncode != 0 or start < 0:
        sys.exit(f"chromium did not measure ({result.returncode}):\n"
                 f"{result.stderr.decode(errors='replace')}")
    text = dom[start + len('<pre id="measured">'):dom.index("</pre>", start)]
    return json.loads(html.unescape(text))


def check_phones(measured):
    check([m["width"] for m in measured] == PHONE_WIDTHS, f"frames measured: {measured}")
    for m in measured:
        width = m["width"]
        check(m["scores"] > 100, f"{width} px: only {m['scores']} score cells")
        check(m["fonts"] == "loaded", f"{width} px: the font is {m['fonts']}")
        check(not m["wrapped"], f"{width} px: score cells over more than one line: {m['wrapped']}")
        check(not m["broken"], f"{width} px: names broken inside a word: {m['broken']}")
        check(m["overflow"] <= 0, f"{width} px: the page is {m['overflow']} px wider than the screen")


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
    frames = "\n".join(f'<iframe src="index.html" style="width:{width}px"></iframe>'
                        for width in PHONE_WIDTHS)
    with open(os.path.join(site, "phones.html"), "w", encoding="utf-8") as page:
        page.write(MEASURE_PAGE % {"frames": frames})
    server = serve(site)
    try:
        with tempfile.TemporaryDirectory() as profile:
            screenshot = os.path.join(work, "page.png")
            dom = run_browser(f"http://127.0.0.1:{server.server_address[1]}/", profile, screenshot)
        with tempfile.TemporaryDirectory() as profile:
            measured = measure_on_phones(
                f"http://127.0.0.1:{server.server_address[1]}/phones.html", profile)
    finally:
        server.shutdown()
    check_phones(measured)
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
