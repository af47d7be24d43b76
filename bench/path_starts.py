#!/usr/bin/python3
"""Times the real game's first frame on each drawing path, the paths taking turns start by
start, so that all share whatever else the machine does meanwhile: the median and the least
of STARTS starts per path. The least is what a start costs when nothing gets in its way.

Usage: bench/path_starts.py BUILD-DIR [STARTS]   (re-runs itself under xvfb-run when there
is no display; the paths are forced as bench/window_bench.py forces them).
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

from window_bench import PATH_SETTINGS


def first_frame_ms(game, env):
    """Starts the game, waits for its first presented frame (its frame trace), ends it."""
    with tempfile.NamedTemporaryFile(suffix=".trace") as trace:
        started = time.monotonic_ns()
        process = subprocess.Popen([game], env=dict(env, GLITZERPOST_FRAME_TRACE=trace.name),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # The trace is written when the game ends: give it time for a frame, then end it.
        time.sleep(3)
        process.terminate()
        process.wait(timeout=20)
        with open(trace.name) as lines:
            first = lines.readline().split()
    if not first:
        raise SystemExit("the game showed no frame within 3 s; try a quieter moment")
    return (int(first[0]) - started) / 1e6


def main():
    if not os.environ.get("DISPLAY"):
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1024x768x24", sys.executable, *sys.argv])
    build = os.path.abspath(sys.argv[1])
    starts = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    game = os.path.join(build, "glitzerpost")
    env = dict(os.environ)
    env.pop("SDL_AUDIODRIVER", None)
    times = {path: [] for path in PATH_SETTINGS}
    for _ in range(starts):
        for path, settings in PATH_SETTINGS.items():
            time.sleep(0.5)  # the previous game's end settles first
            times[path].append(first_frame_ms(game, dict(env, **settings)))
    for path, values in times.items():
        print(f"{path:9s} first frame: median {statistics.median(values):6.1f} ms, least {min(values):6.1f} ms"
              f" ({starts} starts)")


if __name__ == "__main__":
    main()
