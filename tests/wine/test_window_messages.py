"""Runs the window's GoogleTest program (tests/windows/Window_w32Test.cpp) on the bench's X
server: once for everything but the close test, once for the close test, whose quit flag would
end every later test's loop."""

import unittest

from bench import Bench
from programs import program


class WindowMessagesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.exe = program("window_tests")
        cls.bench = Bench()
        cls.addClassCleanup(cls.bench.close)

    def test_window_tests_pass(self):
        for name, test_filter in (("all but close", "-*Close*"), ("close", "*Close*")):
            with self.subTest(name):
                run = self.bench.run(self.exe, args=["--gtest_filter=" + test_filter])
                try:
                    code = run.wait(timeout=60)
                finally:
                    run.kill()
                output = run.stdout()
                self.assertIn("[  PASSED  ]", output)
                self.assertNotIn("[  PASSED  ] 0 tests", output)
                self.assertEqual(code, 0, output)


if __name__ == "__main__":
    unittest.main()
