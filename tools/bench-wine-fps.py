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
The default program is build/windows/game.exe and the Media folder build/native/Media (as the
end-to-end tests find them). With --rounds N every renderer is measured N times, the renderers
taking turns, so a spell of load from elsewhere falls on all of them. A measurement, not a test.
"""

import argparse
import os
import re
import statistics
import sys
import time

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(REPO, "tests", "wine"))

from bench import Bench, BenchError, wait_until  # noqa: E402
from test_menus import MenuTest  # noqa: E402

FPS_LINE = re.compile(rb"@ approx ([0-9.]+)fps")
RENDERERS = ["software", "opengl3.0", "direct3d11"]


def selected_button(window):
    """The main menu's highlighted button (the end-to-end menu test's reading), or None."""
    return MenuTest.selected_button(MenuTest, window)


def enter_first_level(run, window):
    """NEW GAME, NORMAL, then the intro's pages, until the level's first save is written."""
    if not wait_until(lambda: selected_button(window) == 0, timeout=60):
        raise BenchError("the main menu did not appear")
    window.key("Return")  # the difficulties follow EXIT in the list
    for expected in range(1, 6):
        window.key("Down")
        if not wait_until(lambda: selected_button(window) == expected, timeout=10):
            raise BenchError("menu button %d was not selected" % expected)
    window.key("Return")  # NORMAL
    wait_until(lambda: selected_button(window) is None, timeout=10)
    # Every intro page waits for the use key; the level saves the game as soon as it is entered.
    for _ in range(40):
        if os.path.exists(run.path("Save/save_0.Save")):
            return
        window.key("e")
        time.sleep(0.3)
    if not wait_until(lambda: os.path.exists(run.path("Save/save_0.Save")), timeout=60):
        raise BenchError("the first level was not entered")


def measure(bench, exe, media, renderer, size, seconds):
    """The fps figures Wine reported while the player stood at the level's entry point."""
    config = ("screen_width %d\r\nscreen_height %d\r\nscreen_windowed 1\r\nscreen_showfps 1\r\n"
              "graphics_renderer_s %s\r\n" % (size[0], size[1], renderer))
    run = bench.run(exe, config=config, media=media, timeout=seconds + 240)
    try:
        window = run.find_window("Zindrel")
        window.focus()
        enter_first_level(run, window)
        time.sleep(3)  # the level's first frames and the loading of its sounds
        start = len(run.read_file(".wine-stderr.txt") or b"")
        time.sleep(seconds)
        text = (run.read_file(".wine-stderr.txt") or b"")[start:]
        figures = [float(value) for value in FPS_LINE.findall(text)]
        window.close()
        run.wait(timeout=30)
        return figures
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
    args = parser.parse_args()
    renderers = args.renderers.split(",")
    size = tuple(int(n) for n in args.size.split("x"))
    for path in (args.exe, args.media):
        if not os.path.exists(path):
            sys.exit("%s not found: build it first (tools/build.sh native windows)" % path)

    print("load average at start: %.2f %.2f %.2f" % os.getloadavg())
    results = {renderer: [] for renderer in renderers}
    with Bench() as bench:
        # The fps channel only; everything else stays quiet as in the tests.
        bench.env["WINEDEBUG"] = "-all,+fps"
        for round_number in range(args.rounds):
            for renderer in renderers:
                try:
                    figures = measure(bench, args.exe, args.media, renderer, size, args.seconds)
                except BenchError as error:
                    print("%-11s round %d: %s" % (renderer, round_number + 1, error))
                    continue
                results[renderer].extend(figures)
                shown = " ".join("%.0f" % f for f in figures)
                print("%-11s round %d: %s" % (renderer, round_number + 1, shown or "no fps reported"))
                sys.stdout.flush()
    print("load average at end: %.2f %.2f %.2f" % os.getloadavg())

    print("\n%-11s %8s %8s %8s %8s" % ("renderer", "median", "min", "max", "vs d3d11"))
    reference = results.get("direct3d11") or []
    reference_median = statistics.median(reference) if reference else 0
    for renderer in renderers:
        figures = results[renderer]
        if not figures:
            print("%-11s %8s" % (renderer, "-"))
            continue
        median = statistics.median(figures)
        ratio = "%.2f" % (median / reference_median) if reference_median else "-"
        print("%-11s %8.1f %8.1f %8.1f %8s" % (renderer, median, min(figures), max(figures), ratio))


if __name__ == "__main__":
    main()
