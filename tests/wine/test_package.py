"""The folder a Windows player unzips: tools/package.sh makes it from the built programs and Media,
and both programs start from it under Wine the way a player starts them, in that folder with its
config.ini, and close cleanly. The programs in it are stripped; their debug information stays
beside the built programs.
"""

import os
import shutil
import subprocess
import tempfile
import time
import unittest
import zipfile

from bench import Bench, Run
from programs import REPO, objdump, program
from test_menus import media_dir

PACKAGE_FILES = {"game.exe", "game_win7.exe", "Media", "config.ini", "Controls.txt"}


def sections(exe):
    """Names of the sections of a PE file."""
    text = subprocess.run([objdump(), "-h", exe], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=60, check=True).stdout.decode(errors="replace")
    return {line.split()[1] for line in text.splitlines() if line.split()[:1] and line.split()[0].isdigit()}


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.game, cls.win7, cls.media = program("game"), program("game_win7"), media_dir()
        cls.root = tempfile.mkdtemp(prefix="zindrel-package-")
        cls.addClassCleanup(shutil.rmtree, cls.root, True)
        cls.folder = os.path.join(cls.root, "Zindrel")
        env = dict(os.environ, ZINDREL_GAME_EXE=cls.game, ZINDREL_GAME_WIN7_EXE=cls.win7,
                   ZINDREL_MEDIA_DIR=cls.media)
        subprocess.run([os.path.join(REPO, "tools", "package.sh"), cls.folder], env=env, check=True,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, timeout=120)
        cls.bench = Bench()
        cls.addClassCleanup(cls.bench.close)

    def test_folder_and_zip_hold_the_programs_media_defaults_and_controls(self):
        self.assertEqual(set(os.listdir(self.folder)), PACKAGE_FILES)
        self.assertEqual(sorted(os.listdir(os.path.join(self.folder, "Media"))),
                         sorted(n for n in os.listdir(self.media) if not n.startswith(".")))
        with open(os.path.join(self.folder, "config.ini"), "rb") as f:
            config = f.read()
        self.assertIn(b"screen_windowed 0\r\n", config)
        with open(os.path.join(self.folder, "Controls.txt"), "rb") as f:
            controls = f.read()
        self.assertEqual(controls.count(b"\n"), controls.count(b"\r\n"))  # Notepad's line ends
        with zipfile.ZipFile(self.folder + ".zip") as archive:
            names = archive.namelist()
        self.assertTrue({"Zindrel/" + name for name in ("game.exe", "game_win7.exe", "config.ini",
                                                         "Controls.txt", "Media/splash.braxCutscene")} <= set(names))

    def test_packaged_programs_are_stripped_with_their_debug_information_beside_the_build(self):
        for built in (self.game, self.win7):
            packaged = os.path.join(self.folder, os.path.basename(built))
            with self.subTest(program=os.path.basename(built)):
                names = sections(packaged)
                self.assertEqual({n for n in names if n.startswith(".debug")}, set())
                self.assertIn(".gnu_debuglink", names)
                self.assertIn(".debug_info", sections(built + ".debug"))

    def test_both_programs_start_from_the_folder_and_close(self):
        for name in ("game.exe", "game_win7.exe"):
            with self.subTest(program=name):
                run = Run(self.bench, os.path.join(self.folder, name), (), self.folder, timeout=120)
                try:
                    window = run.find_window("Zindrel")
                    self.assertEqual(window.size(), (640, 480))  # the defaults: full screen 640x480
                    time.sleep(6)  # past the splash, into the main menu
                    self.assertTrue(run.running())
                    window.close()
                    self.assertEqual(run.wait(), 0)
                finally:
                    run.kill()
                log = run.read_log()
                self.assertIn(b"Window Object Initialized Successfully!", log)
                for fault in (b"Unable to open file", b"Invalid", b"Error"):
                    self.assertNotIn(fault, log)
                os.remove(run.path("Log.txt"))
                for left in (".wine-stdout.txt", ".wine-stderr.txt"):
                    os.remove(run.path(left))
                self.assertEqual(set(os.listdir(self.folder)), PACKAGE_FILES)


if __name__ == "__main__":
    unittest.main()
