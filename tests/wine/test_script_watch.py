"""Level scripts that would hold, crash or flood the game, driven by real key presses.

The campaign's sources are copied, a changed script is put at the head of the first level's start
script, and they are built into a Media folder of their own with the native content builder.

- A pattern search that never ends holds the main thread inside Lua's string library, where no
  instruction count comes: the watch names the run after its patience of 2 seconds, and 30
  seconds later logs that it ends the game and ends it with a failure code.
- A precompiled chunk made to jump far outside its code, which Lua would run unchecked, is refused
  by load: the run ends in a logged error and the game goes on in the level.
- A loop that hands the global values a string of 30 MB a million times is refused at its first
  copy, and the level plays on with the game's memory as it was.
"""

import os
import time
import unittest

from bench import wait_until
from programs import REPO
from savefile import parse_save
from test_menus import CONFIG
from test_progress import SAVE, ChangedCampaign
from test_sound import peak_kib

HELD = "string.rep('a', 3000):find('.-.-.-.-.-b')\n"
NAMED = b'Windows Time! script of trigger "start" is still running after 2 seconds\r\n'
ENDED = b'Windows Time! script of trigger "start" is still running after 32 seconds: the game ends\r\n'
BINARY = """local d = string.dump(function() return 1 end, true)
local i = d:find("\\1\\0\\0\\0\\38\\0\\0\\1", 1, true)
local bad = d:sub(1, i-1) .. "\\2\\0\\0\\0\\238\\255\\255\\255" .. d:sub(i+8)
local g = assert(load(bad)) DebugLog("loaded") local v = g()
"""
BINARY_REFUSED = b"attempt to load a binary chunk (mode is 't')\r\n"
FLOOD = "local s = string.rep('x', 30 * 2^20) for i = 1, 1e6 do SetGlobalValue('k' .. i, s) end\n"
FLOOD_REFUSED = (b']:1: SetGlobalValue refused: the global values would hold more than 1048576 bytes '
                 b'(script of trigger "start")\r\n')
# The game's peak resident memory after the flood, in KiB: under Wine a level takes some 320 MB and
# the string built in Lua (within its state's 64 MB) some 60 more, where the copies took 1.9 GB.
MODEST_KIB = 500 * 1024


def start_with(head):
    """The first level's start script with the given lines at its head."""
    with open(os.path.join(REPO, "content", "levels", "zindrel_0", "start.lua")) as f:
        return head + f.read()


def save_stamp(run):
    """The save file's change time, or None while there is none."""
    try:
        return os.stat(run.path(SAVE)).st_mtime_ns
    except OSError:
        return None


class ChangedStartScript(ChangedCampaign):
    """Plays into the first level, whose start script begins with the changed lines."""

    def enter_the_level(self, until):
        """Starts the game and a new game, and turns the intro's pages (the use key) until the
        log holds the text or the game has ended; returns the run and its window."""
        run = self.bench.run(self.exe, config=CONFIG, media=self.media, timeout=300)
        self.addCleanup(run.kill)
        window = run.find_window("Zindrel")
        window.focus()
        self.start_new_game(window)

        # The level's entry runs the start script.
        def seen_or_ended():
            if not run.running() or until in (run.read_log() or b""):
                return True
            window.key("e")
            return False
        wait_until(seen_or_ended, timeout=120, interval=0.5)
        return run, window

    def expect_the_level_plays_on(self, run, window):
        """A quick save (F5) of the first level is written after the entry's own save."""
        entry = save_stamp(run)
        saved = wait_until(lambda: (window.key("F5"), save_stamp(run) not in (None, entry))[1], timeout=60, interval=1)
        self.assertTrue(saved, "no quick save was written")
        self.assertEqual(parse_save(run.read_file(SAVE))["scene"], "Media\\zindrel_0.braxScene")
        self.assertTrue(run.running())


class ScriptWatchTest(ChangedStartScript, unittest.TestCase):
    scripts = {"zindrel_0/start.lua": start_with(HELD)}

    def test_a_run_held_in_a_library_call_ends_the_game_after_the_grace(self):
        run, _ = self.enter_the_level(until=NAMED)
        self.assertIn(NAMED, run.read_log() or b"", "the held run was not named")
        seen = time.monotonic()
        code = run.wait(timeout=60)
        held = time.monotonic() - seen
        self.assertEqual(code, 1)  # the failure code the watch ends the game with
        log = run.read_log()
        self.assertTrue(log.endswith(NAMED + ENDED), log[-400:])
        # The named line came at 2 seconds, the end at 32: about 30 seconds apart.
        self.assertGreater(held, 25)


class ScriptLoaderTest(ChangedStartScript, unittest.TestCase):
    scripts = {"zindrel_0/start.lua": start_with(BINARY)}

    def test_a_precompiled_chunk_is_refused_and_the_level_goes_on(self):
        run, window = self.enter_the_level(until=BINARY_REFUSED)
        log = run.read_log() or b""
        self.assertTrue(run.running(), "the game ended (exit code %s): %r" % (run.process.returncode, log[-400:]))
        self.assertIn(b"Lua Runtime Error: ", log)
        self.assertIn(BINARY_REFUSED, log)
        self.assertNotIn(b" loaded\r\n", log)
        self.expect_the_level_plays_on(run, window)


class ScriptFloodTest(ChangedStartScript, unittest.TestCase):
    scripts = {"zindrel_0/start.lua": start_with(FLOOD)}

    def test_a_run_that_floods_the_global_values_is_refused_and_the_level_plays_on(self):
        run, window = self.enter_the_level(until=FLOOD_REFUSED)
        self.assertIn(FLOOD_REFUSED, run.read_log() or b"", (run.read_log() or b"")[-600:])
        self.expect_the_level_plays_on(run, window)
        pid = run.game_pid()
        self.assertIsNotNone(pid)
        self.assertLess(peak_kib(pid), MODEST_KIB)


if __name__ == "__main__":
    unittest.main()
