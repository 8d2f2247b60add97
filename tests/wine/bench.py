"""A test bench for running the Windows programs under Wine, for end-to-end tests.

Python 3, standard library only. It drives the programs the way a player would: a window on an X
server of its own, real key presses and mouse moves sent with xdotool (XTEST), screenshots taken
with ImageMagick, and the files the program leaves in its working directory.

Typical use in a unittest file::

    from bench import Bench

    class StartTest(unittest.TestCase):
        @classmethod
        def setUpClass(cls):
            cls.bench = Bench()          # X server, Wine prefix and ALSA device of this suite
            cls.addClassCleanup(cls.bench.close)

        def test_window(self):
            run = self.bench.run(game_exe, config="screen_windowed 1\\r\\n")
            self.addCleanup(run.kill)
            window = run.find_window("Zindrel")
            self.assertEqual(window.size(), (640, 480))
            window.focus()
            window.key("w")
            self.assertIn(b"Initializing", run.read_log())
            window.close()
            self.assertEqual(run.wait(), 0)

What a `Bench` owns, and removes again in `close()` (also at interpreter exit):

- an Xvfb server on a free display (one whose /tmp/.X11-unix/X<N> socket and /tmp/.X<N>-lock
  don't exist), 1280x1024x24, without TCP. The bench holds a connection to it and starts it
  with -terminate, so it ends by itself when the bench and the programs are gone, even after a
  SIGKILL of the bench;
- a throw-away Wine prefix: a copy of a template prefix that is made once per Wine installation
  with `wineboot -i` (about 15 to 30 s) and kept in the cache directory. The copy hard-links the
  template's PE files (DLLs and programs, which Wine never rewrites outside an update of the
  prefix, and the template is keyed by the Wine installation) and copies everything else, so
  it takes a fraction of a second. Its wineserver lingers WINESERVER_LINGER seconds after the
  last program, so later starts are quick, and is ended with `wineserver -k` of this prefix
  only;
- an ALSA configuration (ALSA_CONFIG_PATH) with a null device, or with `audio_capture=True` a
  file device that records what the program plays as raw float32 little-endian stereo at
  48000 Hz into `bench.audio_path` (`bench.read_audio()` returns the samples). Wine crashes in
  XAudio2 when there is no ALSA device at all;
- scratch directories: each `run()` gets a fresh working directory holding `config.ini` (when
  given), a `Media` folder (when given; linked, or copied with `copy_media=True`) and the files
  the program writes (Log.txt). Wine's stdin is /dev/null and its stdout and stderr go to
  files in that directory (`run.stdout()`, `run.stderr()`), so no pipe keeps a reader waiting.

Wine runs with WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winedbg.exe=d" (no
installer dialogs, no desktop files, no crash debugger) and WINEDEBUG=-all.

Windows: `run.find_window(title)` waits for a mapped X window of that run (its _NET_WM_PID)
whose name is exactly `title`. There is no window manager: the X window of a top-level Win32
window covers its client area. `window.focus()` gives it the keyboard focus (XSetInputFocus),
after which `window.key()`, `window.type()`, `window.mouse_move_relative()`, `window.click()`
and so on reach the program's message queue, raw input and GetAsyncKeyState. `window.close()`
focuses the window and presses Alt+F4, which the default window procedure turns into
WM_SYSCOMMAND SC_CLOSE and then WM_CLOSE, the way a player closes it. `window.delete()` destroys
the X window (xdotool windowclose), which Wine does not turn into WM_CLOSE: the program goes on.
`window.screenshot()` and `bench.screenshot()` give an `Image` (8-bit RGB, `pixel(x, y)`).

Everything has a timeout; a run that outlives its test is killed with its own process group,
and `close()` ends only what the bench started (its runs, its prefix's wineserver, its Xvfb).
A watchdog process in a session of its own does the same when the bench dies without `close()`
(a test timeout's SIGKILL, say). Environment: ZINDREL_BENCH_CACHE sets the template directory
(default ~/.cache/zindrel), ZINDREL_BENCH_KEEP=1 keeps the scratch directories for a look
afterwards.
"""

import atexit
import fcntl
import hashlib
import os
import random
import shutil
import signal
import socket
import struct
import sys
import subprocess
import tempfile
import time
from array import array

DLL_OVERRIDES = "mscoree,mshtml=;winemenubuilder.exe=d;winedbg.exe=d"
SCREEN = (1280, 1024)
WINESERVER_LINGER = 20
AUDIO_RATE = 48000
AUDIO_CHANNELS = 2


class BenchError(Exception):
    """The bench could not do what a test asked (no display, no window, a timeout)."""


def _run_tool(args, timeout=10, env=None, check=True):
    """Runs a helper program and returns its stdout as text. Like the programs and the X server
    it talks to, it runs in a session of its own: where the scheduler shares the processors out
    by session (Linux's autogroups), it then gets a share of its own instead of a part of the
    test runner's, which ctest, every test's Python and every other tool share. The timeouts
    catch a tool that hangs: on two busy cores, one end-to-end test at a time, the slowest
    xdotool call took half a second and the slowest screenshot four and a half."""
    try:
        result = subprocess.run(args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, timeout=timeout, env=env, start_new_session=True)
    except subprocess.TimeoutExpired:
        raise BenchError("%s took longer than %s s" % (" ".join(args), timeout))
    if check and result.returncode != 0:
        raise BenchError("%s failed (%d): %s" % (" ".join(args), result.returncode,
                                                  result.stderr.decode(errors="replace").strip()))
    return result.stdout.decode(errors="replace")


def _run_wine_tool(args, env, timeout):
    """Runs a Wine tool with no pipes: wineserver inherits them and would hold them open."""
    try:
        return subprocess.run(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, env=env, timeout=timeout).returncode
    except subprocess.TimeoutExpired:
        raise BenchError("%s took longer than %s s" % (" ".join(args), timeout))


def near(got, expected, tolerance=2):
    """Whether two colours agree within tolerance in every channel."""
    return all(abs(a - b) <= tolerance for a, b in zip(got, expected))


def wait_until(condition, timeout, interval=0.05):
    """Polls condition() until it returns something true or the time is up; returns its value."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            return value
        time.sleep(interval)


def _kill_group(process, grace=2.0):
    """Ends a process we started in its own session, with everything it started in that group."""
    if process.poll() is not None:
        return
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(process.pid, sig)
        except ProcessLookupError:
            return
        try:
            process.wait(timeout=grace)
            return
        except subprocess.TimeoutExpired:
            pass


def _x_connect(path):
    """An open X11 connection (accepted set-up, no authorisation) to a local socket, or None."""
    connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    connection.settimeout(5)
    try:
        connection.connect(path)
        # Little-endian set-up request for protocol 11.0 without authorisation data.
        connection.sendall(struct.pack("<BxHHHHxx", ord("l"), 11, 0, 0, 0))
        status = connection.recv(1)
        if status == b"\x01":
            return connection
    except OSError:
        pass
    connection.close()
    return None


class XServer:
    """An Xvfb server of our own on a display number nobody uses."""

    def __init__(self, log_path, size=SCREEN, timeout=15):
        self.process = None
        self.display = None
        deadline = time.monotonic() + timeout
        candidates = list(range(100, 1000))
        random.shuffle(candidates)
        for number in candidates:
            if time.monotonic() >= deadline:
                break
            if os.path.exists("/tmp/.X11-unix/X%d" % number) or os.path.exists("/tmp/.X%d-lock" % number):
                continue
            if self._start(number, size, log_path, deadline):
                return
        raise BenchError("no X server could be started (see %s)" % log_path)

    def _start(self, number, size, log_path, deadline):
        # -terminate: the server ends when its last client leaves. The bench holds a connection
        # for its whole life, so the server outlives nothing that killed the bench outright.
        with open(log_path, "ab") as log:
            process = subprocess.Popen(
                ["Xvfb", ":%d" % number, "-screen", "0", "%dx%dx24" % size, "-nolisten", "tcp", "-terminate"],
                stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True)
        path = "/tmp/.X11-unix/X%d" % number
        # Up when its socket answers; an Xvfb that lost the race for the number exits at once.
        while time.monotonic() < deadline:
            if process.poll() is not None:
                return False
            connection = _x_connect(path) if os.path.exists(path) else None
            if connection:
                self.process, self.display, self._connection = process, ":%d" % number, connection
                return True
            time.sleep(0.05)
        _kill_group(process)
        return False

    def stop(self):
        if self.process:
            _kill_group(self.process)
            self.process = None
            self._connection.close()


def _cache_dir():
    return os.environ.get("ZINDREL_BENCH_CACHE") or os.path.join(os.path.expanduser("~"), ".cache", "zindrel")


def _wine_key():
    """Names the Wine installation, so a template never outlives the Wine that made it."""
    parts = []
    for path in ("/usr/share/wine/wine.inf", shutil.which("wine") or "", shutil.which("wineserver") or ""):
        try:
            info = os.stat(os.path.realpath(path))
            parts.append("%s:%d:%d" % (path, info.st_size, int(info.st_mtime)))
        except OSError:
            parts.append(path)
    return hashlib.sha1("|".join(parts).encode()).hexdigest()[:12]


def _wine_env(prefix, display=None, alsa_config=None):
    env = dict(os.environ)
    for name in ("WAYLAND_DISPLAY", "WINESERVER", "WINELOADER"):
        env.pop(name, None)
    env.update(WINEPREFIX=prefix, WINEARCH="win64", WINEDLLOVERRIDES=DLL_OVERRIDES, WINEDEBUG="-all")
    if display is not None:
        env["DISPLAY"] = display
    else:
        env.pop("DISPLAY", None)
    if alsa_config:
        env["ALSA_CONFIG_PATH"] = alsa_config
    return env


def template_prefix(timeout=240):
    """The template prefix of this Wine installation, made on first use (one maker at a time)."""
    cache = _cache_dir()
    os.makedirs(cache, exist_ok=True)
    template = os.path.join(cache, "wine-template-" + _wine_key())
    if os.path.isfile(os.path.join(template, "system.reg")):
        return template
    with open(template + ".lock", "w") as lock:
        deadline = time.monotonic() + timeout
        while True:
            try:
                fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
                break
            except BlockingIOError:
                if time.monotonic() >= deadline:
                    raise BenchError("waited too long for another bench to make " + template)
                time.sleep(0.2)
        if os.path.isfile(os.path.join(template, "system.reg")):
            return template
        building = tempfile.mkdtemp(prefix="wine-template-", dir=cache)
        alsa = os.path.join(building + ".alsa.conf")
        with open(alsa, "w") as f:
            f.write("pcm.!default { type null }\n")
        env = _wine_env(building, alsa_config=alsa)
        try:
            _run_wine_tool(["wineboot", "-i"], env, timeout)
            _run_wine_tool(["wineserver", "-w"], env, 60)
            if not os.path.isfile(os.path.join(building, "system.reg")):
                raise BenchError("wineboot -i made no prefix in " + building)
            shutil.rmtree(template, ignore_errors=True)
            os.rename(building, template)
        finally:
            _run_wine_tool(["wineserver", "-k"], env, 30)
            shutil.rmtree(building, ignore_errors=True)
            os.unlink(alsa)
    return template


def _is_pe_file(path):
    with open(path, "rb") as f:
        return f.read(2) == b"MZ"


def copy_prefix(template, target):
    """Copies a prefix: PE files under drive_c as hard links, everything else as real copies."""
    for directory, subdirectories, files in os.walk(template):
        relative = os.path.relpath(directory, template)
        destination = os.path.normpath(os.path.join(target, relative))
        os.makedirs(destination, exist_ok=True)
        shutil.copystat(directory, destination)
        in_drive_c = relative == "drive_c" or relative.startswith("drive_c" + os.sep)
        for name in subdirectories + files:
            source = os.path.join(directory, name)
            copy = os.path.join(destination, name)
            if os.path.islink(source):
                os.symlink(os.readlink(source), copy)
                if name in subdirectories:
                    subdirectories.remove(name)
            elif name in files:
                if in_drive_c and _is_pe_file(source):
                    os.link(source, copy)
                else:
                    shutil.copy2(source, copy)


class Image:
    """A screenshot: width, height and 8-bit RGB pixels."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def pixel(self, x, y):
        """(r, g, b) at screen pixel x, y."""
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise IndexError("pixel %d,%d outside %dx%d" % (x, y, self.width, self.height))
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def crop(self, x, y, width, height):
        rows = [self.rgb[((y + row) * self.width + x) * 3:((y + row) * self.width + x + width) * 3]
                for row in range(height)]
        return Image(width, height, b"".join(rows))

    def colours(self):
        """The set of distinct (r, g, b) colours."""
        return {tuple(self.rgb[i:i + 3]) for i in range(0, len(self.rgb), 3)}

    @staticmethod
    def from_ppm(data):
        # P6 header: magic, width, height, maxval, separated by whitespace, comments allowed.
        fields, pos = [], 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if pos >= len(data):
                raise BenchError("truncated screenshot header")
            if data[pos:pos + 1] == b"#":
                pos = data.find(b"\n", pos) + 1 or len(data)
                continue
            end = pos
            while end < len(data) and not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        if fields[0] != b"P6" or int(fields[3]) != 255:
            raise BenchError("unexpected screenshot format %r" % fields)
        width, height = int(fields[1]), int(fields[2])
        rgb = data[pos + 1:pos + 1 + width * height * 3]
        if len(rgb) != width * height * 3:
            raise BenchError("short screenshot")
        return Image(width, height, rgb)


class Window:
    """A program's X window, found by its title."""

    def __init__(self, bench, window_id):
        self.bench, self.id = bench, window_id

    def _xdotool(self, *args, **options):
        return self.bench.xdotool(*args, **options)

    def geometry(self):
        """(x, y, width, height) of the X window on the screen: the client area of the window."""
        values = {}
        for line in self._xdotool("getwindowgeometry", "--shell", self.id).splitlines():
            name, _, value = line.partition("=")
            values[name] = int(value) if value.lstrip("-").isdigit() else value
        return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]

    def size(self):
        return self.geometry()[2:]

    def name(self):
        return self._xdotool("getwindowname", self.id).strip()

    def focus(self, timeout=5):
        """Gives the window the keyboard focus and waits until the X server says it has it."""
        def focused():
            self._xdotool("windowfocus", self.id)
            return self._xdotool("getwindowfocus", check=False).strip() == self.id
        if not wait_until(focused, timeout, interval=0.1):
            raise BenchError("window %s did not take the focus" % self.id)
        # Wine learns of the focus through its own event queue: let it catch up.
        time.sleep(0.2)

    def key(self, *keys, delay_ms=50):
        """Presses and releases each key (xdotool names: "w", "shift+a", "Left", "BackSpace")."""
        self._xdotool("key", "--delay", str(delay_ms), *keys)

    def key_down(self, key):
        self._xdotool("keydown", key)

    def key_up(self, key):
        self._xdotool("keyup", key)

    def type(self, text, delay_ms=80):
        """Types text key by key; the delay lets a once-per-frame poll see every key."""
        self._xdotool("type", "--delay", str(delay_ms), text, timeout=10 + len(text) * delay_ms / 500)

    def mouse_move(self, x, y):
        """Moves the pointer to (x, y) in client coordinates."""
        self._xdotool("mousemove", "--window", self.id, str(x), str(y))

    def mouse_move_relative(self, dx, dy):
        self._xdotool("mousemove_relative", "--", str(dx), str(dy))

    def click(self, button=1):
        self._xdotool("click", str(button))

    def mouse_down(self, button=1):
        self._xdotool("mousedown", str(button))

    def mouse_up(self, button=1):
        self._xdotool("mouseup", str(button))

    def screenshot(self):
        """The window's client area as an Image."""
        x, y, width, height = self.geometry()
        return self.bench.screenshot().crop(x, y, width, height)

    def exists(self):
        return bool(self._xdotool("getwindowname", self.id, check=False).strip())

    def close(self, attempts=3, wait=10):
        """Closes the window as a player does: focus, then Alt+F4 (WM_CLOSE through the default
        window procedure). On a busy machine a press can be lost before the window has the focus,
        so it presses again while the window is still there."""
        for _ in range(attempts):
            try:
                self.focus()
                self._xdotool("key", "alt+F4")
            except BenchError:
                if not self.exists():
                    return
                raise
            if wait_until(lambda: not self.exists(), wait, interval=0.2):
                return

    def delete(self):
        """Destroys the X window behind the program's back."""
        self._xdotool("windowclose", self.id, check=False)


class Run:
    """One program started under Wine in a scratch directory."""

    def __init__(self, bench, exe, args, directory, timeout, env=None):
        self.bench, self.exe, self.directory = bench, exe, directory
        self.deadline = time.monotonic() + timeout
        self._stdout = os.path.join(directory, ".wine-stdout.txt")
        self._stderr = os.path.join(directory, ".wine-stderr.txt")
        with open(self._stdout, "wb") as out, open(self._stderr, "wb") as err:
            self.process = subprocess.Popen(["wine", exe] + list(args), cwd=directory,
                                            env=dict(bench.env, **(env or {})),
                                            stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                            start_new_session=True)
        bench._runs.append(self)
        bench._tell_watchdog("group %d" % self.process.pid)

    def path(self, name):
        return os.path.join(self.directory, name)

    def read_file(self, name, mode="rb"):
        """A file of the working directory, or None when it does not exist."""
        try:
            with open(self.path(name), mode) as f:
                return f.read()
        except FileNotFoundError:
            return None

    def read_log(self):
        """Log.txt as bytes (line ends kept), or None when there is none."""
        return self.read_file("Log.txt")

    def stdout(self):
        return self.read_file(".wine-stdout.txt").decode(errors="replace")

    def stderr(self):
        return self.read_file(".wine-stderr.txt").decode(errors="replace")

    def running(self):
        return self.process.poll() is None

    def game_pid(self):
        """The pid of the Wine process that runs the program (Wine's loader runs it under the
        program's own name, in the run's directory), or None."""
        name = os.path.basename(self.exe).lower()
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open("/proc/%s/cmdline" % pid, "rb") as f:
                    argv0 = f.read().split(b"\0")[0].decode(errors="replace")
                cwd = os.readlink("/proc/%s/cwd" % pid)
            except OSError:
                continue
            if (argv0.replace("\\", "/").rsplit("/", 1)[-1].lower() == name and
                    os.path.realpath(cwd) == os.path.realpath(self.directory)):
                return int(pid)
        return None

    def _time_left(self, timeout):
        left = self.deadline - time.monotonic()
        return max(0.0, min(timeout, left) if timeout is not None else left)

    def find_window(self, title, timeout=60):
        """Waits for a visible window of this run named exactly `title`; fails early when the
        program ends."""
        pattern = "^" + "".join("\\" + c if not c.isalnum() else c for c in title) + "$"

        def found():
            if not self.running():
                raise BenchError("%s ended (exit code %s) before a window %r appeared:\n%s" %
                                 (os.path.basename(self.exe), self.process.returncode, title, self.stderr()))
            ids = self.bench.xdotool("search", "--all", "--onlyvisible", "--pid", str(self.process.pid),
                                     "--name", pattern, check=False).split()
            return ids[0] if ids else None
        window_id = wait_until(found, self._time_left(timeout), interval=0.1)
        if not window_id:
            raise BenchError("no window %r within %s s" % (title, timeout))
        return Window(self.bench, window_id)

    def wait_for_output(self, predicate, timeout=30):
        """Waits until predicate(stdout text) is true; returns the text."""
        text = wait_until(lambda: (lambda t: t if predicate(t) else None)(self.stdout()),
                           self._time_left(timeout), interval=0.05)
        if not text:
            raise BenchError("output not seen within %s s; output so far:\n%s" % (timeout, self.stdout()))
        return text

    def wait(self, timeout=30):
        """Waits for the program to end and returns its exit code; kills it and fails on timeout."""
        try:
            return self.process.wait(timeout=self._time_left(timeout))
        except subprocess.TimeoutExpired:
            self.kill()
            raise BenchError("%s did not end within %s s" % (os.path.basename(self.exe), timeout))

    def kill(self):
        _kill_group(self.process)


# Runs beside a bench in a session of its own and reads what the bench starts from a pipe. When
# the pipe closes without "done" (the bench was killed, say by a test timeout), it ends those
# process groups and the prefix's wineserver and removes the bench's files.
WATCHDOG = r"""
import os, shutil, signal, subprocess, sys, time
groups, prefixes, removals, done = [], [], [], False
for line in sys.stdin:
    verb, _, value = line.rstrip("\n").partition(" ")
    if verb == "group": groups.append(int(value))
    elif verb == "prefix": prefixes.append(value)
    elif verb == "remove": removals.append(value)
    elif verb == "done": done = True
if not done:
    for sig in (signal.SIGTERM, signal.SIGKILL):
        for group in groups:
            try: os.killpg(group, sig)
            except OSError: pass
        time.sleep(1)
    for prefix in prefixes:
        for flag in ("-k", "-w"):
            try:
                subprocess.run(["wineserver", flag], env=dict(os.environ, WINEPREFIX=prefix), timeout=30,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            except Exception: pass
    for path in removals: shutil.rmtree(path, ignore_errors=True)
"""


class Bench:
    """An X server, a Wine prefix and an ALSA device for a test or a suite (see the module text)."""

    def __init__(self, audio_capture=False, screen=SCREEN):
        self._runs = []
        self.xserver = None
        self.root = tempfile.mkdtemp(prefix="zindrel-bench-")
        self.prefix = os.path.join(self.root, "prefix")
        self._watchdog = subprocess.Popen([sys.executable, "-c", WATCHDOG], stdin=subprocess.PIPE,
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                          start_new_session=True)
        if os.environ.get("ZINDREL_BENCH_KEEP") != "1":
            self._tell_watchdog("remove " + self.root)
        self._tell_watchdog("prefix " + self.prefix)
        atexit.register(self.close)
        try:
            self.xserver = XServer(os.path.join(self.root, "xvfb.log"), size=screen)
            self._tell_watchdog("group %d" % self.xserver.process.pid)
            self.display = self.xserver.display
            self.alsa_config = os.path.join(self.root, "alsa.conf")
            self.audio_path = os.path.join(self.root, "audio.raw") if audio_capture else None
            self._write_alsa_config()
            copy_prefix(template_prefix(), self.prefix)
            self.env = _wine_env(self.prefix, self.display, self.alsa_config)
            # Kept alive between runs, as the second start in a prefix is much quicker than the
            # first; bounded, so a bench that was killed leaves no server behind for long.
            _run_wine_tool(["wineserver", "-p%d" % WINESERVER_LINGER], self.env, 30)
        except BaseException:
            self.close()
            raise

    def _tell_watchdog(self, line):
        try:
            self._watchdog.stdin.write((line + "\n").encode())
            self._watchdog.stdin.flush()
        except (OSError, ValueError):
            pass

    def _write_alsa_config(self):
        with open(self.alsa_config, "w") as f:
            if self.audio_path:
                f.write('pcm.!default { type plug slave { pcm "capture" format FLOAT_LE channels %d rate %d } }\n'
                        'pcm.capture { type file slave.pcm "discard" file "%s" format "raw" }\n'
                        'pcm.discard { type null }\n' % (AUDIO_CHANNELS, AUDIO_RATE, self.audio_path))
            else:
                f.write("pcm.!default { type null }\n")

    def run(self, exe, args=(), config=None, media=None, copy_media=False, files=None, timeout=120, env=None):
        """Starts exe in a fresh scratch directory and returns the Run.

        config: text or bytes of config.ini (None: no file). media: a folder that becomes
        Media. files: {name: bytes or text} written there beforehand. timeout bounds every later
        wait of this run. env: variables set for this run only (DISPLAY, say)."""
        directory = tempfile.mkdtemp(prefix="run-", dir=self.root)
        if config is not None:
            with open(os.path.join(directory, "config.ini"), "wb") as f:
                f.write(config.encode() if isinstance(config, str) else config)
        if media:
            target = os.path.join(directory, "Media")
            if copy_media:
                shutil.copytree(media, target)
            else:
                os.symlink(os.path.abspath(media), target)
        for name, content in (files or {}).items():
            os.makedirs(os.path.dirname(os.path.join(directory, name)), exist_ok=True)
            with open(os.path.join(directory, name), "wb") as f:
                f.write(content.encode() if isinstance(content, str) else content)
        return Run(self, os.path.abspath(exe), args, directory, timeout, env)

    def xdotool(self, *args, timeout=10, check=True):
        env = dict(os.environ, DISPLAY=self.display)
        return _run_tool(["xdotool"] + list(args), timeout=timeout, env=env, check=check)

    def screenshot(self, save_as=None):
        """The whole screen as an Image (also written to save_as, a .png path, when given)."""
        data = subprocess.run(["import", "-display", self.display, "-window", "root", "-depth", "8", "ppm:-"],
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=20, start_new_session=True)
        if data.returncode != 0:
            raise BenchError("import failed: " + data.stderr.decode(errors="replace"))
        image = Image.from_ppm(data.stdout)
        if save_as:
            subprocess.run(["convert", "ppm:-", save_as], input=data.stdout, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=20, check=True, start_new_session=True)
        return image

    def read_audio(self):
        """The captured samples as an array of floats, interleaved stereo at AUDIO_RATE."""
        samples = array("f")
        if self.audio_path and os.path.exists(self.audio_path):
            with open(self.audio_path, "rb") as f:
                data = f.read()
            samples.frombytes(data[:len(data) - len(data) % 4])
        return samples

    def close(self):
        """Ends what the bench started and removes its files. Safe to call more than once."""
        for run in self._runs:
            run.kill()
        self._runs = []
        if os.path.isdir(self.prefix):
            env = getattr(self, "env", None) or _wine_env(self.prefix)
            # The server saves the registry as it goes: wait for it before removing the prefix.
            for flag in ("-k", "-w"):
                try:
                    _run_wine_tool(["wineserver", flag], env, 30)
                except BenchError:
                    pass
        if self.xserver:
            self.xserver.stop()
            self.xserver = None
        if self.root and os.environ.get("ZINDREL_BENCH_KEEP") != "1":
            # A Wine process that is still going away may write one last file: try again.
            for _ in range(5):
                shutil.rmtree(self.root, ignore_errors=True)
                if not os.path.exists(self.root):
                    break
                time.sleep(0.5)
        self.root = None
        if self._watchdog.poll() is None:
            self._tell_watchdog("done")
            self._watchdog.stdin.close()
            try:
                self._watchdog.wait(timeout=5)
            except subprocess.TimeoutExpired:
                _kill_group(self._watchdog)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
