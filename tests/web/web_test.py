#!/usr/bin/python3
"""The game in the browser: the built page served by the real highscore server at /spielen/,
opened in headless Chromium and driven through the DevTools protocol. Its menu, once faded
in, must look like the desktop game's menu (rendered by the real SDL build in Xvfb);
"Üben" must play on past every miss and Escape lead back; "Spielen" must raise the houses, and a tap on the colour help hang tags over the lights and
be kept through a reload; a wider page keeps the picture 4:3 with night-blue bars,
drawn at the screen's own pixel density; the name is typed partly on the on-screen keyboard
that a button opens once the page has seen a touch; "Online" shows the server's table with
another player's rows, and the server stores what the page sent. Prints the bytes the page
loaded before its first frame and the time from navigation to that frame (measured, not
judged).

web_test.py WEB_DIR DESKTOP_GAME SERVER ONLINE_PLAYER
    (run under xvfb-run, from the source directory)
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import numpy
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser  # noqa: E402
from page_input import (click, compose, key, mouse, phone_backspace, phone_text,  # noqa: E402
                        press_enter, tap, type_character)
from picture import (bright_fraction, find_sleds, gold_count, gold_fraction,  # noqa: E402
                     name_entry_shown, pixels, screenshot)

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "server"))
from server_processes import Server, free_port, track as end_at_exit  # noqa: E402

WIDTH, HEIGHT = 800, 600
# The checkout: the game's pictures, where the server's replay worker starts the game.
REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# Where the game's own pointer is put in both pictures, away from the buttons.
POINTER = (700, 540)
# The menu fades in over 1500 ms.
FADE_SECONDS = 3.0

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message, flush=True)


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


def is_night_blue(pixel):
    r, g, b = (int(c) for c in pixel[:3])
    return b > r + 10 and b > g + 8 and r < 40 and b < 80


# The name typed at the name entry: letters a German keyboard has, which the game draws
# with its Latin-1 glyphs.
NAME = "Weißbär"
# The orders a scored game starts with, and where the HUD shows how many are left.
ORDERS = 10
ORDERS_LINE = (250, 0, 300, 30)
# Games played at most until one scores.
GAMES = 5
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


def table_rows(image, count, what):
    """Rows 1 to count of the highscore table show gold lettering, the row after them
    nothing: a table with no entry just made, which the game draws all in gold."""
    for row in range(count):
        gold = gold_fraction(image, 130, 70 + 40 * row, 540, 30)
        check(gold > 0.02, f"{what}: row {row + 1} is not a gold row ({gold:.4f})")
    lit = bright_fraction(image, 130, 70 + 40 * count, 540, 30)
    check(lit < 0.005, f"{what}: a row {count + 1} shows ({lit:.3f})")


def wait_for_track(browser, name):
    """Waits until the page has fetched a track; True when it has."""
    return browser.wait_for(
        "performance.getEntriesByType('resource').some(function(e) { return "
        f"decodeURI(e.name).indexOf('{name}') >= 0 && e.responseEnd > 0; }})", 60)


def sound_before_the_first_gesture(browser):
    """The browser keeps the sound suspended: the menu's track, fetched, is not heard."""
    check(wait_for_track(browser, "Jazz"), "the menu's track was not fetched within 60 s")
    time.sleep(0.5)
    state = browser.evaluate("glitzerAudio.state()")
    check(state == "suspended", f"the sound is {state} before the player's first gesture")
    check(browser.evaluate("glitzerAudio.musicPlaying()") == "",
          "music is heard before the player's first gesture")


def sound_after_the_first_click(browser):
    """The first click anywhere starts the sound, and the menu's track with it; the sound
    control's switches and bar act on it."""
    click(browser, *POINTER)
    state = browser.wait_for("glitzerAudio.state() == 'running' && glitzerAudio.state()", 10)
    check(state == "running", "the sound does not run after the first click")
    track = browser.wait_for("glitzerAudio.musicPlaying()", 10) or ""
    check("Jazz" in track, f"after the first click the menu plays {track!r}")
    click(browser, 56, 22)  # the music switch: off
    time.sleep(0.5)
    check(browser.evaluate("glitzerAudio.musicPlaying()") == "", "the music switch did not stop it")
    click(browser, 56, 22)  # on again
    track = browser.wait_for("glitzerAudio.musicPlaying()", 5) or ""
    check("Jazz" in track, f"the music switch on again plays {track!r}")
    # The volume bar: x 78 is silence, 126 the whole volume.
    for x, volume in ((102, 0.5), (125, 47 / 48), (116, 38 / 48)):
        click(browser, x, 22)
        time.sleep(0.3)
        heard = browser.evaluate("glitzerAudio.musicVolume()")
        check(heard is not None and abs(heard - volume) < 0.01,
              f"a click on the volume bar at x {x}: the music's volume is {heard}, not {volume:.3f}")
    mouse(browser, "mouseMoved", *POINTER)


def effects_played(browser, name=""):
    """Effects the page has played: all of them, or those of one file."""
    return browser.evaluate(f"glitzerAudio.effectsPlayed({repr(name) if name else ''})")


def drop_a_gift_on_a_sled(browser):
    """A sled found in a screenshot and clicked drops its gift, which is heard. Sleds move
    while the screenshot is taken: the clicks cover a little either side."""
    for _ in range(40):
        sleds = find_sleds(screenshot(browser))
        if not sleds:
            time.sleep(0.2)
            continue
        track, left, right = sleds[0]
        before = effects_played(browser)
        middle = (left + right) // 2
        for x in (middle, middle - 25, middle + 25, middle - 50, middle + 50):
            click(browser, x, 80 + 40 * track)
        time.sleep(0.3)
        if effects_played(browser) > before:
            return True
    return False


def sweep(browser):
    """Clicks along the five tracks, each click in a frame of its own."""
    for x in range(40, 800, 100):
        for track in range(5):
            click(browser, x, 80 + 40 * track)
            time.sleep(0.03)


def practice(browser):
    """"Üben": the score in silver and no orders line. Misses cost nothing that ends it: after
    more misses than a game has orders the sleds still come. Escape leads back to the menu."""
    click(browser, 400, 260)
    time.sleep(0.3)  # a frame reads the click where the pointer is then
    mouse(browser, "mouseMoved", 400, 300)  # below the tracks, clear of the lettering
    time.sleep(2.2)
    hud = screenshot(browser)
    check(bright_fraction(hud, 600, 0, 200, 30) > 0.02 and gold_count(hud, 600, 0, 200, 30) < 20,
          "practice: the score line is not silver")
    orders = gold_count(hud, *ORDERS_LINE)
    check(orders < 20, f"practice: an orders line shows ({orders} gold pixels)")
    before = effects_played(browser, "Fehler.wav")
    for _ in range(40):
        sweep(browser)
        if effects_played(browser, "Fehler.wav") - before > ORDERS + 2:
            break
    misses = effects_played(browser, "Fehler.wav") - before
    print(f"practice: {misses} misses")
    check(misses > ORDERS + 2, f"practice: only {misses} misses heard in 40 sweeps")
    check(not name_entry_shown(screenshot(browser)), "practice: the name entry shows")
    check(drop_a_gift_on_a_sled(browser), f"practice: no gift dropped after {misses} misses")
    key(browser, "Escape", "Escape", 27)
    time.sleep(2.5)
    menu = screenshot(browser)
    for top in (148, 228, 308, 388):
        check(bright_fraction(menu, 272, top, 256, 64) > 0.02,
              f"Escape in practice: no caption on the menu's button at y {top}")


# The colour help's switch in the sound control, and where the tag over the first light lies.
COLOUR_HELP_SWITCH = (148, 22)
FIRST_LIGHT_TAG = (150, 430, 20, 20)
HELP_FILE = "farbhilfe.dat"


def paper_fraction(image, x, y, w, h):
    """The share of a rectangle in the cream of the colour help's paper tags."""
    part = image[y:y + h, x:x + w]
    r, g, b = part[..., 0], part[..., 1], part[..., 2]
    return float(((r > 235) & (g > 225) & (b > 190) & (b < 235)).mean())


def switch_level(image):
    """How much of the colour help's switch is lit: the icon with the help on is whole, with
    it off faded and struck through."""
    return float(image[10:34, 136:160].sum(axis=2).mean())


def stored_help(browser, path):
    return browser.evaluate(f"(function() {{ try {{ return FS.readFile('{path}', "
                            "{encoding: 'utf8'}); } catch (e) { return null; } })()")


def colour_help_by_touch(browser, before):
    """A tap on the colour help's switch during a game hangs the tags over the lights from
    the next frame on, and the switch goes to the browser's storage."""
    check(paper_fraction(before, *FIRST_LIGHT_TAG) < 0.05, "a tag over a light before the help")
    check(stored_help(browser, "/" + HELP_FILE) is None, f"a {HELP_FILE} before the first tap")
    tap(browser, *COLOUR_HELP_SWITCH)
    time.sleep(0.5)
    mouse(browser, "mouseMoved", 770, 20)
    time.sleep(0.3)
    paper = paper_fraction(screenshot(browser), *FIRST_LIGHT_TAG)
    check(paper > 0.25, f"no tag over the first light after a tap on the help ({paper:.2f})")
    stored = stored_help(browser, "/spielstand/" + HELP_FILE)
    check(stored == "Farbhilfe=1\n", f"the colour help is stored as {stored!r}")


def play_until_name_entry(browser):
    """Drops every gift that comes along until the orders run out and the name entry shows;
    on the way the effects switch silences the gifts of one sweep. The sweeps, or None."""
    for sweeps in range(1, 151):
        if sweeps == 3:
            # A frame reads a click where the pointer is then: a pause lets it see this one.
            click(browser, 22, 22)  # the effects switch: off
            time.sleep(0.3)
            before = effects_played(browser)
            sweep(browser)
            check(effects_played(browser) == before, "the effects sound while switched off")
            click(browser, 22, 22)
            time.sleep(0.3)
        sweep(browser)
        if name_entry_shown(screenshot(browser)):
            return sweeps
    return None


# The name entry draws the name here, centred at y 280.
NAME_LINE = (100, 262, 600, 50)


def type_name(browser, name, checked):
    """Types the name as a player's keyboard delivers it; each character in `checked` must
    add gold lettering to the name's line (its glyph is drawn)."""
    for character in name:
        before = gold_count(screenshot(browser), *NAME_LINE)
        type_character(browser, character)
        if character in checked:
            time.sleep(0.2)
            after = gold_count(screenshot(browser), *NAME_LINE)
            check(after - before > 15,
                  f"typing {character!r} drew no glyph ({before} gold pixels, then {after})")


KEYBOARD_BUTTON = "document.getElementById('tastatur')"
FIELD = "document.getElementById('eingabe')"


def keyboard_button_shows(browser):
    """The on-screen keyboard's button is shown, and on top where it is."""
    return browser.evaluate(
        f"(function(b) {{ var r = b.getBoundingClientRect(); return !b.hidden && r.width > 0 && "
        f"b.contains(document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2)); }})"
        f"({KEYBOARD_BUTTON})")


def field_has_focus(browser):
    return browser.evaluate(f"document.activeElement === {FIELD}")


def open_the_on_screen_keyboard(browser):
    """A tap on the keyboard button gives the page's text field the focus; the game's
    canvas, whose events are the game's clicks, hears nothing of the tap."""
    check(keyboard_button_shows(browser), "no keyboard button on a page that has seen a touch")
    browser.evaluate(
        "if (window.glitzerCanvasHeard === undefined) ['touchstart', 'touchend', 'mousedown', "
        "'mouseup'].forEach(function(name) { document.getElementById('canvas').addEventListener("
        "name, function() { ++window.glitzerCanvasHeard; }, true); }); "
        "window.glitzerCanvasHeard = 0")
    x, y = browser.evaluate(f"(function(r) {{ return [r.left + r.width / 2, r.top + r.height / 2]; "
                            f"}})({KEYBOARD_BUTTON}.getBoundingClientRect())")
    tap(browser, x, y)
    check(browser.wait_for(f"document.activeElement === {FIELD}", 2),
          "the text field has no focus after a tap on the keyboard button")
    heard = browser.evaluate("window.glitzerCanvasHeard")
    check(heard == 0, f"the tap on the keyboard button reached the game's canvas ({heard} events)")


def type_name_on_a_tablet(browser):
    """The name entered on a tablet with a keyboard cover: the first letters by its keys;
    then the on-screen keyboard opened by its button. Keys still typed in its text field type
    their character once; the keyboard's own text, a deletion and an IME's composition come
    as input events without a key code, each character once, the composition's stages not
    at all; Enter closes the keyboard again."""
    type_name(browser, "We", checked="")
    open_the_on_screen_keyboard(browser)
    type_name(browser, "iß", checked="ß")
    before = gold_count(screenshot(browser), *NAME_LINE)
    phone_text(browser, "b")
    phone_text(browser, "x")
    phone_backspace(browser)
    phone_text(browser, "ä")
    time.sleep(0.2)
    after = gold_count(screenshot(browser), *NAME_LINE)
    check(after - before > 30,
          f"the on-screen keyboard's \"bä\" drew no glyphs ({before} gold pixels, then {after})")
    compose(browser, ["r"], "r")
    value = browser.evaluate(f"{FIELD}.value")
    check(value == "", f"the text field keeps {value!r}")
    check(field_has_focus(browser), "the text field lost its focus while typing")
    time.sleep(0.3)
    press_enter(browser)
    check(not field_has_focus(browser), "Enter did not close the on-screen keyboard")


def play_a_game(browser):
    """A sled clicked drops its gift; then the whole game, to the name entry, where the
    player's name goes in the local table. The game's score, as the list keeps it."""
    check(drop_a_gift_on_a_sled(browser), "no click on a sled found dropped a gift")
    sweeps = play_until_name_entry(browser)
    if sweeps is None:
        sys.exit("the game did not end after 150 sweeps")
    print(f"the game ended after {sweeps} sweeps")

    # The name typed partly by keys, partly on the on-screen keyboard; Enter puts it in the
    # local table, in gold.
    time.sleep(2.0)
    mouse(browser, "mouseMoved", 400, 400)
    type_name_on_a_tablet(browser)
    time.sleep(2.5)
    local = screenshot(browser)
    check(gold_fraction(local, 130, 70, 540, 30) > 0.02, "the new entry is not a gold row")
    check(bright_fraction(local, 130, 110, 540, 30) < 0.005, "the local table has a second row")
    time.sleep(1.0)
    saved = browser.evaluate("Array.from(FS.readFile('/highscore.dat'))") or []
    score = int.from_bytes(bytes(saved[:4]), "little", signed=True)
    print(f"the game scored {score}")
    # The record's name: its length byte, then a byte per character. Each character typed
    # once, whichever way it came.
    stored = bytes(saved[5:5 + saved[4]]) if len(saved) > 4 else b""
    check(stored == NAME.encode("latin-1"), f"the list stores the name as {stored!r}")
    return score


def forget_the_list(browser):
    """Removes the local list from the page's files and from the browser's storage."""
    browser.evaluate("FS.unlink('/spielstand/highscore.dat'); window.glitzerForgotten = false; "
                     "FS.syncfs(false, function(error) { window.glitzerForgotten = !error; })")
    check(browser.wait_for("window.glitzerForgotten", 10), "the cleared list was not stored")


def start_after_a_reload(browser):
    """The page loaded again, and "Spielen" clicked once the menu has faded in."""
    browser.send("Page.reload")
    check(browser.wait_for("window.glitzerFirstFrame", 120), "no first frame after the reload")
    time.sleep(FADE_SECONDS)
    tap(browser, 400, 180)  # as the first game: the page has seen a touch
    time.sleep(0.3)
    mouse(browser, "mouseMoved", 770, 20)
    time.sleep(2.0)


def stored_count(server_binary, database, name, mark="replayed"):
    """How often the server's list has the name, marked replayed (or "-": not)."""
    listed = subprocess.run([server_binary, "--database", database, "list"],
                            stdout=subprocess.PIPE, check=True, text=True).stdout
    return sum(1 for line in listed.splitlines()[1:] if line.split("\t")[4:6] == [mark, name])


def main():
    web_dir, game, server_binary, player = sys.argv[1:5]
    reference = desktop_menu(game)

    profile = tempfile.mkdtemp(prefix="glitzerpost-web-")
    port = free_port()
    database = os.path.join(profile, "scores.sqlite")
    server = Server(server_binary, database, port,
                    os.path.join(profile, "server.log"), "--threads", "2",
                    "--web-game", web_dir, "--replay-worker",
                    os.path.join(os.path.dirname(server_binary), "glitzerpost-replay"),
                    "--replay-data", REPO).start()
    post_other_player(player, port)
    browser = Browser(profile, WIDTH, HEIGHT)
    end_at_exit(browser.process)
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

        # No gesture yet (moving the pointer is none): no sound. The first click starts it.
        sound_before_the_first_gesture(browser)
        sound_after_the_first_click(browser)

        practice(browser)
        # A page played with the mouse alone shows no keyboard button.
        check(browser.evaluate(f"getComputedStyle({KEYBOARD_BUTTON}).display") == "none",
              "the keyboard button shows on a page that has seen no touch")

        # "Spielen", tapped with a finger: the houses rise in 1500 ms, with snow where the
        # menu showed the sky. The page has seen a touch: the keyboard button shows.
        tap(browser, 400, 180)
        check(keyboard_button_shows(browser), "no keyboard button after a touch")
        time.sleep(0.3)
        mouse(browser, "mouseMoved", 770, 20)
        time.sleep(2.0)
        houses = screenshot(browser)
        snow, menu_snow = bright_fraction(houses, 0, 565, 800, 35), bright_fraction(menu, 0, 565, 800, 35)
        check(snow > 0.6 and menu_snow < 0.3,
              f"no snow at the bottom once the game started ({snow:.2f}; the menu had {menu_snow:.2f})")
        changed = float((numpy.abs(houses - menu).max(axis=2)[440:560] > 31).mean())
        check(changed > 0.4, f"the houses do not stand: {changed:.2f} of y 440..560 changed")
        orders = gold_count(houses, *ORDERS_LINE)
        check(orders > 200, f"the game shows no orders line ({orders} gold pixels)")
        track = browser.evaluate("glitzerAudio.musicPlaying()")
        check("Jazz" in track, f"starting a game changed the running track to {track!r}")
        colour_help_by_touch(browser, houses)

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

        # The whole game, to the name entry and the local table. Clicks along the tracks miss
        # every gift now and then (about one game in five): a game without points is not
        # sent online, so the list is cleared and another game played.
        for attempt in range(1, GAMES + 1):
            score = play_a_game(browser)
            if score > 0 or attempt == GAMES:
                break
            print(f"game {attempt} scored 0: every gift missed; the list cleared, played again")
            forget_the_list(browser)
            start_after_a_reload(browser)
        check(score > 0, f"{GAMES} games scored 0: every gift missed (the server refuses it)")
        saved = browser.evaluate("Array.from(FS.readFile('/highscore.dat'))") or []

        # After a reload the list is still there (the browser's IndexedDB), byte for byte,
        # and "Bestenliste" shows it.
        browser.send("Page.reload")
        check(browser.wait_for("window.glitzerFirstFrame", 120), "no first frame after the reload")
        loaded = browser.evaluate("Array.from(FS.readFile('/highscore.dat'))")
        check(loaded == saved, "the highscore file changed in the reload")
        help_loaded = stored_help(browser, "/" + HELP_FILE)
        check(help_loaded == "Farbhilfe=1\n", f"the colour help reads {help_loaded!r} after the reload")
        time.sleep(FADE_SECONDS)
        click(browser, 400, 340)
        time.sleep(2.0)
        mouse(browser, "mouseMoved", 400, 560)
        time.sleep(0.3)
        reloaded = screenshot(browser)
        table_rows(reloaded, 1, "\"Bestenliste\" after the reload")
        on, off = switch_level(reloaded), switch_level(menu)
        print(f"the colour help's switch: {on:.1f} on after the reload, {off:.1f} off at the start")
        check(on > off + 5, f"the switch does not show the help on after the reload ({on:.1f}, "
              f"off {off:.1f})")

        # "Online": the exchange runs inside a frame, blocking the loop (the browser gets its
        # turn meanwhile), posts the game's request to the server the page came from, which
        # stores the new entry, and the game goes on, showing the server's table: the other
        # player's rows and the new one.
        click(browser, 600, 552)
        time.sleep(1.0)
        check(browser.frames_go_on(1.5), "no frames after \"Online\"")
        mouse(browser, "mouseMoved", 400, 560)
        time.sleep(0.3)
        table_rows(screenshot(browser), len(OTHERS) + 1, "the online table")
        requests = [text[len("Sent request: "):] for text in browser.console_texts()
                    if text.startswith("Sent request: ")]
        check(len(requests) == 1 and requests[0].startswith(f"game=xmq&score_0={score}&"),
              f"\"Sent request: \" lines on the console: {requests}")
        # The recording went first, replayed on the server by the desktop-built worker, and
        # stored the entry; the list found it stored.
        check(" POST /xmq/aufzeichnungen.php recordings 1 accepted 1 refused 0 status 200"
              in server.log(),
              "the server did not accept the page's recording:\n" + server.log()[-2000:])
        check(" POST /xmq/highscore.php entries 1 stored 0 refused 0 status 200" in server.log(),
              "the server did not log the page's list as known:\n" + server.log()[-2000:])
        check(stored_count(server_binary, database, NAME) == 1,
              f"{NAME} is not stored once on the server, replayed")
    finally:
        browser.close()
        status = server.terminate()
        check(status == 0, f"the server stopped with status {status}")
        if not failures:  # kept for a look otherwise (menu.png, server.log)
            shutil.rmtree(profile, ignore_errors=True)
    if failures:
        sys.exit(f"{len(failures)} failure(s)")
    print("web test passed")


if __name__ == "__main__":
    main()
