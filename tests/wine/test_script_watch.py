"""A level script that holds the game in a library call for good ends the game, driven by real key
presses.

The campaign's sources are copied, a pattern search that never ends is put at the head of the
first level's start script, and they are built into a Media folder of their own with the native
content builder. The search holds the main thread inside Lua's string library, where no
instruction count comes: the watch names the run after its patience of 2 seconds, and 30 seconds
later logs that it ends the game and ends it with a failure code.
"""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

from bench import Bench, wait_until
from programs import REPO, contentbuilder, program
from test_menus import CONFIG, MainMenuDriver

HELD = "string.rep('a', 3000):find('.-.-.-.-.-b')\n"
NAMED = b'Windows Time! script of trigger "start" is still running after 2 seconds\r\n'
ENDED = b'Windows Time! script of trigger "start" is still running after 32 seconds: the game ends\r\n'


def build_media(target):
    """The campaign with the held search first in the first level's start script."""
    content = os.path.join(target, "content")
    shutil.copytree(os.path.join(REPO, "content"), content)
    start = os.path.join(content, "levels", "zindrel_0", "start.lua")
    with open(start) as f:
        script = f.read()
    with open(start, "w") as f:
        f.write(HELD + script)
    subprocess.run([contentbuilder(), content, target], check=True, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, timeout=600)
    return os.path.join(target, "Media")


class ScriptWatchTest(MainMenuDriver, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.exe = program("game")
        cls.scratch = tempfile.mkdtemp(prefix="zindrel-script-watch-")
        cls.addClassCleanup(shutil.rmtree, cls.scratch, True)
        cls.media = build_media(cls.scratch)
        cls.bench = Bench()
        cls.addClassCleanup(cls.bench.close)

    def test_a_run_held_in_a_library_call_ends_the_game_after_the_grace(self):
        run = self.bench.run(self.exe, config=CONFIG, media=self.media, timeout=300)
        self.addCleanup(run.kill)
        window = run.find_window("Zindrel")
        window.focus()
        self.start_new_game(window)
        # The intro's pages wait for the use key; the level's entry runs the start script.
        named = wait_until(lambda: (run.running() and window.key("e"), NAMED in (run.read_log() or b""))[1],
                           timeout=120, interval=0.5)
        self.assertTrue(named, "the held run was not named")
        seen = time.monotonic()
        code = run.wait(timeout=60)
        held = time.monotonic() - seen
        self.assertEqual(code, 1)  # the failure code the watch ends the game with
        log = run.read_log()
        self.assertTrue(log.endswith(NAMED + ENDED), log[-400:])
        # The named line came at 2 seconds, the end at 32: about 30 seconds apart.
        self.assertGreater(held, 25)


if __name__ == "__main__":
    unittest.main()
