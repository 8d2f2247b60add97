"""The software renderer under Wine: its own checks (its table row, Direct2D in any window and
without one), a scene table picture shown through Direct2D on the screen, and the game starts on
it. The scene table itself runs on every row in test_scenes."""

import time
import unittest

from bench import Bench, near
from programs import program

SOFTWARE_CONFIG = b"graphics_renderer_s software\r\nscreen_windowed 1\r\nscreen_width 640\r\nscreen_height 480\r\n"

GREY, BLUE, RED, GREEN = (63, 63, 63), (0, 0, 255), (255, 0, 0), (0, 255, 0)
WHITE, YELLOW, CYAN, MAGENTA = (255, 255, 255), (255, 255, 0), (0, 255, 255), (255, 0, 255)

# Screen pixel (x, y from the top left of the client area) -> colour, as the scene table's
# "picture_coloured" draws it:
# a blue square in front of a grey wall (depth test), a textured square, a 2D picture of four
# texels the right way up and yellow text.
EXPECTED = {
    (320, 240): BLUE, (280, 200): BLUE, (5, 5): GREY, (630, 470): GREY, (320, 180): GREY,
    (205, 222): YELLOW, (243, 222): CYAN, (205, 258): MAGENTA, (243, 258): WHITE,
    (70, 365): RED, (170, 365): GREEN, (70, 435): BLUE, (170, 435): WHITE,
    (404, 21): YELLOW, (400, 24): GREY,
}




class SoftwareScenesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.checks = program("software_checks")
        cls.scenes = program("scenes")
        cls.game = program("game")
        cls.bench = Bench()
        cls.addClassCleanup(cls.bench.close)

    def test_picture_and_direct2d_failures_checked_in_the_program(self):
        run = self.bench.run(self.checks, timeout=120)
        code = run.wait(timeout=120)
        output = run.stdout().replace("\r\n", "\n")
        self.assertEqual(code, 0, output + run.stderr())
        for name in ("table_row", "picture", "direct2d", "larger_window", "smaller_window", "without_target"):
            self.assertIn("PASS %s\n" % name, output)

    def test_presented_frame_reaches_the_screen(self):
        run = self.bench.run(self.scenes, args=["software", "--show", "picture_coloured"])
        window = run.find_window("Zindrel")
        run.wait_for_output(lambda text: "ready" in text, timeout=30)
        self.assertEqual(window.size(), (640, 480))
        for attempt in range(50):
            shot = window.screenshot()
            if all(near(shot.pixel(x, y), colour) for (x, y), colour in EXPECTED.items()):
                break
            time.sleep(0.1)
        for (x, y), colour in EXPECTED.items():
            self.assertTrue(near(shot.pixel(x, y), colour), "%d,%d: %r, expected %r" % (x, y, shot.pixel(x, y), colour))
        window.close()
        self.assertEqual(run.wait(timeout=30), 0)

    def test_game_starts_and_shows_frames_on_the_software_device(self):
        run = self.bench.run(self.game, config=SOFTWARE_CONFIG)
        window = run.find_window("Zindrel")
        self.assertEqual(window.size(), (640, 480))
        time.sleep(2)
        log = run.read_log() or b""
        self.assertNotIn(b"Direct 2D Error", log)
        self.assertTrue(run.running(), run.stderr())
        window.close()
        self.assertEqual(run.wait(timeout=30), 0)


if __name__ == "__main__":
    unittest.main()
