"""From the splash to the main menu and on, driven by real key presses and mouse clicks.

The game runs windowed at 640x480 on the software renderer with the Media the content builder
made. The menu space is then the window itself (scale 1, 639 x 479, y up), so the four main
buttons sit at window rows 7-30, 32-55, 57-80 and 82-105, and the selected one is drawn from the
bright column of the frame atlas.
"""

import os
import signal
import struct
import threading
import time
import unittest

from bench import Bench, wait_until
from programs import REPO, program
from savefile import SAVE, make_save, parse_save

CONFIG = b"screen_windowed 1\r\ngraphics_renderer_s software\r\n"
UNREADABLE = b'Unable to read file: "Save\\save_0.Save" (Permission denied)\r\n'


def media_dir():
    path = os.environ.get("ZINDREL_MEDIA_DIR")
    if path:
        if not os.path.isdir(path):
            raise FileNotFoundError("ZINDREL_MEDIA_DIR names %s, which does not exist" % path)
        return path
    path = os.path.join(REPO, "build", "native", "Media")
    if not os.path.isdir(path):
        raise unittest.SkipTest("no Media (build the native tree or set ZINDREL_MEDIA_DIR)")
    return path




class MainMenuDriver:
    """Reads and steps the main menu's selection from screenshots (a mixin for test cases)."""

    # The buttons in the order they were added: NEW GAME, CONTINUE, OPTIONS, EXIT in the first
    # column, EASY, NORMAL, HARD in the second; (left edge, top row) in window pixels.
    BUTTONS = [(10, 7), (10, 32), (10, 57), (10, 82), (160, 7), (160, 32), (160, 57)]

    def selected_button(self, window):
        """Index of the highlighted button, or None while no menu is on the screen."""
        image = window.screenshot()

        def brightness(left, top):
            pixels = [image.pixel(x, top + 1) for x in range(left + 20, left + 130, 10)]
            return sum(sum(p) for p in pixels) / (3.0 * len(pixels))

        levels = [brightness(left, top) for left, top in self.BUTTONS]
        brightest = max(range(len(levels)), key=lambda k: levels[k])
        others = [level for k, level in enumerate(levels) if k != brightest]
        if levels[brightest] > 40 and levels[brightest] > 1.5 * max(others) + 5:
            return brightest
        return None

    def shown_buttons(self, window):
        """Indices of the buttons on the screen: a button's upper frame edge is one even colour,
        brighter than the picture behind it."""
        image = window.screenshot()
        shown = []
        for k, (left, top) in enumerate(self.BUTTONS):
            pixels = [image.pixel(x, top + 1) for x in range(left + 20, left + 130, 10)]
            if len(set(pixels)) == 1 and sum(pixels[0]) > 3 * 60:
                shown.append(k)
        return shown

    def step_to(self, window, key, expected, timeout=40):
        """Presses the key once and waits until the button is selected. A slow frame takes the
        press late, so a driver that pressed on before seeing it on the screen could make the game
        take two presses in one frame."""
        window.key(key)
        self.assertTrue(wait_until(lambda: self.selected_button(window) == expected, timeout=timeout),
                        "button %d was not selected" % expected)

    def start_new_game(self, window):
        """From the splash: NEW GAME, then NORMAL; the intro follows, every page waiting for the
        use key."""
        self.wait_for_menu(window)
        window.key("Return")  # NEW GAME shows the difficulties, which follow EXIT in the list
        difficulties = wait_until(lambda: {4, 5, 6} <= set(self.shown_buttons(window)), timeout=40)
        self.assertTrue(difficulties, "NEW GAME did not show the difficulties")
        for expected in (1, 2, 3, 4, 5):
            self.step_to(window, "Down", expected)
        window.key("Return")
        self.assertTrue(wait_until(lambda: self.selected_button(window) is None, timeout=40))

    def wait_for_menu(self, window, selected=0):
        found = wait_until(lambda: self.selected_button(window) == selected, timeout=40)
        self.assertTrue(found, "main menu with button %d selected did not appear" % selected)


class LongFrames:
    """The game's window, with every key press falling into a long frame, as on a slow machine:
    the game stands still from just before the press until `frame` seconds after it, so the press
    and its release both come between two polls, and whatever the driver does in that time comes
    before the game has taken the press."""

    def __init__(self, test, run, window, frame=1.5):
        self.window, self.frame = window, frame
        self.pid = run.game_pid()
        test.assertIsNotNone(self.pid, "the game's process was not found")
        self.timers = []
        test.addCleanup(self._resume)

    def key(self, *keys, **options):
        os.kill(self.pid, signal.SIGSTOP)
        try:
            self.window.key(*keys, **options)
        finally:
            timer = threading.Timer(self.frame, os.kill, (self.pid, signal.SIGCONT))
            self.timers.append(timer)
            timer.start()

    def screenshot(self):
        return self.window.screenshot()

    def _resume(self):
        for timer in self.timers:
            timer.cancel()
        try:
            os.kill(self.pid, signal.SIGCONT)
        except ProcessLookupError:
            pass


class GameOnTheBench(MainMenuDriver):
    """Starts the game with the built Media on a bench of the test case's own (a mixin)."""

    @classmethod
    def setUpClass(cls):
        cls.exe = program("game")
        cls.media = media_dir()
        cls.bench = Bench()
        cls.addClassCleanup(cls.bench.close)

    def start(self, files=None):
        run = self.bench.run(self.exe, config=CONFIG, media=self.media, files=files)
        self.addCleanup(run.kill)
        window = run.find_window("Zindrel")
        window.focus()
        return run, window


class MenuTest(GameOnTheBench, unittest.TestCase):

    def test_splash_leads_to_the_menu_and_exit_ends_the_program(self):
        run, window = self.start()
        # The splash is black around its pictures; the menu follows on its own.
        self.wait_for_menu(window)
        for expected in (1, 2, 3):
            self.step_to(window, "Down", expected)
        window.key("Return")
        self.assertEqual(run.wait(), 0)
        self.assertNotIn(b"Invalid", run.read_log())

    def test_new_game_plays_the_intro_and_enters_the_first_level(self):
        run, window = self.start()
        self.start_new_game(window)
        # The intro: black with text; every page waits for the use key, pressed twice a page.
        for _ in range(12):
            window.key("e")
            time.sleep(0.3)
        # Entering a level saves the game at once: the loading screen has led into the level.
        saved = wait_until(lambda: os.path.exists(run.path("Save/save_0.Save")), timeout=60)
        self.assertTrue(saved, "the first level was not entered")
        # The level is drawn: no longer the loading picture, and far from a single colour.
        self.assertTrue(wait_until(lambda: not self.loading_screen(window) and
                                   len(window.screenshot().colours()) > 50, timeout=20))
        log = run.read_log()
        self.assertNotIn(b"Invalid", log)
        self.assertNotIn(b"Lua", log)
        self.assertNotIn(b"Unable to open", log)
        window.close()
        self.assertEqual(run.wait(), 0)

    def test_new_game_with_every_key_pressed_in_a_long_frame(self):
        run, window = self.start()
        self.start_new_game(LongFrames(self, run, window))
        # NORMAL started the intro; CONTINUE, activated by a Return and a Down taken in one frame,
        # would have read the save and loaded the first level.
        time.sleep(1)
        self.assertFalse(self.loading_screen(window))
        self.assertNotIn(b"save_0.Save", run.read_log())
        window.close()
        self.assertEqual(run.wait(), 0)

    def test_two_presses_in_one_long_frame_step_twice(self):
        run, window = self.start()
        self.wait_for_menu(window)
        LongFrames(self, run, window).key("Down", "Down")
        self.assertTrue(wait_until(lambda: self.selected_button(window) == 2, timeout=40),
                        "the second press was lost")
        window.close()
        self.assertEqual(run.wait(), 0)

    def loading_screen(self, window):
        """The loading picture's progress bar: a band of warm orange across the lower middle."""
        image = window.screenshot()
        orange = 0
        for y in range(270, 340, 2):
            for x in range(100, 540, 8):
                r, g, b = image.pixel(x, y)
                if r > 150 and g > 90 and b < 90:
                    orange += 1
        return orange >= 20

    def test_mouse_selects_and_clicks(self):
        run, window = self.start()
        self.wait_for_menu(window)
        # The active window keeps the cursor captured at the screen point (320, 240) and moves the
        # menu's pointer by the relative motion, clamped to the window: push it to the corner (a
        # move that stays over the window, where Wine sees it), then over OPTIONS.
        window.mouse_move_relative(-300, -200)
        time.sleep(0.3)
        window.mouse_move_relative(80, 68)
        self.assertTrue(wait_until(lambda: self.selected_button(window) == 2, timeout=10))
        window.mouse_move_relative(0, 25)  # EXIT
        self.assertTrue(wait_until(lambda: self.selected_button(window) == 3, timeout=10))
        window.click()
        self.assertEqual(run.wait(), 0)

    def continue_is_refused(self, run, window, line):
        """CONTINUE with a save the game refuses: the log says why (line), and the menu stays."""
        self.wait_for_menu(window)
        self.step_to(window, "Down", 1)
        window.key("Return")
        logged = wait_until(lambda: line in (run.read_log() or b""), timeout=10)
        self.assertTrue(logged, "%r not in the log:\n%s" % (line, (run.read_log() or b"").decode(errors="replace")))
        time.sleep(0.5)
        self.assertEqual(self.selected_button(window), 1)

    def test_continue_with_an_outdated_save_stays_in_the_menu(self):
        outdated = struct.pack("<Ii", 0xDA7A5A55, 109)
        run, window = self.start(files={SAVE: outdated})
        self.continue_is_refused(run, window, b"Save file is too old: ")
        self.assertEqual(run.read_file(SAVE), outdated)
        window.close()
        self.assertEqual(run.wait(), 0)

    def test_continue_with_a_save_another_program_holds_stays_in_the_menu_until_it_lets_go(self):
        saved = make_save("Media\\zindrel_0.braxScene", health=57, position=(5.0, 1.0, 7.0), yaw=1.5)
        run, window = self.start(files={SAVE: saved})
        holder = self.bench.run(program("hold_file"), args=["Z:" + run.path(SAVE).replace("/", "\\")])
        self.addCleanup(holder.kill)
        wait_until(lambda: "held" in holder.stdout() or not holder.running(), timeout=30)
        self.assertIn("held", holder.stdout(), "the save was not held: " + holder.stderr())

        self.continue_is_refused(run, window, UNREADABLE)
        self.assertEqual(run.read_file(SAVE), saved)

        # The holder's handle closes with its process: the same CONTINUE now loads the save, and
        # the level's entry saves the player where the save had them. The Wine server lets go of
        # the handle as it notices the process ended: a CONTINUE that came before is refused once
        # more, and chosen again.
        holder.kill()
        window.key("Return")
        refusals = [1]

        def entry_save():
            if run.read_log().count(b"Unable to read file") > refusals[0]:
                refusals[0] += 1
                window.key("Return")
            data = run.read_file(SAVE)
            try:
                return data != saved and parse_save(data)
            except struct.error:
                return None
        entered = wait_until(entry_save, timeout=90, interval=0.2)
        self.assertTrue(entered, "CONTINUE did not enter the saved level")
        self.assertEqual((entered["scene"], entered["health"], entered["position"]),
                         ("Media\\zindrel_0.braxScene", 57, (5.0, 1.0, 7.0)))
        self.assertLessEqual(refusals[0], 2)
        window.close()
        self.assertEqual(run.wait(), 0)

    def test_continue_with_a_folder_for_the_save_stays_in_the_menu(self):
        run, window = self.start()
        os.makedirs(run.path(SAVE))
        self.continue_is_refused(run, window, UNREADABLE)
        self.assertTrue(os.path.isdir(run.path(SAVE)))
        window.close()
        self.assertEqual(run.wait(), 0)


if __name__ == "__main__":
    unittest.main()
