#!/usr/bin/python3
"""Measures the real game binary in a real X window (Xvfb, Mesa llvmpipe).

- start-up: from the moment the process is started to the first presented frame;
- CPU: the game's process CPU time while its menu runs, against a minimal SDL2 program
  (bench/reference_window.cpp) that only draws one full-window picture per frame at 100 Hz,
  both measured in this run over the same span;
- pacing: frames per second and the 99th percentile of the intervals between frames.

Usage: bench/window_bench.py BUILD-DIR [SECONDS [STARTS]]   (re-runs itself under xvfb-run
when there is no display). Build the targets glitzerpost, reference_window and close_window
first. STARTS (default 10) is how often each program is started once more, alternately, for
the start-up figures: one start is at the mercy of whatever else the machine does.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime + stime


def window_of(title):
    for _ in range(200):
        found = subprocess.run(["xdotool", "search", "--name", f"^{title}$"], capture_output=True, text=True)
        if found.stdout.strip():
            return found.stdout.split()[0]
        time.sleep(0.025)
    raise SystemExit(f"no window titled {title}")


def measure(command, title, settle, seconds, close, env):
    started = time.monotonic_ns()
    process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, text=True)
    # Nothing else runs while the program starts: looking for its window only afterwards.
    time.sleep(settle)
    window = window_of(title)
    cpu_before, wall_before = cpu_seconds(process.pid), time.monotonic()
    time.sleep(seconds)
    cpu_after, wall_after = cpu_seconds(process.pid), time.monotonic()
    subprocess.run([close, window], check=True)
    output, _ = process.communicate(timeout=10)
    return started, (cpu_after - cpu_before) / (wall_after - wall_before), output


def first_frame_ms(command, env, trace=None):
    """Starts the program, lets it show a few frames, ends it (SDL turns SIGTERM into a
    close request) and gives the time from the start to its first presented frame."""
    time.sleep(0.5)  # the previous program's end (its memory, its window) settles first
    started = time.monotonic_ns()
    process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    time.sleep(0.8)
    process.terminate()
    output, _ = process.communicate(timeout=10)
    if trace:
        with open(trace) as lines:
            first = int(lines.readline())
    else:
        first = int(output.split("first frame at ")[1])
    return (first - started) / 1e6


def main():
    if not os.environ.get("DISPLAY"):
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1024x768x24", sys.executable, *sys.argv])
    build = os.path.abspath(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
    starts = int(sys.argv[3]) if len(sys.argv) > 3 else 10
    close = os.path.join(build, "tests", "close_window")
    env = dict(os.environ)
    env.pop("SDL_AUDIODRIVER", None)  # the game finds its output as it would for a player

    with tempfile.NamedTemporaryFile(suffix=".trace") as trace:
        game_env = dict(env, GLITZERPOST_FRAME_TRACE=trace.name)
        started, game_cpu, _ = measure([os.path.join(build, "glitzerpost")], "Glitzerpost", 2.0, seconds, close, game_env)
        times = [int(line) for line in open(trace.name) if line.strip()]
    reference = os.path.join(build, "bench", "reference_window")
    reference_started, reference_cpu, reference_output = measure([reference, "grafiken/Hintergrund.png"],
                               "Reference", 2.0, seconds, close, env)

    game_starts, reference_starts = [], []
    with tempfile.NamedTemporaryFile(suffix=".trace") as trace:
        game_env = dict(env, GLITZERPOST_FRAME_TRACE=trace.name)
        for _ in range(starts):
            game_starts.append(first_frame_ms([os.path.join(build, "glitzerpost")], game_env, trace.name))
            reference_starts.append(first_frame_ms([reference, "grafiken/Hintergrund.png"], env))

    first_ms = (times[0] - started) / 1e6
    reference_fps, reference_first = reference_output.split(" frames per second, first frame at ")
    reference_first_ms = (int(reference_first) - reference_started) / 1e6
    # The span measured for CPU: after the 2 s settling, the next `seconds`.
    steady = [t for t in times if times[0] + 2.5e9 <= t <= times[0] + (2.0 + seconds) * 1e9]
    intervals = [(b - a) / 1e6 for a, b in zip(steady, steady[1:])]
    fps = (len(steady) - 1) / ((steady[-1] - steady[0]) / 1e9)
    percentiles = statistics.quantiles(intervals, n=1000)
    p50, p90, p99 = percentiles[499], percentiles[899], percentiles[989]
    ratio = game_cpu / reference_cpu

    def spread(values):
        return f"median {statistics.median(values):5.0f} ms, {min(values):.0f} to {max(values):.0f}"

    print(f"first frame after start:        {first_ms:7.1f} ms   (target <= 300)")
    print(f"reference's first frame:        {reference_first_ms:7.1f} ms   (for scale)")
    print(f"first frame, {starts} more starts:   {spread(game_starts)}")
    print(f"reference's, {starts} more starts:   {spread(reference_starts)}")
    print(f"reference frames per second:    {float(reference_fps):7.2f}")
    print(f"game CPU in the menu:           {game_cpu * 100:7.1f} % of a core")
    print(f"reference CPU (one picture):    {reference_cpu * 100:7.1f} % of a core")
    print(f"ratio game / reference:         {ratio:7.2f}      (target <= 1.5)")
    print(f"frames per second:              {fps:7.2f}      (target 100 +- 1)")
    print(f"frame interval p50 / p90:       {p50:7.2f} / {p90:.2f} ms")
    print(f"99th percentile frame interval: {p99:7.2f} ms   (target <= 12)")
    print(f"longest frame interval:         {max(intervals):7.2f} ms")


if __name__ == "__main__":
    main()
