"""A level script that holds the game in a library call for good ends the game, driven by real key
presses.

The campaign's sources are copied, a pattern search that never ends is put at the head of the
first level's start script, and they are built into a Media folder of their own with the native
content builder. The search holds the main thread inside Lua's string library, where no
instruction count comes: the watch names the run after its patience of 2 seconds, and 30 seconds
later logs that it ends the game and ends it with a failure code.
"""

import os
import time
import unittest

from bench import wait_until
from programs import REPO
from test_menus import CONFIG
from test_progress import ChangedCampaign

HELD = "string.rep('a', 3000):find('.-.-.-.-.-b')\n"
NAMED = b'Windows Time! script of trigger "start" is still running after 2 seconds\r\n'
ENDED = b'Windows Time! script of trigger "start" is still running after 32 seconds: the game ends\r\n'


def held_start():
    """The first level's start script with the held search at its head."""
    with open(os.path.join(REPO, "content", "levels", "zindrel_0", "start.lua")) as f:
        return HELD + f.read()


class ScriptWatchTest(ChangedCampaign, unittest.TestCase):
    scripts = {"zindrel_0/start.lua": held_start()}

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
