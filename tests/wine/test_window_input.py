"""Real X input reaches the window's poll: key table, bound actions, text entry, mouse, raw mouse
motion and wheel, seen through the window probe (tests/windows/window_probe.cpp)."""

import re
import time
import unittest

from bench import Bench
from programs import program


class _ProbeChecks:
    program_name = None

    @classmethod
    def setUpClass(cls):
        cls.exe = program(cls.program_name)
        cls.bench = Bench()
        cls.addClassCleanup(cls.bench.close)

    def _start(self, width=640, height=480, text=False, frame_ms=None):
        args = [str(width), str(height), "--seconds", "60"] + (["--text"] if text else [])
        if frame_ms is not None:
            args += ["--frame-ms", str(frame_ms)]
        run = self.bench.run(self.exe, args=args)
        self.addCleanup(run.kill)
        run.wait_for_output(lambda out: "ready" in out, timeout=60)
        return run, run.find_window("WindowProbe")

    def _lines_after(self, run, mark):
        return run.stdout().splitlines()[mark:]

    def _wait_for_line(self, run, line):
        run.wait_for_output(lambda out: line in out.splitlines())

    def _close(self, run, window):
        window.close()
        self.assertEqual(run.wait(), 0)
        lines = run.stdout().splitlines()
        self.assertEqual(lines[-1], "closed")
        return lines

    def test_client_area_is_exactly_the_requested_size(self):
        for width, height in [(640, 480), (801, 601)]:
            with self.subTest(size=(width, height)):
                run, window = self._start(width, height)
                try:
                    self.assertIn("ready client %d %d" % (width, height), run.stdout().splitlines())
                    self.assertEqual(window.size(), (width, height))
                    shot = window.screenshot()
                    self.assertEqual((shot.width, shot.height), (width, height))
                    self._close(run, window)
                finally:
                    run.kill()

    def test_key_press_reaches_key_table_and_bound_action(self):
        run, window = self._start()
        window.focus()
        window.key("w")
        self._wait_for_line(run, "key 54 0")
        window.key("space")
        self._wait_for_line(run, "key 5 0")
        lines = self._close(run, window)

        w_lines = [line for line in lines if line in ("key 54 1", "pressed 2", "action 2 1", "key 54 0", "action 2 0")]
        self.assertEqual(w_lines[:3], ["key 54 1", "pressed 2", "action 2 1"])
        self.assertEqual(w_lines[3:], ["key 54 0", "action 2 0"])
        self.assertIn("pressed 1", lines)
        self.assertFalse([line for line in lines if line.startswith("text")], "text entry is off")

    def test_every_short_press_between_two_polls_counts_as_pressed(self):
        # Frames of 400 ms, as on a slow machine: a press held for 25 ms begins and ends between
        # two polls, and a press sent as soon as the one before was seen falls into the frame
        # after the poll that saw it. Two presses in one frame count in two frames.
        run, window = self._start(frame_ms=400)
        window.focus()
        for count in range(1, 5):
            window.key("w")
            run.wait_for_output(lambda out: out.splitlines().count("pressed 2") >= count, timeout=20)
        window.key("w", "w", delay_ms=20)
        run.wait_for_output(lambda out: out.splitlines().count("pressed 2") >= 6, timeout=20)
        time.sleep(1)
        lines = self._close(run, window)
        self.assertEqual(lines.count("pressed 2"), 6)

    def _type(self, window, text):
        """Types key by key, holding Shift around shifted characters, so the Shift key is down
        before the character's own key on every machine (xdotool's type may send a shifted
        character as a remapped key without Shift)."""
        shifted = {"!": "1"}
        for ch in text:
            if ch.isupper() or ch in shifted:
                window.key_down("shift")
                time.sleep(0.05)
                window.key(shifted.get(ch, ch.lower()))
                window.key_up("shift")
            else:
                window.key("space" if ch == " " else ch)
            time.sleep(0.08)

    def test_typed_text_lands_in_text_entry(self):
        run, window = self._start(text=True)
        window.focus()
        self._type(window, "Hi there!")
        self._wait_for_line(run, 'text "Hi there!" cursor 9')
        window.key("Left", "Left", "BackSpace", delay_ms=80)
        self._wait_for_line(run, 'text "Hi thee!" cursor 6')
        self._type(window, "x")
        self._wait_for_line(run, 'text "Hi thexe!" cursor 7')
        self._close(run, window)

    def test_mouse_motion_buttons_and_wheel(self):
        run, window = self._start()
        window.focus()
        mark = len(run.stdout().splitlines())
        window.mouse_move_relative(10, 5)
        self._wait_for_line(run, "raw 10 5")
        window.mouse_move_relative(-3, 7)
        self._wait_for_line(run, "raw 7 12")
        window.click(1)
        self._wait_for_line(run, "key 71 0")
        window.click(4)
        window.click(4)
        self._wait_for_line(run, "wheel 2")
        window.click(5)
        self._wait_for_line(run, "wheel 1")
        self._close(run, window)

        lines = self._lines_after(run, mark)
        deltas = [tuple(map(int, m.groups())) for m in
                  (re.match(r"mouse -?\d+ -?\d+ delta (-?\d+) (-?\d+)$", line) for line in lines) if m]
        self.assertEqual((sum(d[0] for d in deltas), sum(d[1] for d in deltas)), (7, 12))
        for line in ("key 71 1", "pressed 0", "action 0 1", "action 0 0"):
            self.assertIn(line, lines)


class WindowProbeTest(_ProbeChecks, unittest.TestCase):
    program_name = "window_probe"


class WindowProbeWin7Test(_ProbeChecks, unittest.TestCase):
    program_name = "window_probe_win7"


if __name__ == "__main__":
    unittest.main()
