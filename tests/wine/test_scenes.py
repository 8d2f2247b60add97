"""The scene table on every renderer row under Wine: each row draws every test picture and checks
what its device drew against the pixels the table expects of that row (scenes.exe). A backend
that draws a picture differently fails its own row, named in the test and in the FAIL line."""

import unittest

from bench import Bench
from programs import program

ROWS = ("software", "opengl3.0", "direct3d11")
# Every scene of the table, so that one dropped from the program shows here.
SCENES = ("clear", "rect_texture", "text", "depth_3d", "depth_3d_off", "vertex_colour", "two_textures",
          "alpha_discard", "picture_coloured", "picture_textured", "render_target", "texture_units",
          "point_sprites", "log")


class SceneTableTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scenes = program("scenes")
        cls.bench = Bench()
        cls.addClassCleanup(cls.bench.close)

    def test_every_row_draws_every_scene_as_the_table_expects(self):
        for row in ROWS:
            with self.subTest(row=row):
                run = self.bench.run(self.scenes, args=[row], timeout=180)
                code = run.wait(timeout=180)
                output = run.stdout().replace("\r\n", "\n")
                self.assertEqual(code, 0, output + run.stderr())
                for scene in SCENES:
                    self.assertIn("PASS %s/%s\n" % (row, scene), output)


if __name__ == "__main__":
    unittest.main()
