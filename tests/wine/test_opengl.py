"""The OpenGL renderer under Wine (WGL on Mesa llvmpipe): the test pictures match what they must
show, read back from the device and from the screen, and the game starts on it."""

import time
import unittest

from bench import Bench
from programs import program

OPENGL_CONFIG = b"graphics_renderer_s opengl3.0\r\nscreen_windowed 1\r\nscreen_width 640\r\nscreen_height 480\r\n"
CLEAR = (128, 128, 255)


def near(got, expected, tolerance):
    return all(abs(a - b) <= tolerance for a, b in zip(got, expected))


class OpenGLScenesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scenes = program("opengl_scenes")
        cls.game = program("game")
        cls.bench = Bench()
        cls.addClassCleanup(cls.bench.close)

    def test_every_picture_matches_its_expected_pixels(self):
        run = self.bench.run(self.scenes, timeout=120)
        code = run.wait(timeout=120)
        output = run.stdout().replace("\r\n", "\n")
        self.assertEqual(code, 0, output + run.stderr())
        for name in ("clear", "rect_texture", "text", "depth_3d", "depth_3d_off", "vertex_colour",
                     "two_textures", "alpha_discard", "texture_sizes", "log"):
            self.assertIn("PASS %s\n" % name, output)

    def test_presented_picture_reaches_the_screen_upright(self):
        run = self.bench.run(self.scenes, args=["--show", "rect_texture"])
        window = run.find_window("Zindrel")
        run.wait_for_output(lambda text: "ready" in text)
        self.assertEqual(window.size(), (640, 480))
        # The rectangle covers x and y 100 to 299 of the 2D space (y up); screen rows run down.
        expected = {(150, 229): (255, 0, 0), (250, 229): (0, 255, 0), (150, 329): (0, 0, 255),
                    (250, 329): (255, 255, 255), (50, 50): CLEAR, (400, 400): CLEAR}
        for attempt in range(50):
            shot = window.screenshot()
            if all(near(shot.pixel(x, y), colour, 1) for (x, y), colour in expected.items()):
                break
        for (x, y), colour in expected.items():
            self.assertTrue(near(shot.pixel(x, y), colour, 1), "%d,%d: %r" % (x, y, shot.pixel(x, y)))
        run.kill()

    def test_game_starts_on_the_opengl_device(self):
        run = self.bench.run(self.game, config=OPENGL_CONFIG)
        window = run.find_window("Zindrel")
        self.assertEqual(window.size(), (640, 480))
        ready = b"OpenGL Graphics Object Initialized Successfully !"
        for attempt in range(100):
            log = run.read_log() or b""
            if ready in log:
                break
            time.sleep(0.1)
        self.assertIn(ready, log)
        self.assertNotIn(b"(OpenGL Error)", log)
        self.assertNotIn(b"GLError", log)
        window.close()
        self.assertEqual(run.wait(), 0)


if __name__ == "__main__":
    unittest.main()
