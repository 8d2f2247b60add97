"""Both programs end with a failure exit code, and log why, when they cannot make their window or
their graphics device, instead of running on without them."""

import os
import unittest

from bench import Bench
from programs import program

WINDOWED = b"screen_windowed 1\r\n"
WINDOW_FAILED = (b"Windows Time! Window::Resize(): Unable to Create Window!\r\n"
                 b"Windows Time! Window::Window(): Error, internal 'Resize()' call failed!\r\n"
                 b"Windows Time! Application::Application() :  Error, unable to create the window, "
                 b"the program ends!\r\n")


def _ending_line(renderer):
    return (b"Windows Time! Application::Application() :  Error, unable to create the graphics device \"%s\", "
            b"the program ends!\r\n" % renderer.encode())


# Ways to make each device fail for real, for this one process: indirect OpenGL, which the X server
# refuses (no pixel format), and Wine's Direct3D without a 3D renderer (as on a machine without a 3D
# driver), set through the environment so that the other tests sharing the prefix keep theirs.
DEVICE_FAILURES = {
    "opengl3.0": ({"LIBGL_ALWAYS_INDIRECT": "1"},
                  b"Windows Time! Graphics::Graphics() :  (OpenGL Error) Invalid Pixel Format!\r\n"),
    "direct3d11": ({"WINE_D3D_CONFIG": "renderer=no3d"},
                   b"Windows Time! Graphics::Graphics() : (Direct3D 11 Error) Failed to Create Direct3D Device!\r\n"),
}


def _display_nobody_serves():
    """A display number with no X server behind it (no socket and no lock file)."""
    for number in range(999, 100, -1):
        if not os.path.exists("/tmp/.X11-unix/X%d" % number) and not os.path.exists("/tmp/.X%d-lock" % number):
            return ":%d" % number
    raise unittest.SkipTest("every display number is taken")


class _StartFailureChecks:
    program_name = None

    @classmethod
    def setUpClass(cls):
        cls.exe = program(cls.program_name)
        cls.bench = Bench()
        cls.addClassCleanup(cls.bench.close)

    def test_without_a_display_the_window_fails_and_the_program_ends_with_a_failure_code(self):
        # What a player meets when the X display stops answering: no window can be made.
        run = self.bench.run(self.exe, config=WINDOWED, env={"DISPLAY": _display_nobody_serves()}, timeout=90)
        self.addCleanup(run.kill)
        self.assertNotEqual(run.wait(timeout=60), 0)
        log = run.read_log()
        self.assertTrue(log.endswith(WINDOW_FAILED), log)

    def test_a_device_that_cannot_be_made_ends_the_program_with_a_failure_code(self):
        for renderer, (env, device_line) in DEVICE_FAILURES.items():
            with self.subTest(renderer=renderer):
                config = WINDOWED + b"graphics_renderer_s %s\r\n" % renderer.encode()
                run = self.bench.run(self.exe, config=config, env=env, timeout=90)
                try:
                    self.assertNotEqual(run.wait(timeout=60), 0)
                finally:
                    run.kill()
                log = run.read_log()
                self.assertIn(device_line, log)
                self.assertTrue(log.endswith(_ending_line(renderer)), log)


class GameStartFailureTest(_StartFailureChecks, unittest.TestCase):
    program_name = "game"


class GameWin7StartFailureTest(_StartFailureChecks, unittest.TestCase):
    program_name = "game_win7"


if __name__ == "__main__":
    unittest.main()
