"""Level scripts that would hold or crash the game, driven by real key presses.

The campaign's sources are copied, a changed script is put at the head of the first level's start
script, and they are built into a Media folder of their own with the native content builder.

- A pattern search that never ends holds the main thread inside Lua's string library, where no
  instruction count comes: the watch names the run after its patience of 2 seconds, and 30
  seconds later logs that it ends the game and ends it with a failure code.
- A precompiled chunk made to jump far outside its code, which Lua would run unchecked, is refused
  by load: the run ends in a logged error and the game goes on in the level.
"""

import os
import time
import unittest

from bench import wait_until
from programs import REPO
from test_menus import CONFIG
from test_progress import SAVE, ChangedCampaign, parse_save

HELD = "string.rep('a', 3000):find('.-.-.-.-.-b')\n"
NAMED = b'Windows Time! script of trigger "start" is still running after 2 seconds\r\n'
ENDED = b'Windows Time! script of trigger "start" is still running after 32 seconds: the game ends\r\n'
BINARY = """local d = string.dump(function() return 1 end, true)
local i = d:find("\\1\\0\\0\\0\\38\\0\\0\\1", 1, true)
local bad = d:sub(1, i-1) .. "\\2\\0\\0\\0\\238\\255\\255\\255" .. d:sub(i+8)
local g = assert(load(bad)) DebugLog("loaded") local v = g()
"""
REFUSED = b"attempt to load a binary chunk (mode is 't')\r\n"


def changed_start(head):
    """The first level's start script with the given lines at its head."""
    with open(os.path.join(REPO, "content", "levels", "zindrel_0", "start.lua")) as f:
        return head + f.read()


class ScriptWatchTest(ChangedCampaign, unittest.TestCase):
    scripts = {"zindrel_0/start.lua": changed_start(HELD)}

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



class ScriptLoaderTest(ChangedCampaign, unittest.TestCase):
    scripts = {"zindrel_0/start.lua": changed_start(BINARY)}

    def test_a_precompiled_chunk_is_refused_and_the_level_goes_on(self):
        run = self.bench.run(self.exe, config=CONFIG, media=self.media, timeout=300)
        self.addCleanup(run.kill)
        window = run.find_window("Zindrel")
        window.focus()
        self.start_new_game(window)

        # The intro's pages wait for the use key; the level's entry runs the start script.
        def refused_or_ended():
            if not run.running() or REFUSED in (run.read_log() or b""):
                return True
            window.key("e")
            return False
        wait_until(refused_or_ended, timeout=120, interval=0.5)
        log = run.read_log() or b""
        self.assertTrue(run.running(), "the game ended (exit code %s): %r" % (run.process.returncode, log[-400:]))
        self.assertIn(b"Lua Runtime Error: ", log)
        self.assertIn(REFUSED, log)
        self.assertNotIn(b" loaded\r\n", log)

        # The game goes on in the level: a quick save (F5) is written there.
        def stamp():
            try:
                return os.stat(run.path(SAVE)).st_mtime_ns
            except OSError:
                return None
        before = stamp()
        saved = wait_until(lambda: stamp() != before or window.key("F5"), timeout=60, interval=1)
        self.assertTrue(saved, "no quick save was written")
        self.assertEqual(parse_save(run.read_file(SAVE))["scene"], "Media\\zindrel_0.braxScene")
        self.assertTrue(run.running())


if __name__ == "__main__":
    unittest.main()
