"""The Direct3D 11 device under Wine: its own checks of pictures read back from the back buffer,
the same picture on the screen as the software device's, and the game on its default row."""

import time
import unittest

from bench import Bench
from programs import program

# Screen pixel (x, y from the top left of the client area) -> colour, as d3d11_scenes draws it:
# a blue square in front of a red one, a checker-textured square, a picture of four texels the
# right way up, a picture whose transparent left half is not drawn, yellow text.
GREY, BLUE, RED, GREEN = (63, 63, 63), (0, 0, 255), (255, 0, 0), (0, 255, 0)
WHITE, YELLOW, CYAN, MAGENTA = (255, 255, 255), (255, 255, 0), (0, 255, 255), (255, 0, 255)
EXPECTED = {
    (320, 240): BLUE, (280, 200): BLUE, (320, 170): RED, (400, 240): RED, (5, 5): GREY, (630, 300): GREY,
    (320, 340): GREY, (125, 220): YELLOW, (155, 220): CYAN, (125, 260): MAGENTA, (155, 260): WHITE,
    (70, 365): RED, (170, 365): GREEN, (70, 435): BLUE, (170, 435): WHITE,
    (470, 430): GREY, (570, 430): CYAN, (404, 21): YELLOW, (400, 24): GREY,
}

# The two devices rasterise edges and text with their own rules: at most this share of the
# screen may differ, and only by more than PIXEL_TOLERANCE in some channel.
PIXEL_TOLERANCE = 16
DIFFERING_SHARE = 0.01

DEFAULT_CONFIG = b"screen_windowed 1\r\nscreen_width 640\r\nscreen_height 480\r\n"


def near(got, expected, tolerance=2):
    return all(abs(a - b) <= tolerance for a, b in zip(got, expected))


class Direct3D11Test(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.bench = Bench()
        cls.addClassCleanup(cls.bench.close)

    def test_device_checks_in_the_program(self):
        run = self.bench.run(program("d3d11_tests"), timeout=540)
        code = run.wait(timeout=540)
        output = run.stdout().replace("\r\n", "\n")
        self.assertEqual(code, 0, output + run.stderr())
        self.assertIn("[  PASSED  ]", output)
        self.assertNotIn("[  FAILED  ]", output)

    def _picture(self, renderer):
        run = self.bench.run(program("d3d11_scenes"), args=[renderer])
        window = run.find_window("Zindrel")
        run.wait_for_output(lambda text: "ready" in text, timeout=60)
        self.assertEqual(window.size(), (640, 480))
        for attempt in range(50):
            shot = window.screenshot()
            if all(near(shot.pixel(x, y), colour) for (x, y), colour in EXPECTED.items()):
                break
            time.sleep(0.1)
        window.close()
        self.assertEqual(run.wait(timeout=30), 0)
        return shot, run.read_log() or b""

    def test_same_picture_as_the_software_device(self):
        software, _ = self._picture("software")
        direct3d, log = self._picture("direct3d11")
        self.assertIn(b"Default shaders created!", log)
        self.assertNotIn(b"Warning", log)
        for (x, y), colour in EXPECTED.items():
            self.assertTrue(near(direct3d.pixel(x, y), colour),
                            "%d,%d: %r, expected %r" % (x, y, direct3d.pixel(x, y), colour))
        differing = 0
        for y in range(480):
            for x in range(640):
                if not near(direct3d.pixel(x, y), software.pixel(x, y), PIXEL_TOLERANCE):
                    differing += 1
        self.assertLessEqual(differing, DIFFERING_SHARE * 640 * 480, "%d pixels differ" % differing)

    def test_game_starts_on_direct3d11_by_default(self):
        run = self.bench.run(program("game"), config=DEFAULT_CONFIG)
        window = run.find_window("Zindrel")
        self.assertEqual(window.size(), (640, 480))
        time.sleep(3)
        log = run.read_log() or b""
        self.assertIn(b"Direct3D 11 Graphics Object Initialized Successfully! Feature Level: 45056", log)
        self.assertEqual(log.count(b"Default shaders created!"), 1)
        self.assertNotIn(b"Direct3D 11 Error", log)
        self.assertNotIn(b"Direct3D11 Warning", log)
        self.assertTrue(run.running(), run.stderr())
        window.close()
        self.assertEqual(run.wait(timeout=30), 0)


if __name__ == "__main__":
    unittest.main()
