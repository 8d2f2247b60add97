"""A scene of the scene table on the screen: scenes.exe shows it through one renderer row and
prints the pixels that row must show (the table's, with the row's own differences), so the
screen checks use the same expectations as the program's read-back checks."""

import time

from bench import near
from programs import program


class ShownScene:
    def __init__(self, bench, renderer, scene):
        self.run = bench.run(program("scenes"), args=[renderer, "--show", scene])
        self.window = self.run.find_window("Zindrel")
        text = self.run.wait_for_output(lambda output: "ready" in output, timeout=60)
        self.expected = {}
        for line in text.splitlines():
            parts = line.split()
            if parts[:1] == ["expect"]:
                x, y, r, g, b, tolerance = map(int, parts[1:])
                self.expected[(x, y)] = ((r, g, b), tolerance)

    def mismatches(self, shot):
        """(x, y, got, expected) of every expected pixel the screenshot does not show."""
        found = []
        for (x, y), (colour, tolerance) in self.expected.items():
            if not near(shot.pixel(x, y), colour, tolerance):
                found.append((x, y, shot.pixel(x, y), colour))
        return found

    def settled_screenshot(self, attempts=50):
        """The window once it shows every expected pixel (or the last try): a presented frame can
        take a moment to reach the screen."""
        for attempt in range(attempts):
            shot = self.window.screenshot()
            if not self.mismatches(shot):
                break
            time.sleep(0.1)
        return shot
