"""The Direct3D 11 device under Wine: its own checks of pictures read back from the back buffer,
the same picture on the screen as the software device's, and the game on its default row."""

import os
import time
import unittest

from bench import Bench, near
from programs import REPO, program
from shown_scene import ShownScene

# The two devices rasterise edges and text with their own rules: at most this share of the
# screen may differ, and only by more than PIXEL_TOLERANCE in some channel.
PIXEL_TOLERANCE = 16
DIFFERING_SHARE = 0.01

DEFAULT_CONFIG = b"screen_windowed 1\r\nscreen_width 640\r\nscreen_height 480\r\n"

# The game's main menu on both devices: its boxes and text edges may land a pixel apart.
MENU_DIFFERING_SHARE = 0.03


def media_folder():
    """The game's Media as the native build makes it (tools/build.sh builds it before Windows)."""
    path = os.environ.get("ZINDREL_MEDIA_DIR") or os.path.join(REPO, "build", "native", "Media")
    if not os.path.isdir(path):
        raise unittest.SkipTest("no Media folder at %s (build the native tree first)" % path)
    return path


def differing(first, second, tolerance=PIXEL_TOLERANCE):
    count = 0
    for y in range(first.height):
        for x in range(first.width):
            if not near(first.pixel(x, y), second.pixel(x, y), tolerance):
                count += 1
    return count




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
        # The scene table's "picture_textured" (every draw textured: a blue square in front of a
        # red one, a checker square, a picture the right way up, one whose transparent half is not
        # drawn, yellow text) as the row shows it on the screen.
        shown = ShownScene(self.bench, renderer, "picture_textured")
        self.assertEqual(shown.window.size(), (640, 480))
        self.assertGreater(len(shown.expected), 10)
        shot = shown.settled_screenshot()
        shown.window.close()
        self.assertEqual(shown.run.wait(timeout=30), 0)
        return shot, shown.mismatches(shot), shown.run.read_log() or b""

    def test_same_picture_as_the_software_device(self):
        software, software_mismatches, _ = self._picture("software")
        direct3d, mismatches, log = self._picture("direct3d11")
        self.assertIn(b"Default shaders created!", log)
        self.assertNotIn(b"Warning", log)
        self.assertEqual(software_mismatches, [])
        self.assertEqual(mismatches, [])
        count = differing(direct3d, software)
        self.assertLessEqual(count, DIFFERING_SHARE * 640 * 480, "%d pixels differ" % count)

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

    def _menu(self, renderer, media):
        config = b"graphics_renderer_s " + renderer + b"\r\n" + DEFAULT_CONFIG
        run = self.bench.run(program("game"), config=config, media=media)
        window = run.find_window("Zindrel")
        # The splash cutscene comes first, its still pages up to 2.5 s each: wait until the
        # picture stays the same for longer than any page.
        time.sleep(3)
        shot = window.screenshot()
        unchanged = 0
        for attempt in range(40):
            time.sleep(1)
            previous, shot = shot, window.screenshot()
            unchanged = unchanged + 1 if previous.rgb == shot.rgb else 0
            if unchanged == 3:
                break
        window.close()
        self.assertEqual(run.wait(timeout=30), 0)
        return shot, run.read_log() or b""

    def test_game_main_menu_looks_as_on_the_software_device(self):
        media = media_folder()
        software, _ = self._menu(b"software", media)
        direct3d, log = self._menu(b"direct3d11", media)
        self.assertNotIn(b"Direct3D11 Warning", log)
        self.assertGreater(len(set(direct3d.colours())), 4)  # a picture, not a cleared screen
        count = differing(direct3d, software)
        self.assertLessEqual(count, MENU_DIFFERING_SHARE * 640 * 480, "%d pixels differ" % count)


if __name__ == "__main__":
    unittest.main()
