"""Both programs start under Wine, open their window, log, and close cleanly."""

import os
import unittest

from bench import Bench
from programs import program

WINDOWED_800x600 = b"screen_width 800\r\nscreen_height 600\r\nscreen_windowed 1\r\n"
EARLIER_LOG = b"Windows Time! left over from an earlier run\r\n"
FIRST_LOG_LINE = b"Windows Time! Window::Window() :  Initializing Window Object!\r\n"
WINDOW_READY = b"Windows Time! Window::Window() :  Window Object Initialized Successfully!\r\n"
BENCH_FILES = {".wine-stdout.txt", ".wine-stderr.txt"}


class _StartChecks:
    program_name = None

    @classmethod
    def setUpClass(cls):
        cls.exe = program(cls.program_name)
        cls.bench = Bench()
        cls.addClassCleanup(cls.bench.close)

    def assertCrLfLines(self, log):
        self.assertTrue(log.endswith(b"\r\n"), log)
        self.assertEqual(log.count(b"\n"), log.count(b"\r\n"), log)

    def test_windowed_start_logs_and_closes_with_exit_code_0(self):
        run = self.bench.run(self.exe, config=WINDOWED_800x600, files={"Log.txt": EARLIER_LOG})
        self.addCleanup(run.kill)
        window = run.find_window("Zindrel")
        self.assertEqual(window.size(), (800, 600))

        log = run.read_log()
        self.assertTrue(log.startswith(FIRST_LOG_LINE), log)
        self.assertIn(WINDOW_READY, log)
        self.assertNotIn(b"left over", log)
        self.assertCrLfLines(log)

        window.close()
        self.assertEqual(run.wait(), 0)
        self.assertEqual(run.read_file("config.ini"), WINDOWED_800x600)
        self.assertEqual(set(os.listdir(run.directory)) - BENCH_FILES, {"config.ini", "Log.txt"})

    def test_missing_empty_or_garbage_config_starts_640x480_and_closes(self):
        cases = {
            "missing": None,
            "empty": b"",
            "garbage": b"\x00\xff\xfe}{ screen_width\r\nscreen_height -5 screen_windowed x\x1a",
        }
        for name, config in cases.items():
            with self.subTest(config=name):
                run = self.bench.run(self.exe, config=config)
                try:
                    window = run.find_window("Zindrel")
                    self.assertEqual(window.size(), (640, 480))
                    window.close()
                    self.assertEqual(run.wait(), 0)
                finally:
                    run.kill()
                self.assertEqual(run.read_file("config.ini"), config)
                log = run.read_log()
                self.assertIn(FIRST_LOG_LINE + b"Windows Time! braxWindow::Resize() :  "
                              b"Resizing/Reinitializing Window Object!\r\n" + WINDOW_READY, log)
                self.assertCrLfLines(log)


class GameStartTest(_StartChecks, unittest.TestCase):
    program_name = "game"


class GameWin7StartTest(_StartChecks, unittest.TestCase):
    program_name = "game_win7"


if __name__ == "__main__":
    unittest.main()
