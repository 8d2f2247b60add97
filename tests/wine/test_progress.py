"""The player's state across level entries, death and Continue, played with real key presses.

The campaign's sources are copied and its two levels replaced by small ones made for this test,
then built into a Media folder of its own with the native content builder:

- zindrel_0: a corridor along +z (the way the player looks at the start). A shotgun lies behind
  the start point, the exit to zindrel_1 ahead.
- zindrel_1: a room whose trap lies behind the start point: it kills the player and then asks
  for a save, which a dead player never gets (the log says so).

Every step waits on the game's own state, read from the save file it writes (F5 saves at once)
and from its log, never on a fixed time: a loaded machine only makes the waits longer.
"""

import os
import shutil
import struct
import subprocess
import tempfile
import time
import unittest

from bench import Bench, wait_until
from programs import REPO, contentbuilder, program
from savefile import SAVE, parse_save
from test_menus import CONFIG, MainMenuDriver
PISTOL, SHOTGUN = 0, 1  # their order in content/weapons.txt

FIRST_LEVEL = """level zindrel_0
  cell 2
  height 3
  wall brick_wall
  floor stone_floor
  ceiling ceiling_panel
  light lamp_light

map
  #####
  #...#
  #.w.#
  #...#
  #.S.#
  #...#
  #...#
  #...#
  #.X.#
  #####

legend w prop "a shotgun"

trigger start
  at S
  kind 0

trigger exit
  at X
  kind 1
  size 1
  script exit.lua
"""

SECOND_LEVEL = """level zindrel_1
  cell 2
  height 3
  wall metal_wall
  floor tile_floor
  ceiling ceiling_panel
  light dim_light

map
  #####
  #.K.#
  #...#
  #...#
  #.S.#
  #...#
  #####

trigger start
  at S
  kind 0

trigger trap
  at K
  kind 1
  size 1
  script trap.lua
"""

SCRIPTS = {
    "zindrel_0/exit.lua": 'OpenLevel("zindrel_1,start")\n',
    "zindrel_1/trap.lua": "SetActorHealth(PlayerActorId, 0)\nSaveGame()\n",
}


def build_media(target, level_texts, scripts):
    """The campaign with its levels of the given names replaced ({name: level text}, scripts as
    {name/script.lua: text}), built into target/Media."""
    content = os.path.join(target, "content")
    shutil.copytree(os.path.join(REPO, "content"), content)
    levels = os.path.join(content, "levels")
    for name, text in level_texts.items():
        shutil.rmtree(os.path.join(levels, name))
        os.mkdir(os.path.join(levels, name))
        with open(os.path.join(levels, name + ".level"), "w") as f:
            f.write(text)
    for name, text in scripts.items():
        with open(os.path.join(levels, name), "w") as f:
            f.write(text)
    subprocess.run([contentbuilder(), content, target], check=True, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, timeout=600)
    return os.path.join(target, "Media")


class ChangedCampaign(MainMenuDriver):
    """A test case's program with the campaign changed (`levels` and `scripts`, as build_media
    takes them) in a Media folder of its own, on a bench of its own (a mixin)."""
    program_name = "game"
    levels, scripts = {}, {}
    bench_options = {}

    @classmethod
    def setUpClass(cls):
        cls.exe = program(cls.program_name)
        cls.scratch = tempfile.mkdtemp(prefix="zindrel-%s-" % cls.__name__)
        cls.addClassCleanup(shutil.rmtree, cls.scratch, True)
        cls.media = build_media(cls.scratch, cls.levels, cls.scripts)
        cls.bench = Bench(**cls.bench_options)
        cls.addClassCleanup(cls.bench.close)


class ProgressTest(ChangedCampaign, unittest.TestCase):
    levels, scripts = {"zindrel_0": FIRST_LEVEL, "zindrel_1": SECOND_LEVEL}, SCRIPTS

    def save(self, run):
        """The save file's fields and its change time, or None while there is none."""
        try:
            stamp = os.stat(run.path(SAVE)).st_mtime_ns
            return parse_save(run.read_file(SAVE)), stamp
        except (OSError, struct.error):
            return None

    def wait_for_save(self, run, condition, after=None, timeout=90):
        """Waits for a save written after the change time `after` that meets the condition."""
        found = []

        def written():
            got = self.save(run)
            if got and (after is None or got[1] != after) and condition(got[0]):
                found.append(got)
                return True
            return False

        self.assertTrue(wait_until(written, timeout=timeout, interval=0.2), "no such save was written")
        return found[-1]

    def quick_save_until(self, run, window, condition, timeout=90):
        """Presses F5 until the save it writes meets the condition."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            before = self.save(run)
            window.key("F5")
            if wait_until(lambda: self.save(run) and self.save(run)[1] != before[1], timeout=10):
                saved = self.save(run)
                if condition(saved[0]):
                    return saved
        self.fail("the quick save never showed what was expected")

    def test_the_weapon_in_hand_goes_on_through_the_exit_and_death_and_continue(self):
        run = self.bench.run(self.exe, config=CONFIG, media=self.media)
        self.addCleanup(run.kill)
        window = run.find_window("Zindrel")
        window.focus()
        self.start_new_game(window)
        entered = wait_until(lambda: (window.key("e"), self.save(run))[1] is not None, timeout=120, interval=0.5)
        self.assertTrue(entered, "the first level was not entered")
        first, _ = self.wait_for_save(run, lambda s: s["scene"] == "Media\\zindrel_0.braxScene")
        self.assertEqual(first["weapon"], PISTOL)

        # Back to the shotgun behind the start point, then a deliberate switch away and back.
        window.key_down("s")
        try:
            self.quick_save_until(run, window, lambda s: len(s["owned"]) > SHOTGUN and s["owned"][SHOTGUN])
        finally:
            window.key_up("s")
        for key, weapon in (("1", PISTOL), ("2", SHOTGUN)):
            window.key(key)
            self.quick_save_until(run, window, lambda s, weapon=weapon: s["weapon"] == weapon)

        # Forward to the exit: the next level's entry saves the weapon in hand.
        window.key_down("w")
        try:
            entry, stamp = self.wait_for_save(run, lambda s: s["scene"] == "Media\\zindrel_1.braxScene")
        finally:
            window.key_up("w")
        self.assertEqual(entry["weapon"], SHOTGUN)
        self.assertEqual(entry["health"], 100)

        # The pistol in hand, back into the trap: dead, and not saved.
        window.key("1")
        window.key_down("s")
        try:
            died = wait_until(lambda: b"No save while the player is dead" in run.read_log(), timeout=90)
        finally:
            window.key_up("s")
        self.assertTrue(died, "the trap did not kill the player")
        self.assertEqual(self.save(run)[1], stamp)

        # Continue: the last save's level, place and weapon, and alive.
        def continued():
            window.key("Return")
            got = self.save(run)
            return got is not None and got[1] != stamp

        self.assertTrue(wait_until(continued, timeout=90, interval=1.0), "Continue did not enter the level")
        again, stamp = self.wait_for_save(run, lambda s: True)
        self.assertEqual(again["scene"], "Media\\zindrel_1.braxScene")
        self.assertEqual(again["position"], entry["position"])
        self.assertEqual(again["weapon"], SHOTGUN)
        self.assertEqual(again["health"], 100)
        alive, _ = self.quick_save_until(run, window, lambda s: True)  # the death menu would refuse F5
        self.assertEqual(alive["health"], 100)
        self.assertEqual(alive["weapon"], SHOTGUN)

        log = run.read_log()
        for fault in (b"Invalid", b"Lua", b"Unable to"):
            self.assertNotIn(fault, log)
        window.close()
        self.assertEqual(run.wait(), 0)


if __name__ == "__main__":
    unittest.main()
