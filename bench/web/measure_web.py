#!/usr/bin/python3
"""The game in the browser, measured: the page served by the real highscore server (gzip)
at /spielen/ on loopback, opened in headless Chromium (software WebGL), a fresh profile for
each load.

- bytes over the wire before the menu's first frame (DevTools' encodedDataLength of every
  response finished by then), and in all once the music has come;
- the time from navigation to the first frame, the median of RUNS loads;
- the same offline: after one visit has left the build in the offline worker's cache, the
  server stopped and the page visited again RUNS times (the median);
- frames per second and CPU seconds per second of Chromium's renderer and GPU processes over
  SECONDS of the menu and SECONDS of a game (no clicks: the sleds fly, nothing is dropped);
- the desktop game in Xvfb beside it: its process's CPU over the same stretches, and its
  frames per second (GLITZERPOST_FRAME_TRACE).

Prints a Markdown table, and the load average before and after. Re-runs itself under
xvfb-run when there is no display.

measure_web.py WEB_DIR SERVER DESKTOP_GAME [RUNS [SECONDS]]   (from the source directory)
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "web"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "server"))
from cdp import Browser  # noqa: E402
from page_input import click, tap  # noqa: E402
from server_processes import Server, free_port, track  # noqa: E402
from offline_test import build_id, kept_files, wait_for_cache  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def descendants(pid):
    """The processes below pid, with their command lines."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                parent = int(stat.read().rsplit(")", 1)[1].split()[1])
            with open(f"/proc/{entry}/cmdline", "rb") as line:
                command = line.read().replace(b"\0", b" ").decode(errors="replace")
        except OSError:
            continue
        children.setdefault(parent, []).append((int(entry), command))
    found, waiting = [], [pid]
    while waiting:
        for child in children.get(waiting.pop(), []):
            found.append(child)
            waiting.append(child[0])
    return found


def chromium_cpu(browser):
    """CPU seconds so far of the renderers and of the GPU process."""
    total = 0.0
    for pid, command in descendants(browser.process.pid):
        if "--type=renderer" in command or "--type=gpu-process" in command:
            try:
                total += cpu_seconds(pid)
            except OSError:
                pass
    return total


def one_load(server_port, runs_dir):
    """A load in a fresh profile: (ms to the first frame, bytes before it, the browser)."""
    browser = Browser(tempfile.mkdtemp(dir=runs_dir), 800, 600)
    track(browser.process)
    browser.send("Network.enable")
    browser.send("Page.enable")
    browser.send("Emulation.setDeviceMetricsOverride", width=800, height=600,
                 deviceScaleFactor=1, mobile=False)
    browser.send("Page.navigate", url=f"http://127.0.0.1:{server_port}/spielen/")
    first = browser.wait_for("window.glitzerFirstFrame", 120)
    if not first:
        sys.exit("no first frame")
    started = next(e["params"]["timestamp"] for e in browser.events
                   if e["method"] == "Network.requestWillBeSent")
    shown = started + first["millis"] / 1000
    return first["millis"], wire_bytes(browser, shown), browser


def wire_bytes(browser, until=None):
    """Bytes over the wire of the responses finished (by the DevTools clock) until then."""
    total = 0
    for event in browser.events:
        if event["method"] == "Network.loadingFinished":
            if until is None or event["params"]["timestamp"] <= until:
                total += event["params"]["encodedDataLength"]
    return total


def per_second(read, seconds):
    before, start = read(), time.monotonic()
    time.sleep(seconds)
    return (read() - before) / (time.monotonic() - start)


def browser_figures(port, runs, seconds, work):
    firsts, befores = [], []
    for run in range(runs):
        millis, before, browser = one_load(port, work)
        firsts.append(millis)
        befores.append(before)
        if run < runs - 1:
            browser.close()
    # The last load stays: the music comes, then the menu and a game are measured.
    browser.wait_for("performance.getEntriesByType('resource').filter(function(e) { return "
                     "/[.]ogg$/.test(e.name) && e.responseEnd > 0; }).length == 2", 120)
    time.sleep(1.0)
    browser.send("Page.enable")
    total = wire_bytes(browser)
    time.sleep(3.0)
    click(browser, 700, 540)  # the first gesture: the sound runs
    frames = lambda: browser.evaluate("Module.frames")  # noqa: E731
    menu_fps = per_second(frames, 2.0)
    menu_cpu = per_second(lambda: chromium_cpu(browser), seconds)
    tap(browser, 400, 180)  # "Spielen"
    time.sleep(3.0)
    game_fps = per_second(frames, 2.0)
    game_cpu = per_second(lambda: chromium_cpu(browser), seconds)
    browser.close()
    return dict(first=statistics.median(firsts), firsts=firsts, before=statistics.median(befores),
                total=total, menu_fps=menu_fps, menu_cpu=menu_cpu, game_fps=game_fps,
                game_cpu=game_cpu)


def offline_figures(web_dir, server, runs, work):
    """One visit online, until the worker keeps the build; then the server stopped and RUNS
    visits more: the milliseconds from navigation to the first frame of each; none for a build
    without the worker."""
    if not build_id(web_dir):
        server.terminate()
        return []
    _, _, browser = one_load(server.port, work)
    held = wait_for_cache(browser, build_id(web_dir), kept_files(web_dir), 60)
    if len(held) != 1:
        sys.exit(f"the offline worker keeps {list(held)}")
    server.terminate()
    firsts = []
    for _ in range(runs):
        browser.send("Page.navigate", url=f"http://127.0.0.1:{server.port}/spielen/")
        first = browser.wait_for("window.glitzerFirstFrame", 60)
        if not first:
            sys.exit("no first frame offline")
        firsts.append(first["millis"])
    browser.close()
    return firsts


def desktop_figures(game, seconds, work):
    trace = os.path.join(work, "frames.txt")
    process = track(subprocess.Popen([game], cwd=os.getcwd(),
                                     env=dict(os.environ, GLITZERPOST_FRAME_TRACE=trace),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    window = ""
    while not window:
        time.sleep(0.1)
        window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Glitzerpost$"],
                                stdout=subprocess.PIPE, text=True).stdout.split()
    window = window[0]
    time.sleep(3.0)
    marks = [time.monotonic_ns()]
    menu_cpu = per_second(lambda: cpu_seconds(process.pid), seconds)
    marks.append(time.monotonic_ns())
    subprocess.run(["xdotool", "mousemove", "--window", window, "400", "180", "click", "1"],
                   check=True)
    time.sleep(3.0)
    marks.append(time.monotonic_ns())
    game_cpu = per_second(lambda: cpu_seconds(process.pid), seconds)
    marks.append(time.monotonic_ns())
    # Escape twice: back to the menu, and out; the game writes its frame record as it ends.
    for _ in range(2):
        subprocess.run(["xdotool", "key", "--window", window, "Escape"], check=True)
        time.sleep(2.5)
    process.wait(timeout=30)
    with open(trace) as lines:
        times = [int(line.split()[0]) for line in lines if line.strip()]

    def fps(start, end):
        return sum(1 for t in times if start <= t < end) / ((end - start) / 1e9)
    return dict(menu_cpu=menu_cpu, game_cpu=game_cpu, menu_fps=fps(marks[0], marks[1]),
                game_fps=fps(marks[2], marks[3]))


def main():
    if not os.environ.get("DISPLAY"):
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1024x768x24", sys.executable,
                               *sys.argv])
    web_dir, server_binary, game = sys.argv[1:4]
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 5
    seconds = float(sys.argv[5]) if len(sys.argv) > 5 else 20.0
    work = tempfile.mkdtemp(prefix="glitzerpost-web-bench-")
    load_before = os.getloadavg()
    port = free_port()
    server = Server(server_binary, os.path.join(work, "scores.sqlite"), port,
                    os.path.join(work, "server.log"), "--threads", "2",
                    "--web-game", web_dir).start()
    web = browser_figures(port, runs, seconds, work)
    offline = offline_figures(web_dir, server, runs, work)
    desktop = desktop_figures(game, seconds, work)
    load_after = os.getloadavg()
    shutil.rmtree(work, ignore_errors=True)

    print(f"| Bytes over the wire before the menu's first frame (median of {runs} loads) "
          f"| {web['before'] / 1e6:.2f} MB | at most 1.5 MB |")
    print(f"| Bytes in all, the music fetched after the first frame included | "
          f"{web['total'] / 1e6:.2f} MB | |")
    print(f"| Navigation to the first frame, median of {runs} loads | {web['first']:.0f} ms "
          f"({min(web['firsts']):.0f} to {max(web['firsts']):.0f}) | at most 2 s |")
    if offline:
        print(f"| Offline (the server stopped, one visit before): navigation to the first frame, "
              f"median of {runs} visits | {statistics.median(offline):.0f} ms "
              f"({min(offline):.0f} to {max(offline):.0f}) | at most 2 s |")
    print(f"| Frames per second, menu / game: browser | {web['menu_fps']:.1f} / "
          f"{web['game_fps']:.1f} | |")
    print(f"| Frames per second, menu / game: desktop in Xvfb | {desktop['menu_fps']:.1f} / "
          f"{desktop['game_fps']:.1f} | |")
    print(f"| CPU over {seconds:.0f} s, menu / game: browser's renderer and GPU processes | "
          f"{web['menu_cpu'] * 100:.0f} % / {web['game_cpu'] * 100:.0f} % of a core | |")
    print(f"| CPU over {seconds:.0f} s, menu / game: desktop game in Xvfb | "
          f"{desktop['menu_cpu'] * 100:.0f} % / {desktop['game_cpu'] * 100:.0f} % of a core | |")
    print("load average before: " + " ".join(f"{x:.2f}" for x in load_before) +
          "; after: " + " ".join(f"{x:.2f}" for x in load_after))


if __name__ == "__main__":
    main()
