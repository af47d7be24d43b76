#!/usr/bin/python3
"""Measures the real game binary in a real X window (Xvfb, Mesa llvmpipe).

- start-up: from the moment the process is started to the first presented frame;
- CPU: the game's process CPU time while its menu runs, against a minimal SDL2 program
  (bench/reference_window.cpp) that only draws one full-window picture per frame at 100 Hz,
  both measured in this run over the same span;
- pacing: frames per second and the 99th percentile of the intervals between frames;
- the same for a busy practice game: "Üben" is clicked, and while measuring, one xdotool
  process clicks two columns of the five sled tracks (x 200 and 600) in turn, a click every
  40 ms, so that every sled drops its gift as it crosses one of them: gifts fall as fast as
  sleds are launched, landing marks and score pop-ups follow, the chimneys smoke;
- GL draw calls and quads per frame, from the game's frame trace.

Usage: bench/window_bench.py BUILD-DIR [SECONDS [STARTS [PATH]]] [--size WIDTHxHEIGHT]
(re-runs itself under xvfb-run when there is no display). Build the targets glitzerpost,
reference_window and close_window first. STARTS (default 10) is how often each program is
started once more, alternately, for the start-up figures: one start is at the mercy of
whatever else the machine does. PATH (assembly, the default; glsl; es) makes Mesa offer the
game only what a driver with that drawing path would: OpenGL 2.1, or OpenGL ES 2.0 without
desktop OpenGL 2.1. The reference program always runs on the driver as it is. With --size,
the game's and the reference program's windows are resized as soon as they show (xdotool
windowsize) and measured at that size, both drawing their 800 by 600 picture scaled to fill
it; the busy game's clicks go to the scaled places. The start-up figures are of the window as
it opens, 800 by 600.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

TICKS = os.sysconf("SC_CLK_TCK")

# What Mesa is told to offer the game, for each drawing path.
PATH_SETTINGS = {
    "assembly": {},
    "glsl": {"MESA_GL_VERSION_OVERRIDE": "2.1"},
    "es": {"MESA_GL_VERSION_OVERRIDE": "1.4", "MESA_GLES_VERSION_OVERRIDE": "2.0"},
}


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime + stime


def window_of(title):
    for _ in range(200):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                               capture_output=True, text=True)
        if found.stdout.strip():
            return found.stdout.split()[0]
        time.sleep(0.025)
    raise SystemExit(f"no window titled {title}")


# The busy game: where the clicks go, the pause between them, and how long the play field
# runs before measuring (the houses rise in 1.5 s, the smoke reaches its full hundred puffs
# after 4 s, the first sleds come after 2 s).
CLICK_COLUMNS = (200, 600)
TRACK_MIDDLES = tuple(80 + 40 * track for track in range(5))
CLICK_PAUSE = 0.04
BUSY_SETTLE = 5.0


# The window's size while measuring (None: as it opens, 800 by 600).
SIZE = None


def on_window(x, y):
    """Where a point of the 800 by 600 picture lies in the window: it fills what its shape
    allows, centred."""
    if not SIZE:
        return x, y
    width, height = SIZE
    scale = min(width / 800, height / 600)
    return int((width - 800 * scale) / 2 + (x + 0.5) * scale), int((height - 600 * scale) / 2 + (y + 0.5) * scale)


def start_clicking(window, seconds):
    """One xdotool process clicking the sled tracks in turn for the given seconds."""
    spots = [on_window(x, y) for x in CLICK_COLUMNS for y in TRACK_MIDDLES]
    actions = []
    for i in range(int(seconds / CLICK_PAUSE)):
        x, y = spots[i % len(spots)]
        actions += ["mousemove", "--window", window, str(x), str(y), "click", "1", "sleep", str(CLICK_PAUSE)]
    return subprocess.Popen(["xdotool", *actions], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def measure(command, title, settle, seconds, close, env, busy=False):
    started = time.monotonic_ns()
    process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, text=True)
    # Nothing else runs while the program starts: looking for its window only afterwards.
    time.sleep(settle)
    window = window_of(title)
    if SIZE:
        subprocess.run(["xdotool", "windowmove", "--sync", window, "0", "0"], check=True)
        subprocess.run(["xdotool", "windowsize", "--sync", window, str(SIZE[0]), str(SIZE[1])], check=True)
        time.sleep(1.0)
    clicker = None
    if busy:
        # "Üben" answers only once the menu has faded in, 1.5 s after the first frame, which
        # a busy machine delays: a second click 1.5 s later catches it then (if the first one
        # was taken, the second lands below the sled tracks, on nothing).
        x, y = on_window(400, 260)
        for _ in range(2):
            subprocess.run(["xdotool", "mousemove", "--window", window, str(x), str(y), "click", "1"], check=True)
            time.sleep(1.5)
        time.sleep(BUSY_SETTLE - 1.5)
        clicker = start_clicking(window, seconds + 1)
    cpu_before, wall_before = cpu_seconds(process.pid), time.monotonic_ns()
    time.sleep(seconds)
    cpu_after, wall_after = cpu_seconds(process.pid), time.monotonic_ns()
    if clicker:
        clicker.terminate()
        clicker.wait()
    subprocess.run([close, window], check=True)
    output, _ = process.communicate(timeout=10)
    cpu = (cpu_after - cpu_before) / ((wall_after - wall_before) / 1e9)
    return started, cpu, (wall_before, wall_after), output


def read_trace(path):
    """Per presented frame: (time in ns, draw calls, quads)."""
    with open(path) as lines:
        return [tuple(int(field) for field in line.split()) for line in lines if line.strip()]


def pacing(frames, span):
    """Frames per second, the frame intervals' 50th/90th/99th percentiles and longest, and
    the median draw calls and quads, of the frames presented within the span."""
    steady = [frame for frame in frames if span[0] <= frame[0] <= span[1]]
    times = [frame[0] for frame in steady]
    intervals = [(b - a) / 1e6 for a, b in zip(times, times[1:])]
    fps = (len(times) - 1) / ((times[-1] - times[0]) / 1e9)
    percentiles = statistics.quantiles(intervals, n=1000)
    return {
        "fps": fps,
        "p50": percentiles[499], "p90": percentiles[899], "p99": percentiles[989], "longest": max(intervals),
        "calls": statistics.median(frame[1] for frame in steady),
        "quads": statistics.median(frame[2] for frame in steady),
        "most quads": max(frame[2] for frame in steady),
    }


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
        first = read_trace(trace)[0][0]
    else:
        first = int(output.split("first frame at ")[1])
    return (first - started) / 1e6


def main():
    global SIZE
    args = sys.argv[1:]
    if "--size" in args:
        at = args.index("--size")
        SIZE = tuple(int(side) for side in args[at + 1].split("x"))
        del args[at:at + 2]
    if not os.environ.get("DISPLAY"):
        screen = f"{max(1024, SIZE[0] + 64)}x{max(768, SIZE[1] + 64)}" if SIZE else "1024x768"
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", f"-screen 0 {screen}x24", sys.executable, *sys.argv])
    build = os.path.abspath(args[0])
    seconds = float(args[1]) if len(args) > 1 else 10.0
    starts = int(args[2]) if len(args) > 2 else 10
    path = args[3] if len(args) > 3 else "assembly"
    close = os.path.join(build, "tests", "close_window")
    env = dict(os.environ)
    env.pop("SDL_AUDIODRIVER", None)  # the game finds its output as it would for a player

    game = os.path.join(build, "glitzerpost")
    env_of_path = dict(env, **PATH_SETTINGS[path])
    with tempfile.NamedTemporaryFile(suffix=".trace") as trace:
        game_env = dict(env_of_path, GLITZERPOST_FRAME_TRACE=trace.name)
        started, game_cpu, span, _ = measure([game], "Glitzerpost", 2.0, seconds, close, game_env)
        frames = read_trace(trace.name)
    with tempfile.NamedTemporaryFile(suffix=".trace") as trace:
        game_env = dict(env_of_path, GLITZERPOST_FRAME_TRACE=trace.name)
        _, busy_cpu, busy_span, _ = measure([game], "Glitzerpost", 2.0, seconds, close, game_env, busy=True)
        busy_frames = read_trace(trace.name)
    reference = os.path.join(build, "bench", "reference_window")
    reference_started, reference_cpu, _, reference_output = measure([reference, "grafiken/Hintergrund.png"],
                               "Reference", 2.0, seconds, close, env)

    game_starts, reference_starts = [], []
    with tempfile.NamedTemporaryFile(suffix=".trace") as trace:
        game_env = dict(env_of_path, GLITZERPOST_FRAME_TRACE=trace.name)
        for _ in range(starts):
            game_starts.append(first_frame_ms([game], game_env, trace.name))
            reference_starts.append(first_frame_ms([reference, "grafiken/Hintergrund.png"], env))

    first_ms = (frames[0][0] - started) / 1e6
    reference_fps, reference_first = reference_output.split(" frames per second, first frame at ")
    reference_first_ms = (int(reference_first) - reference_started) / 1e6
    menu = pacing(frames, span)
    busy = pacing(busy_frames, busy_span)

    def spread(values):
        return f"median {statistics.median(values):5.0f} ms, {min(values):.0f} to {max(values):.0f}"

    if SIZE:
        print(f"window while measuring:         {SIZE[0]} x {SIZE[1]}")
    print(f"drawing path of the game:       {path}")
    print(f"first frame after start:        {first_ms:7.1f} ms   (target <= 300)")
    print(f"reference's first frame:        {reference_first_ms:7.1f} ms   (for scale)")
    print(f"first frame, {starts} more starts:   {spread(game_starts)}")
    print(f"reference's, {starts} more starts:   {spread(reference_starts)}")
    print(f"reference frames per second:    {float(reference_fps):7.2f}")
    print(f"reference CPU (one picture):    {reference_cpu * 100:7.1f} % of a core")
    # When the machine cannot keep up, frames are dropped and CPU shares say little: the CPU
    # each presented frame took compares the two programs all the same.
    print(f"reference CPU per frame:        {reference_cpu * 1000 / float(reference_fps):7.2f} ms")
    for name, cpu, figures, target in (("menu", game_cpu, menu, 1.5), ("busy game", busy_cpu, busy, 1.3)):
        print(f"--- {name}")
        print(f"game CPU:                       {cpu * 100:7.1f} % of a core")
        print(f"ratio game / reference:         {cpu / reference_cpu:7.2f}      (target <= {target})")
        print(f"frames per second:              {figures['fps']:7.2f}      (target 100 +- 1)")
        per_frame = cpu * 1000 / figures['fps']
        print(f"CPU per frame / reference's:    {per_frame:7.2f} ms / {reference_cpu * 1000 / float(reference_fps):.2f} ms"
              f" = {per_frame / (reference_cpu * 1000 / float(reference_fps)):.2f}")
        print(f"frame interval p50 / p90:       {figures['p50']:7.2f} / {figures['p90']:.2f} ms")
        print(f"99th percentile frame interval: {figures['p99']:7.2f} ms   (target <= 12)")
        print(f"longest frame interval:         {figures['longest']:7.2f} ms")
        print(f"draw calls / quads per frame:   {figures['calls']:7.0f} / {figures['quads']:.0f} (median; at most {figures['most quads']} quads)")


if __name__ == "__main__":
    main()
