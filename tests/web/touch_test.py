#!/usr/bin/python3
"""The game in the browser on a phone, as Chromium's touch emulation gives it: a page of
844 by 390 CSS pixels (a phone held sideways) that has only a finger. A two-finger pinch on
the menu presses one button; "Zurück", a control of the page shown once it has seen a touch,
leads out of a game as Escape does; a practice game is played by taps alone and left by
that control; the game draws no arrow where a finger was; a scored game played by taps to
its end brings the name entry, whose line opens the on-screen keyboard when tapped and stays
in sight above it; held upright, the page asks for the device to be turned while the game
runs on, and offers fullscreen.

touch_test.py WEB_DIR SERVER      (from the source directory)
"""
import os
import shutil
import sys
import tempfile
import time

import numpy
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser  # noqa: E402
from page_input import mouse, phone_text, press_enter  # noqa: E402
from picture import bright_fraction, find_sleds, gold_count, name_entry_shown  # noqa: E402
from picture import screenshot as page_screenshot  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "server"))
from server_processes import Failures, Server, free_port, track  # noqa: E402

WIDTH, HEIGHT = 844, 390
FADE_SECONDS = 3.0
failures = Failures()
check = failures.check


class Phone:
    """The page on a phone: the picture's place on it, fingers, and what it shows."""

    def __init__(self, browser):
        self.browser = browser
        self.fit(WIDTH, HEIGHT)

    def fit(self, width, height):
        self.width, self.height = width, height
        self.scale = min(width / 800, height / 600)
        self.left = (width - 800 * self.scale) / 2
        self.top = (height - 600 * self.scale) / 2
        self.browser.send("Emulation.setDeviceMetricsOverride", width=width, height=height,
                          deviceScaleFactor=1, mobile=True)

    def on_page(self, x, y):
        """A point of the picture on the page."""
        return self.left + x * self.scale, self.top + y * self.scale

    def touch(self, kind, points):
        self.browser.send("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def finger(self, x, y, finger=1):
        page_x, page_y = self.on_page(x, y)
        return {"x": page_x, "y": page_y, "id": finger}

    def tap(self, x, y):
        """A tap on a point of the picture."""
        self.touch("touchStart", [self.finger(x, y)])
        self.touch("touchEnd", [])

    def tap_element(self, element):
        middle = self.browser.evaluate(
            f"(function(r) {{ return [r.left + r.width / 2, r.top + r.height / 2]; }})"
            f"({element}.getBoundingClientRect())")
        if not middle:
            return
        x, y = middle
        self.touch("touchStart", [{"x": x, "y": y, "id": 1}])
        self.touch("touchEnd", [])

    def picture(self):
        """The picture, as 800 by 600, cut from a screenshot of the page."""
        page = page_screenshot(self.browser)
        box = (round(self.left), round(self.top), round(self.left + 800 * self.scale),
               round(self.top + 600 * self.scale))
        cut = Image.fromarray(page.astype(numpy.uint8)).crop(box).resize((800, 600))
        return numpy.asarray(cut).astype(numpy.int16)

    def menu_shown(self):
        image = self.picture()
        return all(bright_fraction(image, 272, top, 256, 64) > 0.02 for top in (148, 228, 308, 388))


BACK = "document.getElementById('zurueck')"
FULLSCREEN = "document.getElementById('vollbild')"
TURN = "document.getElementById('drehen')"
FIELD = "document.getElementById('eingabe')"


def shown(browser, element):
    """The element shows and is on top where it is."""
    return browser.evaluate(
        f"(function(e) {{ var r = e.getBoundingClientRect(); return getComputedStyle(e).display "
        f"!= 'none' && r.width > 0 && e.contains(document.elementFromPoint(r.left + r.width / 2, "
        f"r.top + r.height / 2)); }})({element})")


def displayed(browser, element):
    return browser.evaluate(f"getComputedStyle({element}).display != 'none'")


def effects(browser, name):
    return browser.evaluate(f"glitzerAudio.effectsPlayed('{name}')")


def pinch(phone, first, second):
    """Two fingers, as a pinch puts them down: the second while the first is down; they
    move apart and are lifted."""
    phone.touch("touchStart", [phone.finger(*first, 1)])
    time.sleep(0.05)
    phone.touch("touchStart", [phone.finger(*first, 1), phone.finger(*second, 2)])
    time.sleep(0.05)
    phone.touch("touchMove", [phone.finger(first[0], first[1] - 10, 1),
                              phone.finger(second[0], second[1] + 10, 2)])
    time.sleep(0.05)
    phone.touch("touchEnd", [])
    time.sleep(2.5)


def pinch_on_the_menu(phone):
    """A pinch whose second finger lands on "Beenden" presses nothing: begun beside the
    buttons, the menu stays; begun on "Spielen", the game starts. It never ends."""
    pinch(phone, (400, 120), (400, 420))
    ended = phone.browser.evaluate("window.glitzerEnded")
    check(ended is None, f"a pinch beside the buttons ended the game (status {ended})")
    check(phone.menu_shown(), "the menu went after a pinch beside its buttons")
    pinch(phone, (400, 180), (400, 420))
    ended = phone.browser.evaluate("window.glitzerEnded")
    check(ended is None, f"a pinch from \"Spielen\" ended the game (status {ended})")
    check(shown(phone.browser, BACK), "no \"Zurück\" in the game a pinch started")


def back_to_the_menu(phone, what):
    """"Zurück" leads back to the menu, and goes once the menu shows."""
    check(shown(phone.browser, BACK), f"{what}: no \"Zurück\" to tap")
    phone.tap_element(BACK)
    time.sleep(2.5)
    check(phone.menu_shown(), f"{what}: \"Zurück\" did not lead back to the menu")
    check(not displayed(phone.browser, BACK), f"{what}: \"Zurück\" still shows on the menu")
    check(phone.browser.evaluate("window.glitzerEnded") is None, f"{what}: the game ended")


def no_arrow_after_a_touch(phone):
    """The game draws its arrow where the mouse is, not where a finger was."""
    spot = (700, 540)
    region = lambda image: image[520:580, 690:750]  # noqa: E731
    mouse(phone.browser, "mouseMoved", *phone.on_page(*spot))
    time.sleep(0.3)
    with_arrow = region(phone.picture())
    mouse(phone.browser, "mouseMoved", *phone.on_page(100, 540))
    time.sleep(0.3)
    without = region(phone.picture())
    phone.tap(*spot)
    time.sleep(0.3)
    after_tap = region(phone.picture())
    drawn = float(numpy.abs(with_arrow - without).max(axis=2).mean())
    left = float(numpy.abs(after_tap - without).max(axis=2).mean())
    print(f"the arrow's mark on its spot: {drawn:.1f} with the mouse, {left:.1f} after a tap")
    check(drawn > 5, f"the arrow drawn for the mouse is not seen ({drawn:.1f})")
    check(left < drawn / 4, f"an arrow is drawn where the finger was ({left:.1f})")


def tap_sleds(phone, taps):
    """Taps sleds found in the picture, each at its middle; the drops heard. A sled tapped
    once is not tapped again: it has let its gift go, or it had its chance."""
    before = effects(phone.browser, "Abwurf.wav")
    tapped = 0
    last_tap = {}  # track: when it was tapped; a sled leaves the sky within seconds
    deadline = time.monotonic() + 90
    while tapped < taps and time.monotonic() < deadline:
        now = time.monotonic()
        sleds = [s for s in find_sleds(phone.picture()) if now - last_tap.get(s[0], -99) > 8]
        if not sleds:
            time.sleep(0.2)
            continue
        track_number, left, right = sleds[0]
        phone.tap((left + right) / 2, 80 + 40 * track_number)
        last_tap[track_number] = now
        tapped += 1
        time.sleep(0.25)
    return tapped, effects(phone.browser, "Abwurf.wav") - before


def practice_by_taps(phone):
    """"Üben" tapped; sleds tapped drop their gifts; "Zurück" leads back."""
    phone.tap(400, 260)
    time.sleep(2.5)
    tapped, dropped = tap_sleds(phone, 12)
    print(f"practice on the phone: {dropped} gifts dropped by {tapped} taps at sleds")
    check(tapped >= 12, f"only {tapped} sleds found to tap in 90 s")
    check(dropped >= tapped * 0.6, f"{tapped} taps at sleds dropped only {dropped} gifts")
    back_to_the_menu(phone, "practice")


def sweep(phone):
    """Taps along the five tracks, each in a frame of its own."""
    for x in range(40, 800, 100):
        for track_number in range(5):
            phone.tap(x, 80 + 40 * track_number)
            time.sleep(0.03)


def play_to_the_name_entry(phone):
    phone.tap(400, 180)
    time.sleep(2.5)
    for sweeps in range(1, 151):
        sweep(phone)
        if name_entry_shown(phone.picture()):
            return sweeps
    return None


def name_line_opens_the_keyboard(phone):
    """A tap on the name's line focuses the page's text field, as "Tastatur" does; with the
    keyboard taking the lower part of the screen the line is lifted into sight, and let down
    when it goes; the name typed on it goes into the list."""
    browser = phone.browser
    check(not displayed(browser, BACK), "\"Zurück\" shows at the name entry, where Escape does "
          "nothing")
    check(browser.evaluate(f"document.activeElement !== {FIELD}"), "the field has the focus early")
    phone.tap(400, 287)
    check(browser.wait_for(f"document.activeElement === {FIELD}", 2),
          "a tap on the name's line did not open the on-screen keyboard")
    # What a phone's keyboard leaves of the screen: the top 150 CSS pixels.
    browser.evaluate(
        "window.glitzerRealViewport = window.visualViewport; "
        "window.glitzerKeyboardUp = new EventTarget(); "
        "window.glitzerKeyboardUp.height = 150; window.glitzerKeyboardUp.offsetTop = 0; "
        "window.glitzerKeyboardUp.width = innerWidth; "
        "Object.defineProperty(window, 'visualViewport', {configurable: true, "
        "get: function() { return window.glitzerKeyboardUp; }}); "
        "dispatchEvent(new Event('resize'))")
    time.sleep(0.2)
    line_bottom = phone.on_page(400, 312)[1]
    top = browser.evaluate("document.getElementById('canvas').getBoundingClientRect().top")
    print(f"the name's line ends at y {line_bottom:.0f}; the picture lifted by {-top:.0f} px")
    check(line_bottom + top <= 150, f"the name's line (to y {line_bottom + top:.0f}) lies under "
          "a keyboard that leaves 150 px")
    check(phone.on_page(400, 262)[1] + top >= 0, "the name's line was lifted off the top")
    browser.evaluate("Object.defineProperty(window, 'visualViewport', {configurable: true, "
                     "get: function() { return window.glitzerRealViewport; }}); "
                     "dispatchEvent(new Event('resize'))")
    time.sleep(0.2)
    top = browser.evaluate("document.getElementById('canvas').getBoundingClientRect().top")
    check(top == 0, f"the picture stays lifted by {-top} px once the keyboard went")
    before = gold_count(phone.picture(), 100, 262, 600, 50)
    phone_text(browser, "Tipp")
    time.sleep(0.3)
    after = gold_count(phone.picture(), 100, 262, 600, 50)
    check(after - before > 40, f"the name typed drew no glyphs ({before}, then {after})")
    press_enter(browser)
    time.sleep(3.0)
    saved = browser.evaluate("Array.from(FS.readFile('/highscore.dat'))") or []
    name = bytes(saved[5:5 + saved[4]]) if len(saved) > 4 else b""
    check(name.endswith(b"Tipp"), f"the list keeps the name {name!r}")


def upright(phone):
    """Held upright: the request to turn the device shows over the picture, which goes on
    being drawn; "Vollbild" asks the browser for fullscreen."""
    browser = phone.browser
    check(not displayed(browser, TURN), "the request to turn the device shows sideways")
    phone.fit(HEIGHT, WIDTH)
    time.sleep(0.5)
    # Over the picture, though taps pass through it to the game.
    covers = browser.evaluate(f"(function(r) {{ return r.width >= innerWidth && r.height >= "
                              f"innerHeight; }})({TURN}.getBoundingClientRect())")
    check(displayed(browser, TURN) and covers, "held upright, no request to turn the device")
    text = browser.evaluate(f"{TURN}.textContent")
    check(text == "Bitte das Gerät quer halten", f"the request reads {text!r}")
    frames = browser.evaluate("Module.frames")
    time.sleep(1.0)
    check(browser.evaluate("Module.frames") > frames + 20, "the game stands behind the request")
    if browser.evaluate("document.fullscreenEnabled"):
        check(shown(browser, FULLSCREEN), "no \"Vollbild\" where the browser allows fullscreen")
        browser.evaluate(
            "window.glitzerAskedFullscreen = 0; (function(page) { var ask = "
            "page.requestFullscreen.bind(page); page.requestFullscreen = function() { "
            "++window.glitzerAskedFullscreen; return ask(); }; })(document.documentElement)")
        phone.tap_element(FULLSCREEN)
        check(browser.wait_for("window.glitzerAskedFullscreen", 2),
              "\"Vollbild\" did not ask for fullscreen")
    else:
        print("this browser allows no fullscreen: no \"Vollbild\" to try")
        check(not displayed(browser, FULLSCREEN), "\"Vollbild\" where fullscreen is not allowed")
    phone.fit(WIDTH, HEIGHT)
    time.sleep(0.5)
    check(not displayed(browser, TURN), "the request to turn the device stays sideways")


def main():
    web_dir, server_binary = sys.argv[1:3]
    profile = tempfile.mkdtemp(prefix="glitzerpost-touch-")
    port = free_port()
    server = Server(server_binary, os.path.join(profile, "scores.sqlite"), port,
                    os.path.join(profile, "server.log"), "--threads", "2",
                    "--web-game", web_dir).start()
    browser = Browser(profile, WIDTH, HEIGHT)
    track(browser.process)
    try:
        browser.send("Page.enable")
        browser.send("Runtime.enable")
        phone = Phone(browser)
        browser.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        browser.send("Page.navigate", url=f"http://127.0.0.1:{port}/spielen/")
        if not browser.wait_for("window.glitzerFirstFrame", 120):
            failures.fatal("no first frame within 120 s")
        browser.wait_for("performance.getEntriesByType('resource').some(function(e) { "
                         "return e.name.indexOf('Abwurf') >= 0 && e.responseEnd > 0; })", 60)
        time.sleep(FADE_SECONDS)
        check(not displayed(browser, BACK), "\"Zurück\" shows before the page saw a touch")
        check(not displayed(browser, FULLSCREEN), "\"Vollbild\" shows before the page saw a touch")

        pinch_on_the_menu(phone)
        back_to_the_menu(phone, "the game a pinch started")
        no_arrow_after_a_touch(phone)
        practice_by_taps(phone)
        upright(phone)

        sweeps = play_to_the_name_entry(phone)
        if sweeps is None:
            failures.fatal("a scored game played by taps did not reach the name entry")
        print(f"a scored game by taps: the name entry after {sweeps} sweeps")
        time.sleep(2.0)
        name_line_opens_the_keyboard(phone)
    finally:
        browser.close()
        status = server.terminate()
        check(status == 0, f"the server stopped with status {status}")
        if not failures.messages:
            shutil.rmtree(profile, ignore_errors=True)
    failures.finish()
    print("touch test passed")


if __name__ == "__main__":
    main()
