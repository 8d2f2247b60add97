"""Saves on a disk that takes no more bytes keep the old files whole, driven by real key presses.

The temporary file a save is written to first is made a link to /dev/full: Wine opens the device
behind it, the bytes wait in the C runtime's buffer and only the flush fails, with "no space left",
as on a full disk. Wine's fclose reports that flush as a success, so only a writer that checks the
flush itself sees it. A link that has not been removed would be moved over the old file, and a
link to /dev/full reads without end: the files are looked at as links before they are read.
Wine cannot delete such a link (it opens the device to delete it), so the program's removal of
its temporary file is left to the unit tests; here the link must still stand where it was made,
not over the old file. The test removes it to give the disk room again.

Where the test may mount file systems (as root), a save folder on a tiny file system filled to
the last page shows the same on a real full disk, where the temporary file is an ordinary one.
"""

import errno
import os
import struct
import subprocess
import time
import unittest

from bench import wait_until
from savefile import SAVE
from test_menus import CONFIG, GameOnTheBench

OLD_SAVE = struct.pack("<Ii", 0xDA7A5A55, 109)  # an earlier version's save, which a new game ignores
NEW_SAVE_START = struct.pack("<Ii", 0xDA7A5A55, 110)  # how this version's saves begin
SAVE_IN_LOG = b"Save\\save_0.Save"


class FullDiskTest(GameOnTheBench, unittest.TestCase):
    def fill_disk_under(self, run, name):
        os.symlink("/dev/full", run.path(name + ".tmp"))

    def make_room(self, run, name):
        """The link is still the temporary name, never moved; removing it gives room again."""
        self.assertTrue(os.path.islink(run.path(name + ".tmp")))
        os.remove(run.path(name + ".tmp"))

    def plain_file(self, run, name):
        path = run.path(name)
        self.assertFalse(os.path.islink(path), "%s was replaced by the link to the full device" % name)
        return run.read_file(name)

    def refusals(self, run, logged_name):
        line = b'Unable to write file: "' + logged_name + b'" (flush failed: '
        return (run.read_log() or b"").count(line)

    def save_options(self, window):
        """From the main menu: OPTIONS, then SAVE! (the last widget, one step up from the first)."""
        self.wait_for_menu(window)
        self.step_to(window, "Down", 1)
        self.step_to(window, "Down", 2)
        window.key("Return")
        time.sleep(1.0)  # the options menu has no state a screenshot tells apart reliably
        window.key("Up")
        time.sleep(0.3)
        window.key("Return")

    def mount_full_file_system(self, folder):
        """A 16 KB file system at folder holding the old save; False where mounting is not allowed."""
        os.makedirs(folder)
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=16k", "tmpfs", folder],
                                 stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if mounted.returncode != 0:
            return False
        self.addCleanup(subprocess.run, ["umount", "-l", folder], stdin=subprocess.DEVNULL)
        with open(os.path.join(folder, "save_0.Save"), "wb") as f:
            f.write(OLD_SAVE)
        with open(os.path.join(folder, "filler"), "wb", buffering=0) as f:
            try:
                while True:
                    f.write(b"\0" * 4096)
            except OSError as error:
                if error.errno != errno.ENOSPC:
                    raise
        return True

    def test_settings_that_cannot_reach_the_disk_keep_the_old_file(self):
        run, window = self.start()
        self.fill_disk_under(run, "config.ini")
        self.save_options(window)
        self.assertTrue(wait_until(lambda: self.refusals(run, b"config.ini") == 1, timeout=20),
                        "the failed settings save was not logged")
        self.assertEqual(self.plain_file(run, "config.ini"), CONFIG)

        # With room on the disk again the same save goes through.
        self.make_room(run, "config.ini")
        self.save_options(window)
        self.assertTrue(wait_until(lambda: b"graphics_vsync" in self.plain_file(run, "config.ini"), timeout=20))
        self.assertEqual(self.refusals(run, b"config.ini"), 1)
        window.close()
        self.assertEqual(run.wait(), 0)

    def test_saves_that_cannot_reach_the_disk_keep_the_last_one(self):
        run, window = self.start(files={SAVE: OLD_SAVE})
        self.fill_disk_under(run, SAVE)
        self.start_new_game(window)
        # Entering the level saves at once.
        entered = wait_until(lambda: (window.key("e"), self.refusals(run, SAVE_IN_LOG))[1] == 1,
                             timeout=120, interval=0.5)
        self.assertTrue(entered, "the failed save at the level's entry was not logged")
        self.assertEqual(self.plain_file(run, SAVE), OLD_SAVE)

        # A quick save on the full disk is refused the same way.
        window.key("F5")
        self.assertTrue(wait_until(lambda: self.refusals(run, SAVE_IN_LOG) == 2, timeout=20),
                        "the failed quick save was not logged")
        self.assertEqual(self.plain_file(run, SAVE), OLD_SAVE)

        # With room on the disk again the quick save replaces the old file.
        self.make_room(run, SAVE)
        window.key("F5")
        saved = wait_until(lambda: self.plain_file(run, SAVE).startswith(NEW_SAVE_START),
                           timeout=20)
        self.assertTrue(saved, "the quick save did not replace the old file")
        self.assertEqual(self.refusals(run, SAVE_IN_LOG), 2)
        window.close()
        self.assertEqual(run.wait(), 0)

    def test_a_save_on_a_full_file_system_keeps_the_last_one(self):
        run, window = self.start()
        if not self.mount_full_file_system(run.path("Save")):
            self.skipTest("no file system can be mounted here")
        self.start_new_game(window)
        # Entering the level saves at once; a writer that trusts fclose leaves an empty file.
        tried = wait_until(lambda: (window.key("e"), self.refusals(run, SAVE_IN_LOG) > 0 or
                                    self.plain_file(run, SAVE) != OLD_SAVE)[1], timeout=120, interval=0.5)
        self.assertTrue(tried, "the level was not entered")
        self.assertEqual(self.plain_file(run, SAVE), OLD_SAVE)
        self.assertEqual(self.refusals(run, SAVE_IN_LOG), 1)
        self.assertFalse(os.path.lexists(run.path(SAVE + ".tmp")))

        os.remove(run.path("Save/filler"))
        window.key("F5")
        saved = wait_until(lambda: self.plain_file(run, SAVE).startswith(NEW_SAVE_START),
                           timeout=20)
        self.assertTrue(saved, "the quick save did not replace the old file")
        window.close()
        self.assertEqual(run.wait(), 0)


if __name__ == "__main__":
    unittest.main()
