"""The OpenGL renderer under Wine (WGL on Mesa llvmpipe): its own texture rules, scene table
pictures on the screen the right way up and as the software renderer shows them, and the game
starts on it. The scene table itself runs on every row in test_scenes."""

import time
import unittest

from bench import Bench, near
from programs import program
from shown_scene import ShownScene

OPENGL_CONFIG = b"graphics_renderer_s opengl3.0\r\nscreen_windowed 1\r\nscreen_width 640\r\nscreen_height 480\r\n"
CLEAR = (128, 128, 255)




# Comparison with the software renderer. Each device clears to its own colour (OpenGL blue-grey,
# software black): those count as the same background. Tolerance: 8 per channel (the software
# spans may round a full channel down by one; llvmpipe is exact) and at most 400 differing pixels
# of the 640 x 480 (0.13 %): the software sampler places a texel edge one pixel over (about 200
# pixels along the seams of the four-texel picture), and llvmpipe blends the mipmapped font's
# neighbouring texels under anisotropic filtering (about 140 pixels around a glyph). The
# alpha-discard picture is left out on purpose: OpenGL discards alpha up to 0.1, the software
# spans up to 0x0F.
COMPARED_SCENES = ("rect_texture", "text", "depth_3d", "depth_3d_off", "vertex_colour", "two_textures")
SOFTWARE_CLEAR = (0, 0, 0)
MAX_DIFFERING_PIXELS = 400


def differing_pixels(opengl, software):
    count = 0
    for y in range(opengl.height):
        for x in range(opengl.width):
            o, s = opengl.pixel(x, y), software.pixel(x, y)
            o_background, s_background = near(o, CLEAR, 1), s == SOFTWARE_CLEAR
            if o_background and s_background:
                continue
            if o_background != s_background or not near(o, s, 8):
                count += 1
    return count


class OpenGLScenesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.checks = program("opengl_checks")
        cls.scenes = program("scenes")
        cls.game = program("game")
        cls.bench = Bench()
        cls.addClassCleanup(cls.bench.close)

    def test_texture_rules_checked_in_the_program(self):
        run = self.bench.run(self.checks, timeout=120)
        code = run.wait(timeout=120)
        output = run.stdout().replace("\r\n", "\n")
        self.assertEqual(code, 0, output + run.stderr())
        for name in ("texture_sizes", "log"):
            self.assertIn("PASS %s\n" % name, output)

    def test_presented_picture_reaches_the_screen_upright(self):
        # The scene table's "rect_texture": four texels over x and y 100 to 299 of the 2D space
        # (y up), red and green on top; screen rows run down.
        shown = ShownScene(self.bench, "opengl3.0", "rect_texture")
        self.assertEqual(shown.window.size(), (640, 480))
        self.assertGreater(len(shown.expected), 40000)
        self.assertEqual(shown.mismatches(shown.settled_screenshot())[:8], [])
        shown.run.kill()

    def shown_picture(self, scene, renderer):
        """The window's picture once the first frame is on the screen."""
        run = self.bench.run(self.scenes, args=[renderer, "--show", scene])
        window = run.find_window("Zindrel")
        run.wait_for_output(lambda text: "ready" in text)
        # The first software frame can take a moment to reach the screen through Direct2D.
        for attempt in range(60):
            if len(window.screenshot().colours()) > 1:
                break
            time.sleep(0.2)
        time.sleep(0.3)
        shot = window.screenshot()
        run.kill()
        return shot

    def test_pictures_match_the_software_renderer(self):
        for scene in COMPARED_SCENES:
            with self.subTest(scene=scene):
                opengl = self.shown_picture(scene, "opengl3.0")
                software = self.shown_picture(scene, "software")
                self.assertEqual((opengl.width, opengl.height), (640, 480))
                self.assertEqual((software.width, software.height), (640, 480))
                self.assertLessEqual(differing_pixels(opengl, software), MAX_DIFFERING_PIXELS)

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
