#!/usr/bin/python3
"""The game in the browser: the built page served from loopback, opened in headless
Chromium and driven through the DevTools protocol. Its menu, once faded in, must look like
the desktop game's menu (rendered by the real SDL build in Xvfb); "Spielen" must raise the
houses; a wider page keeps the picture 4:3 with night-blue bars, drawn at the screen's own
pixel density. Prints the bytes the page loaded before its first frame and the time from
navigation to that frame (measured, not judged).

web_test.py WEB_DIR DESKTOP_GAME     (run under xvfb-run, from the source directory)
"""
import base64
import functools
import http.server
import io
import os
import subprocess
import sys
import tempfile
import threading
import time

import numpy
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser  # noqa: E402

WIDTH, HEIGHT = 800, 600
# Where the game's own pointer is put in both pictures, away from the buttons.
POINTER = (700, 540)
# The menu fades in over 1500 ms.
FADE_SECONDS = 3.0

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message, flush=True)


class Handler(http.server.SimpleHTTPRequestHandler):
    """Serves the page as a plain static server does, and keeps what it sent."""
    sent = []
    posts = []

    def log_message(self, format, *args):
        pass

    def end_headers(self):
        # No stale copy of an earlier build.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def do_POST(self):
        """The highscore server's exchange, as the game's page reaches it on its own origin."""
        body = self.rfile.read(int(self.headers.get("content-length", "0")))
        Handler.posts.append((self.path, body.decode("latin-1")))
        reply = b"Glitzerpost Highscore:\n"
        self.send_response(200)
        self.send_header("content-type", "text/plain")
        self.send_header("content-length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def copyfile(self, source, destination):
        data = source.read()
        Handler.sent.append((self.path, len(data), time.monotonic()))
        destination.write(data)


def serve(directory):
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(Handler, directory=directory))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def pixels(png_bytes):
    return numpy.asarray(Image.open(io.BytesIO(png_bytes)).convert("RGB")).astype(numpy.int16)


def bright_fraction(image, x, y, w, h):
    """The share of light pixels (lettering, snow) in a rectangle, by their luma."""
    part = image[y:y + h, x:x + w]
    luma = 0.2126 * part[..., 0] + 0.7152 * part[..., 1] + 0.0722 * part[..., 2]
    return float((luma > 0.7 * 255).mean())


def desktop_menu(game):
    """The desktop game's menu in an 800 by 600 X window, faded in, with the pointer put."""
    process = subprocess.Popen([game], env=dict(os.environ, SDL_AUDIODRIVER="dummy"),
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        window = ""
        deadline = time.monotonic() + 30
        while not window:
            if process.poll() is not None or time.monotonic() > deadline:
                sys.exit("the desktop game showed no window: " +
                         process.stderr.read().decode(errors="replace"))
            window = subprocess.run(
                ["xdotool", "search", "--onlyvisible", "--name", "^Glitzerpost$"],
                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout.split()
            window = window[0] if window else ""
            time.sleep(0.05)
        subprocess.run(["xdotool", "mousemove", "--window", window, str(POINTER[0]),
                        str(POINTER[1])], check=True)
        time.sleep(FADE_SECONDS)
        xwd = subprocess.run(["xwd", "-id", window, "-silent"], stdout=subprocess.PIPE,
                             check=True).stdout
        png = subprocess.run(["/usr/bin/convert", "xwd:-", "png:-"], input=xwd,
                             stdout=subprocess.PIPE, check=True).stdout
        return pixels(png)
    finally:
        process.terminate()
        process.wait()


def screenshot(browser):
    return pixels(base64.b64decode(browser.send("Page.captureScreenshot", format="png")["data"]))


def mouse(browser, kind, x, y, **more):
    browser.send("Input.dispatchMouseEvent", type=kind, x=x, y=y, **more)


def click(browser, x, y):
    mouse(browser, "mouseMoved", x, y)
    mouse(browser, "mousePressed", x, y, button="left", buttons=1, clickCount=1)
    mouse(browser, "mouseReleased", x, y, button="left", buttons=0, clickCount=1)


def is_night_blue(pixel):
    r, g, b = (int(c) for c in pixel[:3])
    return b > r + 10 and b > g + 8 and r < 40 and b < 80


def main():
    web_dir, game = sys.argv[1], sys.argv[2]
    reference = desktop_menu(game)

    server = serve(web_dir)
    profile = tempfile.mkdtemp(prefix="glitzerpost-web-")
    browser = Browser(profile, WIDTH, HEIGHT)
    try:
        browser.send("Page.enable")
        browser.send("Runtime.enable")
        browser.send("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT,
                     deviceScaleFactor=1, mobile=False)
        navigated = time.monotonic()
        browser.send("Page.navigate", url=f"http://127.0.0.1:{server.server_port}/")
        first = browser.wait_for("window.glitzerFirstFrame", 120)
        if not first:
            errors = [e["params"] for e in browser.events
                      if e["method"] in ("Runtime.exceptionThrown", "Runtime.consoleAPICalled")]
            sys.exit(f"no first frame within 120 s; the page said: {errors[:5]}")
        seen = time.monotonic()
        before_first = [(path, size) for path, size, at in Handler.sent if at <= seen]
        print(f"first frame {first['millis']:.0f} ms after navigation (page clock; "
              f"{1000 * (seen - navigated):.0f} ms until the test saw it)")
        print(f"bytes before the first frame: {first['bytes']} as the page counts them; "
              f"served: " + ", ".join(f"{path} {size}" for path, size in before_first))
        check(not any("sound/" in path for path, _ in before_first),
              "the music is loaded before the first frame")

        # The menu, faded in, as the desktop shows it.
        mouse(browser, "mouseMoved", *POINTER)
        time.sleep(FADE_SECONDS)
        menu = screenshot(browser)
        check(menu.shape == reference.shape, f"screenshot {menu.shape}, desktop {reference.shape}")
        if menu.shape == reference.shape:
            difference = numpy.abs(menu - reference).max(axis=2)
            clearly = float((difference > 40).mean())
            mean = float(difference.mean())
            print(f"menu against the desktop's: mean difference {mean:.2f}, "
                  f"{100 * clearly:.2f} % of pixels clearly different")
            check(mean < 4 and clearly < 0.01,
                  f"the menu differs from the desktop's (mean {mean:.2f}, clearly {clearly:.4f})")
            Image.fromarray(menu.astype(numpy.uint8)).save(os.path.join(profile, "menu.png"))
        for top in (148, 228, 308, 388):
            check(bright_fraction(menu, 272, top, 256, 64) > 0.02,
                  f"no caption on the button at y {top}")

        # "Spielen": the houses rise in 1500 ms, with snow where the menu showed the sky.
        click(browser, 400, 180)
        # The frame reads where the pointer is when it reads the click: it moves on later.
        time.sleep(0.3)
        mouse(browser, "mouseMoved", 770, 20)
        time.sleep(2.0)
        houses = screenshot(browser)
        snow, menu_snow = bright_fraction(houses, 0, 565, 800, 35), bright_fraction(menu, 0, 565, 800, 35)
        check(snow > 0.6 and menu_snow < 0.3,
              f"no snow at the bottom once the game started ({snow:.2f}; the menu had {menu_snow:.2f})")
        changed = float((numpy.abs(houses - menu).max(axis=2)[440:560] > 31).mean())
        check(changed > 0.4, f"the houses do not stand: {changed:.2f} of y 440..560 changed")

        # A wider page on a high-density screen: the picture stays 4:3 in the middle, between
        # night-blue bars, and the canvas has a pixel for each of the screen's.
        browser.send("Emulation.setDeviceMetricsOverride", width=1000, height=600,
                     deviceScaleFactor=2, mobile=False)
        time.sleep(0.5)
        store = browser.evaluate("[document.getElementById('canvas').width, "
                                 "document.getElementById('canvas').height]")
        check(store == [2000, 1200], f"the canvas has {store} pixels on a 1000 by 600 page at 2x")
        wide = screenshot(browser)
        check(wide.shape[:2] == (1200, 2000), f"the wide screenshot is {wide.shape}")
        if wide.shape[:2] == (1200, 2000):
            for x in (20, 180, 1820, 1980):
                check(is_night_blue(wide[600, x]), f"no night-blue bar at x {x}: {wide[600, x]}")
            # The moon (700..757, 66..125 in the picture) where the scaled picture has it.
            check(bright_fraction(wide, 200 + 2 * 700, 2 * 66, 2 * 57, 2 * 59) > 0.5,
                  "the picture is not between the bars")
        check(browser.evaluate("getComputedStyle(document.getElementById('canvas')).cursor")
              == "none", "the system's pointer shows over the canvas")
        browser.send("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT,
                     deviceScaleFactor=1, mobile=False)

        # The highscore file, saved where the game's save lands, is in the browser's storage
        # after a reload, in the game's working directory again.
        saved = list(range(40, 90))
        browser.evaluate(f"FS.writeFile('/spielstand/highscore.dat', new Uint8Array({saved}))")
        time.sleep(1.0)
        browser.send("Page.reload")
        check(browser.wait_for("window.glitzerFirstFrame", 120), "no first frame after the reload")
        loaded = browser.evaluate("Array.from(FS.readFile('/highscore.dat'))")
        check(loaded == saved, f"the highscore file after a reload: {loaded}")

        # "Bestenliste", then "Online": the exchange runs inside a frame, blocking the loop
        # (the browser gets its turn meanwhile), posts the game's request to the page's own
        # origin, and the game goes on.
        time.sleep(FADE_SECONDS)
        click(browser, 400, 340)
        time.sleep(2.0)
        click(browser, 600, 552)
        time.sleep(1.0)
        frames = browser.evaluate("Module.frames")
        time.sleep(1.0)
        check(browser.evaluate("Module.frames") > frames, "no frames after \"Online\"")
        said = [arg.get("value", "") for e in browser.events
                if e["method"] == "Runtime.consoleAPICalled" for arg in e["params"]["args"]]
        requests = [text[len("Sent request: "):] for text in said
                    if text.startswith("Sent request: ")]
        check(len(requests) == 1, f"\"Sent request: \" lines on the console: {requests}")
        check(Handler.posts == [("/xmq/highscore.php", requests[0] if requests else None)],
              f"the page's origin was sent {Handler.posts}, not the request the game printed")
    finally:
        browser.close()
        server.shutdown()
    if failures:
        sys.exit(f"{len(failures)} failure(s)")
    print("web test passed")


if __name__ == "__main__":
    main()
