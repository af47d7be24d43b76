#!/usr/bin/python3
"""The browser game when the player looks away, plays in two tabs, or has no storage: the
built page served by the real highscore server at /spielen/, in headless Chromium.

- Away: a page hidden for 10 s during a game (its visibility emulated in the page) draws no
  frame meanwhile, its game's clock stands still, no order is lost, and the sound is
  suspended; all of it goes on when the page is seen again. A window that lost the focus
  stands still too.
- Two tabs: tab B is opened, then tab A plays and saves "Anna", then tab B plays and saves
  "Bernd": both entries are in the list of each tab, shown in A's "Bestenliste" without a
  reload, and stored (after a reload too).
- No storage: a page without IndexedDB (taken away before its scripts run) reaches the menu
  and keeps a game's entry in memory.

web_away_test.py WEB_DIR SERVER   (from the source directory)
"""
import itertools
import json
import os
import shutil
import sys
import tempfile
import time
import urllib.request

import websocket

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "server"))
import web_test as game  # noqa: E402
from web_test import FADE_SECONDS, HEIGHT, WIDTH, check, failures  # noqa: E402
from cdp import Browser  # noqa: E402
from page_input import click, mouse, press_enter, type_character  # noqa: E402
from picture import bright_fraction, gold_count, name_entry_shown, screenshot  # noqa: E402
from server_processes import Server, free_port, track  # noqa: E402

AWAY_SECONDS = 10

def open_tab(profile):
    """Another tab of the browser, driven like its first page."""
    port = int(open(os.path.join(profile, "DevToolsActivePort")).read().split()[0])
    request = urllib.request.Request(f"http://127.0.0.1:{port}/json/new?about:blank",
                                     method="PUT")
    with urllib.request.urlopen(request, timeout=10) as reply:
        target = json.load(reply)
    tab = Browser.__new__(Browser)
    tab.process = None
    tab.socket = websocket.create_connection(target["webSocketDebuggerUrl"], timeout=60,
                                             suppress_origin=True)
    tab.ids = itertools.count(1)
    tab.events = []
    tab.target = target["id"]
    return tab


def open_game(tab, url, before_scripts=None):
    """Loads the game in the tab; True once its menu has faded in."""
    tab.send("Page.enable")
    tab.send("Runtime.enable")
    tab.send("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT,
             deviceScaleFactor=1, mobile=False)
    # A tab in the background is still taken to have the focus, as a player's tab has.
    tab.send("Emulation.setFocusEmulationEnabled", enabled=True)
    if before_scripts:
        tab.send("Page.addScriptToEvaluateOnNewDocument", source=before_scripts)
    tab.send("Page.navigate", url=url)
    if not tab.wait_for("window.glitzerFirstFrame", 120):
        said = [arg.get("value", "") for e in tab.events
                if e["method"] == "Runtime.consoleAPICalled" for arg in e["params"]["args"]]
        check(False, f"no first frame within 120 s; the page said: {said[:5]}")
        return False
    time.sleep(FADE_SECONDS)
    return True


def front(tab):
    tab.send("Page.bringToFront")
    time.sleep(0.3)


# The page's visibility as a browser reports it when another tab is in front.
SET_HIDDEN = """(function(hidden) {
  if (!window.glitzerVisibilitySet) {
    window.glitzerVisibilitySet = true;
    Object.defineProperty(document, 'visibilityState', {configurable: true,
      get: function() { return window.glitzerHidden ? 'hidden' : 'visible'; }});
    Object.defineProperty(document, 'hidden', {configurable: true,
      get: function() { return !!window.glitzerHidden; }});
  }
  window.glitzerHidden = hidden;
  document.dispatchEvent(new Event('visibilitychange'));
})(%s)"""


def frames(tab):
    return tab.evaluate("Module.frames") or 0


def game_clock(tab):
    return tab.evaluate("Module._GlitzerGameMillis ? Module._GlitzerGameMillis() : null")


def start_a_game(tab):
    click(tab, 400, 180)
    time.sleep(0.3)
    mouse(tab, "mouseMoved", 770, 20)
    time.sleep(2.0)


def looking_away(tab):
    """Hidden 10 s during a game: nothing moves, nothing sounds; then all goes on."""
    # The first click lets the sound start; the menu's track plays.
    click(tab, 700, 540)
    check(tab.wait_for("glitzerAudio.musicPlaying()", 60), "no music before looking away")
    start_a_game(tab)
    game.drop_a_gift_on_a_sled(tab)  # a gift in the air, which must not land unseen
    before = screenshot(tab)
    orders = gold_count(before, *game.ORDERS_LINE)
    clock, shown = game_clock(tab), frames(tab)
    tab.evaluate(SET_HIDDEN % "true")
    time.sleep(0.5)
    state, heard = tab.evaluate("glitzerAudio.state()"), tab.evaluate("glitzerAudio.musicPlaying()")
    check(state == "suspended", f"the sound is {state} while the page is hidden")
    check(heard == "", f"{heard!r} is heard while the page is hidden")
    time.sleep(AWAY_SECONDS - 0.5)
    drawn = frames(tab) - shown
    check(drawn <= 1, f"{drawn} frames drawn while the page was hidden {AWAY_SECONDS} s")
    tab.evaluate(SET_HIDDEN % "false")
    time.sleep(0.2)
    after = screenshot(tab)
    moved = None if clock is None else (game_clock(tab) - clock) & 0xFFFFFFFF
    print(f"hidden {AWAY_SECONDS} s: {drawn} frames drawn, the game's clock moved {moved} ms")
    check(moved is not None and moved < 1000,
          f"the game's clock moved {moved} ms while the page was hidden {AWAY_SECONDS} s")
    left = gold_count(after, *game.ORDERS_LINE)
    check(left == orders, f"the orders line changed while hidden ({orders} gold pixels, then {left})")
    check(tab.wait_for("glitzerAudio.state() == 'running'", 5), "the sound did not go on")
    check("Jazz" in (tab.wait_for("glitzerAudio.musicPlaying()", 5) or ""),
          "the music did not go on when the page was seen again")
    check(frames(tab) > shown + 5, "no frames once the page is seen again")
    # A window that lost the focus stands still as well.
    shown = frames(tab)
    tab.evaluate("window.dispatchEvent(new FocusEvent('blur'))")
    time.sleep(2)
    drawn = frames(tab) - shown
    check(drawn <= 1, f"{drawn} frames drawn while the window had no focus")
    tab.evaluate("window.dispatchEvent(new FocusEvent('focus'))")
    time.sleep(0.5)
    check(frames(tab) > shown + 5, "no frames once the window has the focus again")


def stored_names(tab, path="/highscore.dat"):
    """The names in the page's highscore file, in file order."""
    data = tab.evaluate(f"(function() {{ try {{ return Array.from(FS.readFile('{path}')); }} "
                        "catch (e) { return null; } })()") or []
    names, at = [], 0
    while at + 21 <= len(data):
        length = data[at + 4]
        names.append(bytes(data[at + 5:at + 5 + length]).decode("latin-1"))
        at += 21 + length
    return names


def play_and_save(tab, name):
    """A whole game to the name entry, where the name goes in the local list."""
    if game.play_until_name_entry(tab) is None:
        check(False, f"the game for {name} did not end after 150 sweeps")
        return
    time.sleep(2.0)
    mouse(tab, "mouseMoved", 400, 400)
    for character in name:
        type_character(tab, character)
    press_enter(tab)
    time.sleep(2.5)


def rows_shown(tab):
    """How many rows the highscore table shows."""
    mouse(tab, "mouseMoved", 400, 560)
    time.sleep(0.3)
    image = screenshot(tab)
    lit = [round(bright_fraction(image, 130, 70 + 40 * row, 540, 30), 3) for row in range(10)]
    print(f"the table's rows lit: {lit}")
    return sum(1 for share in lit if share > 0.008)


def two_tabs(profile, url, first):
    """Tab B, opened before tab A saves, saves after it: both entries stay everywhere."""
    second = open_tab(profile)
    check(open_game(second, url), "tab B shows no menu")
    front(first)
    play_and_save(first, "Anna")
    check(stored_names(first) == ["Anna"], f"tab A's list after its save: {stored_names(first)}")
    check(sorted(stored_names(second)) == ["Anna"],
          f"tab B did not hear of tab A's save: {stored_names(second)}")
    front(second)
    click(second, 700, 540)
    start_a_game(second)
    play_and_save(second, "Bernd")
    for tab, which in ((first, "A"), (second, "B")):
        names = sorted(stored_names(tab))
        print(f"tab {which}'s list after both saves: {names}")
        check(names == ["Anna", "Bernd"], f"tab {which}'s list after both saves: {names}")
    check(rows_shown(second) == 2, "tab B's table does not show both entries")
    front(first)
    check(rows_shown(first) == 2, "tab A's \"Bestenliste\" does not show tab B's entry")
    for tab, which in ((first, "A"), (second, "B")):
        tab.send("Page.reload")
        check(tab.wait_for("window.glitzerFirstFrame", 120), f"tab {which}: no frame after reload")
        names = sorted(stored_names(tab))
        check(names == ["Anna", "Bernd"], f"tab {which}'s list after a reload: {names}")
    storage_failing(second)


# The stored highscore file's names, read from IndexedDB itself.
STORED_NAMES = """new Promise(function(done) {
  var open = indexedDB.open('/spielstand');
  open.onerror = function() { done(null); };
  open.onsuccess = function() {
    var get = open.result.transaction(['FILE_DATA']).objectStore('FILE_DATA')
      .get('/spielstand/highscore.dat');
    get.onsuccess = function() {
      var bytes = get.result ? Array.from(get.result.contents) : [], names = [];
      for (var at = 0; at + 21 <= bytes.length; at += 21 + bytes[at + 4])
        names.push(String.fromCharCode.apply(null, bytes.slice(at + 5, at + 5 + bytes[at + 4])));
      open.result.close();
      done(names.sort());
    };
  };
})"""

# Storage that fails from now on, as a full one does.
BREAK_STORAGE = """window.glitzerTransaction = IDBDatabase.prototype.transaction;
IDBDatabase.prototype.transaction = function() {
  throw new DOMException('the storage is full', 'QuotaExceededError');
};"""
MEND_STORAGE = "IDBDatabase.prototype.transaction = window.glitzerTransaction;"


def in_storage(tab):
    return tab.send("Runtime.evaluate", expression=STORED_NAMES, awaitPromise=True,
                    returnByValue=True).get("result", {}).get("value")


def storage_failing(tab):
    """Storage that fails after the start: the game goes on and keeps the new entry for the
    visit; what was stored stays as it was."""
    time.sleep(FADE_SECONDS)
    tab.evaluate(BREAK_STORAGE)
    click(tab, 700, 540)
    start_a_game(tab)
    play_and_save(tab, "Dora")
    names = sorted(stored_names(tab))
    check(names == ["Anna", "Bernd", "Dora"], f"with the storage failing the list holds {names}")
    shown = frames(tab)
    time.sleep(0.5)
    check(frames(tab) > shown + 5, "the game stopped when the storage failed")
    tab.evaluate(MEND_STORAGE)
    kept = in_storage(tab)
    print(f"storage failing: the list holds {names}, the storage {kept}")
    check(kept == ["Anna", "Bernd"], f"the storage holds {kept} after a failed save")


# Before the page's scripts run: a browser without IndexedDB.
NO_INDEXED_DB = ("Object.defineProperty(window, 'indexedDB', {value: undefined, "
                 "configurable: true});")


def without_storage(url):
    """No IndexedDB: the menu shows, a game is played and its entry kept for the visit."""
    profile = tempfile.mkdtemp(prefix="glitzerpost-nostore-")
    browser = Browser(profile, WIDTH, HEIGHT)
    track(browser.process)
    try:
        if not open_game(browser, url, NO_INDEXED_DB):
            return
        check(browser.evaluate("typeof indexedDB") == "undefined", "the page has IndexedDB")
        click(browser, 700, 540)
        start_a_game(browser)
        play_and_save(browser, "Cleo")
        print(f"without storage the list holds {stored_names(browser)}")
        check(stored_names(browser) == ["Cleo"],
              f"without storage the list holds {stored_names(browser)}")
        rows = rows_shown(browser)
        check(rows == 1, f"without storage the table shows {rows} rows, not the one entry")
    finally:
        browser.close()
        shutil.rmtree(profile, ignore_errors=True)


def main():
    web_dir, server_binary = sys.argv[1:3]
    profile = tempfile.mkdtemp(prefix="glitzerpost-away-")
    port = free_port()
    server = Server(server_binary, os.path.join(profile, "scores.sqlite"), port,
                    os.path.join(profile, "server.log"), "--threads", "2",
                    "--web-game", web_dir).start()
    url = f"http://127.0.0.1:{port}/spielen/"
    browser = Browser(profile, WIDTH, HEIGHT)
    track(browser.process)
    parts = sys.argv[3:] or ["away", "tabs", "nostorage"]
    try:
        if open_game(browser, url):
            if "away" in parts:
                looking_away(browser)
            if "tabs" in parts:
                if "away" not in parts:
                    click(browser, 700, 540)
                    start_a_game(browser)
                two_tabs(profile, url, browser)
        if "nostorage" in parts:
            without_storage(url)
    finally:
        browser.close()
        server.terminate()
    if failures:
        print(f"kept for a look: {profile}")
        sys.exit(f"{len(failures)} failure(s)")
    shutil.rmtree(profile, ignore_errors=True)
    print("web away test passed")


if __name__ == "__main__":
    main()
