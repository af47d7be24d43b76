#!/usr/bin/python3
"""The game in the browser: the built page served by the real highscore server at /spielen/,
opened in headless Chromium and driven through the DevTools protocol. Its menu, once faded
in, must look like the desktop game's menu (rendered by the real SDL build in Xvfb);
"Spielen" must raise the houses; a wider page keeps the picture 4:3 with night-blue bars,
drawn at the screen's own pixel density; "Online" shows the server's table with another
player's rows, and the server stores what the page sent. Prints the bytes the page loaded
before its first frame and the time from navigation to that frame (measured, not judged).

web_test.py WEB_DIR DESKTOP_GAME SERVER ONLINE_PLAYER
    (run under xvfb-run, from the source directory)
"""
import base64
import io
import os
import subprocess
import sys
import tempfile
import time

import numpy
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "server"))
from server_processes import Server, free_port, track  # noqa: E402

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


# Another player's list, as that player's game posts it: names with umlauts.
OTHERS = [("90000", "Bärbel"), ("70", "Knecht Jörg"), ("3", "Schneeflöckchen")]


def post_other_player(player, port):
    made = int(time.time()) - 7200
    arguments = [player, "post", "127.0.0.1", str(port), str(made)]
    for score, name in OTHERS:
        arguments += [score, name]
    rows = subprocess.run(arguments, stdout=subprocess.PIPE, check=True, timeout=60,
                          text=True).stdout
    seen = [line.split("\t")[1:] for line in rows.splitlines() if line.startswith("row\t")]
    check(seen == [list(entry) for entry in OTHERS],
          f"the other player read another table: {seen}")


def gold_fraction(image, x, y, w, h):
    """The share of gold pixels (the gold lettering) in a rectangle."""
    part = image[y:y + h, x:x + w]
    r, g, b = part[..., 0], part[..., 1], part[..., 2]
    return float(((r > 0.7 * 255) & (g > 0.5 * 255) & (b < 0.5 * 255) & (r - b > 0.3 * 255)).mean())


def table_rows(image, count, what):
    """Rows 1 to count of the highscore table show gold lettering, the row after them
    nothing: a table with no entry just made, which the game draws all in gold."""
    for row in range(count):
        gold = gold_fraction(image, 130, 70 + 40 * row, 540, 30)
        check(gold > 0.02, f"{what}: row {row + 1} is not a gold row ({gold:.4f})")
    lit = bright_fraction(image, 130, 70 + 40 * count, 540, 30)
    check(lit < 0.005, f"{what}: a row {count + 1} shows ({lit:.3f})")


def main():
    web_dir, game, server_binary, player = sys.argv[1:5]
    reference = desktop_menu(game)

    profile = tempfile.mkdtemp(prefix="glitzerpost-web-")
    port = free_port()
    server = Server(server_binary, os.path.join(profile, "scores.sqlite"), port,
                    os.path.join(profile, "server.log"), "--threads", "2",
                    "--web-game", web_dir).start()
    post_other_player(player, port)
    browser = Browser(profile, WIDTH, HEIGHT)
    track(browser.process)
    try:
        browser.send("Page.enable")
        browser.send("Runtime.enable")
        browser.send("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT,
                     deviceScaleFactor=1, mobile=False)
        navigated = time.monotonic()
        browser.send("Page.navigate", url=f"http://127.0.0.1:{port}/spielen/")
        first = browser.wait_for("window.glitzerFirstFrame", 120)
        if not first:
            errors = [e["params"] for e in browser.events
                      if e["method"] in ("Runtime.exceptionThrown", "Runtime.consoleAPICalled")]
            sys.exit(f"no first frame within 120 s; the page said: {errors[:5]}")
        seen = time.monotonic()
        before_first = browser.evaluate(
            "performance.getEntriesByType('resource')"
            ".filter(function(e) { return e.startTime <= window.glitzerFirstFrame.millis; })"
            ".map(function(e) { return [e.name.split('/').pop(), e.transferSize]; })")
        print(f"first frame {first['millis']:.0f} ms after navigation (page clock; "
              f"{1000 * (seen - navigated):.0f} ms until the test saw it)")
        print(f"bytes before the first frame: {first['bytes']} as the page counts them, the "
              f"page itself and: " + ", ".join(f"{name} {size}" for name, size in before_first))
        check(not any(name.endswith((".ogg", ".wav")) for name, _ in before_first),
              f"a sound is loaded before the first frame: {before_first}")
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
        # (the browser gets its turn meanwhile), posts the game's request to the server the
        # page came from, and the game goes on, showing the server's table.
        time.sleep(FADE_SECONDS)
        click(browser, 400, 340)
        time.sleep(2.0)
        click(browser, 600, 552)
        time.sleep(1.0)
        frames = browser.evaluate("Module.frames")
        time.sleep(1.5)
        check(browser.evaluate("Module.frames") > frames, "no frames after \"Online\"")
        mouse(browser, "mouseMoved", 400, 300)
        time.sleep(0.3)
        table_rows(screenshot(browser), len(OTHERS), "the online table")
        said = [arg.get("value", "") for e in browser.events
                if e["method"] == "Runtime.consoleAPICalled" for arg in e["params"]["args"]]
        requests = [text[len("Sent request: "):] for text in said
                    if text.startswith("Sent request: ")]
        check(len(requests) == 1 and requests[0].startswith("game=xmq"),
              f"\"Sent request: \" lines on the console: {requests}")
        check(" POST /xmq/highscore.php entries 0 stored 0 refused 0 status 200" in server.log(),
              "the server did not log the page's request:\n" + server.log()[-2000:])
    finally:
        browser.close()
        status = server.terminate()
        check(status == 0, f"the server stopped with status {status}")
    if failures:
        sys.exit(f"{len(failures)} failure(s)")
    print("web test passed")


if __name__ == "__main__":
    main()
