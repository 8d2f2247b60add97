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
                               [--screenshots DIR]
The default program is build/windows/game.exe and the Media folder build/native/Media (as the
end-to-end tests find them). With --rounds N every renderer is measured N times, the renderers
taking turns, so a spell of load from elsewhere falls on all of them; --screenshots keeps a
picture of the screen at the end of each measurement. A measurement, not a test.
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


def frame_rates(text):
    """The fps figures of the first source that reported any."""
    found = FPS_LINE.findall(text)
    for source in FPS_SOURCES:
        figures = [float(value) for function, value in found if function == source]
        if figures:
            return figures
    return []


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


def measure(bench, exe, media, renderer, size, seconds, screenshot=None):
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
        figures = frame_rates(text)
        if screenshot:
            bench.screenshot(save_as=screenshot)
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
    parser.add_argument("--screenshots", help="folder for a picture of each run at its end")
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
                    picture = (os.path.join(args.screenshots, "%s-%d.png" % (renderer, round_number + 1))
                               if args.screenshots else None)
                    figures = measure(bench, args.exe, args.media, renderer, size, args.seconds, picture)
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
