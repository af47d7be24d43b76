#!/usr/bin/python3
"""The browser game installed and offline, in headless Chromium: a copy of the web build served
by the real highscore server at /spielen/ on loopback (http://127.0.0.1, which counts as a
secure origin).

- The page is installable by Chromium's own criteria: the DevTools protocol reports no
  installability errors, and the manifest it read is the game's.
- After one visit the offline worker keeps the build (its cache named after the build id)
  with the sounds; with the server stopped a second visit reaches the menu, a practice game
  plays (its effects and music from the kept copies), and "Online" ends as it does for an
  unreachable server: the game goes on with an empty table.
- A rebuilt game (a file changed, the worker written again as the build writes it, so another
  build id) replaces the kept one at the next visit: the old cache is deleted, and offline
  the new build's page is the one that starts.

Prints the time from navigation to the first frame online and offline (measured, not judged).

offline_test.py WEB_DIR SERVER   (from the source directory)
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser  # noqa: E402
from page_input import click, key, mouse  # noqa: E402
from picture import bright_fraction, gold_count, screenshot  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "server"))
from server_processes import Failures, Server, free_port, track  # noqa: E402

FADE_SECONDS = 3.0
ORDERS = 10
# What the rebuilt game's page carries, so that the test knows which build it was given.
REBUILT = "<!-- neu gebaut -->"

failures = Failures()
check = failures.check


def build_id(web_dir):
    try:
        with open(os.path.join(web_dir, "service-worker.js"), encoding="utf-8") as worker:
            found = re.search(r"var BUILD = '([0-9a-f]+)';", worker.read())
    except FileNotFoundError:
        return ""
    return found.group(1) if found else ""


def kept_files(web_dir):
    """The names the worker keeps, as cache keys relative to the folder ("" for the page)."""
    with open(os.path.join(web_dir, "service-worker.js"), encoding="utf-8") as worker:
        names = re.findall(r"^  '([^']+)': '[0-9a-f]{64}'", worker.read(), re.M)
    return ["" if name == "./" else name for name in names]


def caches(browser):
    """Each cache of the page's origin with the paths it keeps."""
    browser.evaluate("window.glitzerCaches = null; caches.keys().then(function(names) {"
                     " return Promise.all(names.map(function(name) {"
                     "  return caches.open(name).then(function(cache) { return cache.keys(); })"
                     "   .then(function(requests) { return [name, requests.map(function(r) {"
                     "    return decodeURI(new URL(r.url).pathname); })]; }); })); })"
                     ".then(function(all) { window.glitzerCaches = JSON.stringify(all); })")
    found = browser.wait_for("window.glitzerCaches", 10)
    return dict(json.loads(found)) if found else {}


def wait_for_cache(browser, build, names, seconds):
    """Waits until the only cache of the game is the build's and keeps every name; what the
    caches hold then."""
    wanted = {"/spielen/" + name for name in names}
    deadline = time.monotonic() + seconds
    while True:
        held = caches(browser)
        if list(held) == ["glitzerpost-" + build] and wanted <= set(held[list(held)[0]]):
            return held
        if time.monotonic() > deadline:
            return held
        time.sleep(0.5)


def visit(browser, url):
    """A visit: navigation to the game; the milliseconds to its first frame, or None."""
    browser.send("Page.navigate", url=url)
    first = browser.wait_for("window.glitzerFirstFrame", 60)
    return first["millis"] if first else None


def installable(browser):
    """No installability errors once the page has loaded (Chromium reads the manifest and
    fetches its icon meanwhile); the manifest it read."""
    errors = None
    for _ in range(40):
        errors = browser.send("Page.getInstallabilityErrors").get("installabilityErrors")
        if errors == []:
            break
        time.sleep(0.25)
    check(errors == [], f"Chromium finds the page not installable: {errors}")
    manifest = browser.send("Page.getAppManifest")
    check(manifest.get("errors") == [], f"the manifest has errors: {manifest.get('errors')}")
    check(manifest.get("url", "").endswith("/spielen/manifest.webmanifest"),
          f"the page's manifest is {manifest.get('url')!r}")
    try:
        data = json.loads(manifest.get("data") or "{}")
    except ValueError:
        data = {}
    check(data.get("name") == "Glitzerpost" and data.get("short_name") == "Glitzerpost",
          f"the manifest names the game {data.get('name')!r}, {data.get('short_name')!r}")
    check(data.get("display") == "fullscreen" and data.get("orientation") == "landscape",
          f"the manifest asks for {data.get('display')!r}, {data.get('orientation')!r}")
    sizes = {icon.get("sizes") for icon in data.get("icons", [])}
    check({"192x192", "512x512"} <= sizes, f"the manifest's icons are {sizes}")


def plays_practice_offline(browser):
    """"Üben" with the server stopped: the HUD's silver score, misses heard (the effect kept
    by the worker), the music playing; Escape leads back to the menu."""
    mouse(browser, "mouseMoved", 700, 540)
    time.sleep(FADE_SECONDS)
    menu = screenshot(browser)
    check(bright_fraction(menu, 272, 228, 256, 64) > 0.02, "offline: no menu with \"Üben\"")
    click(browser, 400, 260)
    time.sleep(0.3)
    mouse(browser, "mouseMoved", 400, 300)
    time.sleep(2.2)
    hud = screenshot(browser)
    check(bright_fraction(hud, 600, 0, 200, 30) > 0.02 and gold_count(hud, 600, 0, 200, 30) < 20,
          "offline: the practice game shows no silver score")
    before = browser.evaluate("glitzerAudio.effectsPlayed('Fehler.wav')")
    for _ in range(30):
        for x in range(40, 800, 100):
            for track_number in range(5):
                click(browser, x, 80 + 40 * track_number)
                time.sleep(0.03)
        if browser.evaluate("glitzerAudio.effectsPlayed('Fehler.wav')") - before > ORDERS + 2:
            break
    misses = browser.evaluate("glitzerAudio.effectsPlayed('Fehler.wav')") - before
    check(misses > ORDERS + 2, f"offline: {misses} misses heard in practice")
    music = browser.wait_for("glitzerAudio.musicPlaying()", 10) or ""
    check(music != "", "offline: no music plays")
    key(browser, "Escape", "Escape", 27)
    time.sleep(2.5)
    mouse(browser, "mouseMoved", 700, 540)
    back = screenshot(browser)
    check(bright_fraction(back, 272, 148, 256, 64) > 0.02, "offline: Escape did not lead back")


def online_without_the_server(browser):
    """"Bestenliste", then "Online": the request is made, nothing answers, the game goes on
    and shows an empty table."""
    click(browser, 400, 340)
    time.sleep(2.0)
    click(browser, 600, 552)
    time.sleep(1.0)
    check(browser.frames_go_on(1.5), "offline: no frames after \"Online\"")
    mouse(browser, "mouseMoved", 400, 560)
    time.sleep(0.5)
    table = screenshot(browser)
    check(bright_fraction(table, 130, 70, 540, 30) < 0.005, "offline: the online table has a row")
    check(any(str(text).startswith("Sent request: ") for text in browser.console_texts()),
          "offline: \"Online\" sent no request")


def rebuild(web_dir):
    """Another build in the folder, as the build writes it: a file changed and the worker
    written again from its template."""
    page = os.path.join(web_dir, "index.html")
    with open(page, encoding="utf-8") as source:
        text = source.read()
    with open(page, "w", encoding="utf-8") as out:
        out.write(text.replace("</body>", REBUILT + "\n</body>"))
    subprocess.run(["cmake", f"-DDIR={web_dir}",
                    "-DTEMPLATE=platform/web/service-worker.js.in",
                    f"-DOUTPUT={os.path.join(web_dir, 'service-worker.js')}",
                    "-P", "platform/web/StampWorker.cmake"], check=True)


def main():
    source_dir, server_binary = sys.argv[1:3]
    work = tempfile.mkdtemp(prefix="glitzerpost-offline-")
    web_dir = os.path.join(work, "web")
    shutil.copytree(source_dir, web_dir)
    first_build = build_id(web_dir)
    if not first_build:
        sys.exit(f"{source_dir} has no offline worker with a build id (service-worker.js)")
    names = kept_files(web_dir)
    # The server stops and starts again on the same port: the kept copies belong to an
    # origin, its port included.
    port = free_port()
    url = f"http://127.0.0.1:{port}/spielen/"

    def serve():
        return Server(server_binary, os.path.join(work, "scores.sqlite"), port,
                      os.path.join(work, "server.log"), "--threads", "2",
                      "--web-game", web_dir).start()

    server = serve()
    browser = Browser(work, 800, 600)
    track(browser.process)
    try:
        browser.send("Page.enable")
        browser.send("Runtime.enable")
        browser.send("Emulation.setDeviceMetricsOverride", width=800, height=600,
                     deviceScaleFactor=1, mobile=False)
        online = visit(browser, url)
        if online is None:
            failures.fatal("no first frame on the first visit")
        print(f"first visit: first frame {online:.0f} ms after navigation")
        installable(browser)
        held = wait_for_cache(browser, first_build, names, 60)
        check(list(held) == ["glitzerpost-" + first_build],
              f"after the first visit the caches are {list(held)}")
        missing = {"/spielen/" + n for n in names} - set(next(iter(held.values()), []))
        check(not missing, f"after the first visit the cache lacks {sorted(missing)}")

        server.terminate()
        offline = visit(browser, url)
        if offline is None:
            failures.fatal("no first frame with the server stopped")
        print(f"second visit, the server stopped: first frame {offline:.0f} ms after navigation")
        plays_practice_offline(browser)
        online_without_the_server(browser)

        # The next build on the server replaces the kept one at the next visit.
        rebuild(web_dir)
        second_build = build_id(web_dir)
        check(second_build and second_build != first_build,
              f"the rebuilt game has the build id {second_build!r}, as before")
        server = serve()
        check(visit(browser, url) is not None, "no first frame once the server is back")
        held = wait_for_cache(browser, second_build, names, 60)
        check(list(held) == ["glitzerpost-" + second_build],
              f"after the new build's visit the caches are {list(held)}, not only "
              f"glitzerpost-{second_build}")
        server.terminate()
        check(visit(browser, url) is not None, "no first frame offline after the new build")
        shown = browser.evaluate("document.body.innerHTML.indexOf('neu gebaut') >= 0")
        check(shown, "offline, the old build's page started after the new build was visited")
    finally:
        browser.close()
        if server.running():
            server.terminate()
    if failures.messages:
        print(f"kept for a look: {work}")
        failures.finish()
    shutil.rmtree(work, ignore_errors=True)
    print("offline test passed")


if __name__ == "__main__":
    main()
