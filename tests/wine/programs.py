"""Where the end-to-end tests find the Windows programs.

ctest passes each path in an environment variable (tests/windows/CMakeLists.txt). Run by hand,
the tests look in build/windows of this worktree and skip when the program was not built there.
"""

import os
import unittest

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

PROGRAMS = {
    "game": ("ZINDREL_GAME_EXE", "game.exe"),
    "game_win7": ("ZINDREL_GAME_WIN7_EXE", "game_win7.exe"),
    "window_probe": ("ZINDREL_WINDOW_PROBE_EXE", "tests/windows/window_probe.exe"),
    "window_probe_win7": ("ZINDREL_WINDOW_PROBE_WIN7_EXE", "tests/windows/window_probe_win7.exe"),
    "scenes": ("ZINDREL_SCENES_EXE", "tests/windows/scenes.exe"),
    "opengl_checks": ("ZINDREL_OPENGL_CHECKS_EXE", "tests/windows/opengl_checks.exe"),
    "window_tests": ("ZINDREL_WINDOW_TESTS_EXE", "tests/windows/window_tests.exe"),
    "software_checks": ("ZINDREL_SOFTWARE_CHECKS_EXE", "tests/windows/software_checks.exe"),
    "d3d11_tests": ("ZINDREL_D3D11_TESTS_EXE", "tests/windows/d3d11_tests.exe"),
    "hold_file": ("ZINDREL_HOLD_FILE_EXE", "tests/windows/hold_file.exe"),
}


def program(name):
    """The path of a built program; a missing program fails under ctest and skips otherwise."""
    variable, relative = PROGRAMS[name]
    path = os.environ.get(variable)
    if path:
        if not os.path.isfile(path):
            raise FileNotFoundError("%s names %s, which does not exist" % (variable, path))
        return path
    path = os.path.join(REPO, "build", "windows", relative)
    if not os.path.isfile(path):
        raise unittest.SkipTest("%s not built (set %s or build into build/windows)" % (relative, variable))
    return path


def contentbuilder():
    """The native content builder, for tests that build a Media folder of their own."""
    path = os.environ.get("ZINDREL_CONTENTBUILDER")
    if path:
        if not os.path.isfile(path):
            raise FileNotFoundError("ZINDREL_CONTENTBUILDER names %s, which does not exist" % path)
        return path
    path = os.path.join(REPO, "build", "native", "tools", "contentbuilder")
    if not os.path.isfile(path):
        raise unittest.SkipTest("no content builder (build the native tree or set ZINDREL_CONTENTBUILDER)")
    return path


def objdump():
    return os.environ.get("ZINDREL_OBJDUMP") or "x86_64-w64-mingw32-objdump"
