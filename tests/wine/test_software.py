"""The software renderer under Wine: its own checks (its table row, Direct2D in any window and
without one), a scene table picture shown through Direct2D on the screen, and the game starts on
it. The scene table itself runs on every row in test_scenes."""

import time
import unittest

from bench import Bench
from programs import program
from shown_scene import ShownScene

SOFTWARE_CONFIG = b"graphics_renderer_s software\r\nscreen_windowed 1\r\nscreen_width 640\r\nscreen_height 480\r\n"

class SoftwareScenesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.checks = program("software_checks")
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
        # The scene table's "picture_coloured" (a blue square in front of a grey wall, a textured
        # square, a 2D picture the right way up, yellow text) shown through Direct2D.
        shown = ShownScene(self.bench, "software", "picture_coloured")
        self.assertEqual(shown.window.size(), (640, 480))
        self.assertGreater(len(shown.expected), 10)
        self.assertEqual(shown.mismatches(shown.settled_screenshot()), [])
        shown.window.close()
        self.assertEqual(shown.run.wait(timeout=30), 0)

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
