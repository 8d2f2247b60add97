#!/usr/bin/env python3
"""Frames per second of the first level under Wine on each renderer, measured in one run.

For each renderer in turn the game starts windowed at 1280x720 with `screen_showfps 1` on the
Wine bench of the end-to-end tests (an Xvfb display, a throw-away prefix), is walked from the
main menu through NEW GAME, NORMAL and the intro into the first level with real key presses, and
stands at the entry point while the frame rate is read. The on-screen readout is only drawn, so
the figure is the one Wine itself reports for every presented frame (its `fps` debug channel:
"@ approx N fps" every 1.5 s from the swap chain that Direct3D 11 and Direct2D present through,
and from the OpenGL buffer swap); the readout is still on, so its drawing is part of each frame.

Usage: tools/bench-wine-fps.py [--renderers software,opengl3.0,direct3d11] [--seconds 15]
                               [--rounds 1] [--size 1280x720] [--exe PATH] [--media DIR]
                               [--screenshots DIR] [--load N[,N...]]
The default program is build/windows/game.exe and the Media folder build/native/Media (as the
end-to-end tests find them). With --rounds N every renderer is measured N times, the renderers
taking turns, so a spell of load from elsewhere falls on all of them; --screenshots keeps a
picture of the screen at the end of each measurement. A measurement, not a test.

--load 0,8,16 measures every renderer beside 0, 8 and 16 busy-looping processes (other work on
the machine), each in a session of its own as a separate program would be, so that the kernel's
per-session scheduling groups give each of them the share one program gets. They run from the
game's start to its end, so the menu walk is made under the same load: a key press the game
loses shows as a menu button that is not selected. Beside the frame rate the script reports the
CPU the game's process used while measured (in cores, from /proc) and the CPU milliseconds that
cost per frame, so a fall in frames per second can be set against the CPU the game got.
"""

import argparse
import os
import re
import statistics
import subprocess
import sys
import time

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(REPO, "tests", "wine"))

from bench import Bench, BenchError, wait_until  # noqa: E402

# "trace:fps:FUNCTION ... @ approx N fps": Direct3D 11 and Direct2D present through wined3d
# (wined3d_cs_exec_present), which draws with OpenGL and so also swaps (wglSwapBuffers); the
# OpenGL renderer only swaps. Each frame is counted from the first of these that a run reports.
FPS_LINE = re.compile(rb"trace:fps:(\w+) .*?@ approx ([0-9.]+)fps")
FPS_SOURCES = [b"wined3d_cs_exec_present", b"wglSwapBuffers"]
RENDERERS = ["software", "opengl3.0", "direct3d11"]
# The main menu's buttons in the order they were added (NEW GAME, CONTINUE, OPTIONS, EXIT, then
# EASY, NORMAL, HARD): left edge and top row in window pixels, the same at any window height
# from 480 to 959 (menu scale 1).
BUTTONS = [(10, 7), (10, 32), (10, 57), (10, 82), (160, 7), (160, 32), (160, 57)]


def selected_button(window):
    """Index of the highlighted (warm-coloured) button of the main menu, or None."""
    image = window.screenshot()
    selected = []
    for index, (left, top) in enumerate(BUTTONS):
        pixels = [image.pixel(x, top + 1) for x in range(left + 20, left + 130, 10)]
        red = sum(p[0] for p in pixels) / len(pixels)
        blue = sum(p[2] for p in pixels) / len(pixels)
        if red > blue + 20:
            selected.append(index)
    return selected[0] if len(selected) == 1 else None


def button_shown(window, index):
    """Whether a button of the main menu is drawn: its top edge is a light line across the dark
    backdrop (a row lower on the software renderer than on the other two)."""
    image = window.screenshot()
    left, top = BUTTONS[index]
    for y in range(top, top + 4):
        pixels = [image.pixel(x, y) for x in range(left + 20, left + 130, 10)]
        if sum(sum(p) for p in pixels) / (3 * len(pixels)) > 60:
            return True
    return False


def frame_rates(text):
    """The fps figures of the first source that reported any."""
    found = FPS_LINE.findall(text)
    for source in FPS_SOURCES:
        figures = [float(value) for function, value in found if function == source]
        if figures:
            return figures
    return []


class Load:
    """Busy-looping processes, each in a session of its own; they end by themselves after
    `lifetime` seconds should this script die without stopping them."""

    def __init__(self, count, lifetime):
        loop = "import time\nend = time.monotonic() + %f\nwhile time.monotonic() < end: pass\n" % lifetime
        self.processes = [subprocess.Popen([sys.executable, "-c", loop], stdin=subprocess.DEVNULL,
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                           start_new_session=True) for _ in range(count)]

    def stop(self):
        for process in self.processes:
            process.kill()
        for process in self.processes:
            process.wait()


def cpu_seconds(pid):
    """User and system time of a process, all its threads, in seconds (None once it is gone)."""
    try:
        with open("/proc/%d/stat" % pid, "rb") as f:
            fields = f.read().rsplit(b")", 1)[1].split()
    except (OSError, TypeError):
        return None
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def enter_first_level(run, window):
    """NEW GAME, NORMAL, then the intro's pages, until the level's first save is written;
    returns the number of use-key presses the intro took."""
    if not wait_until(lambda: selected_button(window) == 0, timeout=60):
        raise BenchError("the main menu did not appear")
    window.key("Return")  # the difficulties follow EXIT in the list
    # Each key waits for the game to show the last one's effect: at a few frames per second two
    # quick presses would otherwise fall into one frame, which the menu takes as one input.
    if not wait_until(lambda: button_shown(window, 4), timeout=30):
        raise BenchError("NEW GAME did not show the difficulties")
    for expected in range(1, 6):
        window.key("Down")
        if not wait_until(lambda: selected_button(window) == expected, timeout=10):
            raise BenchError("menu button %d was not selected" % expected)
    window.key("Return")  # NORMAL
    wait_until(lambda: selected_button(window) is None, timeout=10)
    # Every intro page waits for the use key; the level saves the game as soon as it is entered.
    for presses in range(40):
        if os.path.exists(run.path("Save/save_0.Save")):
            return presses
        window.key("e")
        time.sleep(0.3)
    if not wait_until(lambda: os.path.exists(run.path("Save/save_0.Save")), timeout=60):
        raise BenchError("the first level was not entered")
    return 40


def measure(bench, exe, media, renderer, size, seconds, screenshot=None):
    """The fps figures Wine reported while the player stood at the level's entry point, the
    cores the game's process used meanwhile (or None) and the use-key presses of the intro."""
    config = ("screen_width %d\r\nscreen_height %d\r\nscreen_windowed 1\r\nscreen_showfps 1\r\n"
              "graphics_renderer_s %s\r\n" % (size[0], size[1], renderer))
    run = bench.run(exe, config=config, media=media, timeout=seconds + 240)
    try:
        window = run.find_window("Zindrel")
        window.focus()
        presses = enter_first_level(run, window)
        time.sleep(3)  # the level's first frames and the loading of its sounds
        pid = run.game_pid()
        start = len(run.read_file(".wine-stderr.txt") or b"")
        cpu_start, clock_start = cpu_seconds(pid), time.monotonic()
        time.sleep(seconds)
        cpu_end, clock_end = cpu_seconds(pid), time.monotonic()
        text = (run.read_file(".wine-stderr.txt") or b"")[start:]
        figures = frame_rates(text)
        cores = ((cpu_end - cpu_start) / (clock_end - clock_start)
                 if cpu_start is not None and cpu_end is not None else None)
        if screenshot:
            bench.screenshot(save_as=screenshot)
        window.close()
        run.wait(timeout=30)
        return figures, cores, presses
    finally:
        run.kill()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--renderers", default=",".join(RENDERERS))
    parser.add_argument("--seconds", type=float, default=15)
    parser.add_argument("--rounds", type=int, default=1)
    parser.add_argument("--size", default="1280x720")
    parser.add_argument("--exe", default=os.path.join(REPO, "build", "windows", "game.exe"))
    parser.add_argument("--media", default=os.path.join(REPO, "build", "native", "Media"))
    parser.add_argument("--screenshots", help="folder for a picture of each run at its end")
    parser.add_argument("--load", default="0", help="busy-looping processes beside the game, e.g. 0,8,16")
    args = parser.parse_args()
    renderers = args.renderers.split(",")
    loads = [int(n) for n in args.load.split(",")]
    size = tuple(int(n) for n in args.size.split("x"))
    for path in (args.exe, args.media):
        if not os.path.exists(path):
            sys.exit("%s not found: build it first (tools/build.sh native windows)" % path)

    print("load average at start: %.2f %.2f %.2f; %d CPUs" % (os.getloadavg() + (os.cpu_count(),)))
    cells = [(load, renderer) for load in loads for renderer in renderers]
    results = {cell: [] for cell in cells}
    usage = {cell: [] for cell in cells}
    with Bench() as bench:
        # The fps channel only; everything else stays quiet as in the tests.
        bench.env["WINEDEBUG"] = "-all,+fps"
        for round_number in range(args.rounds):
            for load, renderer in cells:
                label = "%-11s load %2d round %d" % (renderer, load, round_number + 1)
                busy = Load(load, lifetime=args.seconds + 600)
                try:
                    picture = (os.path.join(args.screenshots, "%s-load%d-%d.png" % (renderer, load, round_number + 1))
                               if args.screenshots else None)
                    figures, cores, presses = measure(bench, args.exe, args.media, renderer, size, args.seconds,
                                                      picture)
                except BenchError as error:
                    print("%s: %s (load average %.2f)" % (label, error, os.getloadavg()[0]))
                    continue
                finally:
                    busy.stop()
                results[(load, renderer)].extend(figures)
                if cores is not None:
                    usage[(load, renderer)].append((cores, statistics.median(figures) if figures else 0))
                shown = " ".join("%.0f" % f for f in figures)
                print("%s: %s; game process %s cores; intro took %d use-key presses; load average %.2f" %
                      (label, shown or "no fps reported", "%.2f" % cores if cores is not None else "?", presses,
                       os.getloadavg()[0]))
                sys.stdout.flush()
    print("load average at end: %.2f %.2f %.2f" % os.getloadavg())

    # CPU ms per frame: the cores the game used times 1000 over its median frame rate.
    print("\n%-11s %4s %8s %8s %8s %8s %7s %8s" % ("renderer", "load", "median", "min", "max", "vs d3d11",
                                                   "cores", "cpu ms/f"))
    for load in loads:
        reference = results.get((load, "direct3d11")) or []
        reference_median = statistics.median(reference) if reference else 0
        for renderer in renderers:
            figures = results[(load, renderer)]
            if not figures:
                print("%-11s %4d %8s" % (renderer, load, "-"))
                continue
            median = statistics.median(figures)
            ratio = "%.2f" % (median / reference_median) if reference_median else "-"
            used = usage[(load, renderer)]
            cores = statistics.median(c for c, _ in used) if used else None
            per_frame = statistics.median(1000 * c / f for c, f in used if f) if used else None
            print("%-11s %4d %8.1f %8.1f %8.1f %8s %7s %8s" % (
                renderer, load, median, min(figures), max(figures), ratio,
                "%.2f" % cores if cores is not None else "-", "%.1f" % per_frame if per_frame is not None else "-"))


if __name__ == "__main__":
    main()
