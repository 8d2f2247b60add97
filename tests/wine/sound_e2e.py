#!/usr/bin/env python3
"""End-to-end sound check of the Windows programs under Wine.

Each program starts in a fresh folder that holds only config.ini and Media\\Music\\title.ogg (a
tone made here with oggenc). Wine's ALSA output goes into a file device; the captured samples
must carry the tone at the volumes of config.ini, and be silent when both volumes are 0. The
peak memory of each run is printed for the record.

Usage: sound_e2e.py PROGRAM.exe [PROGRAM.exe ...]
"""
import array
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
WINE_RUN = os.path.join(HERE, "wine-run.sh")
TONE_AMPLITUDE = 0.25
CAPTURE_BYTES = 1 << 20  # about 2.7 s of float32 stereo at 48 kHz
START_TIMEOUT = 120


def make_title_music(path):
    """A 5 s 440 Hz stereo tone: longer than one stream buffer, so refills run too."""
    wav = path + ".wav"
    with wave.open(wav, "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(44100)
        frames = bytearray()
        for i in range(44100 * 5):
            s = int(32767 * TONE_AMPLITUDE * math.sin(2 * math.pi * 440 * i / 44100))
            frames += struct.pack("<hh", s, s)
        out.writeframes(bytes(frames))
    subprocess.run(["oggenc", "-Q", "-q", "4", "-o", path, wav], check=True)
    os.remove(wav)


def start_xvfb():
    for _ in range(50):
        display = random.randint(100, 999)
        if os.path.exists("/tmp/.X11-unix/X%d" % display) or os.path.exists("/tmp/.X%d-lock" % display):
            continue
        proc = subprocess.Popen(["Xvfb", ":%d" % display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                                 "-noreset"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        for _ in range(50):
            if os.path.exists("/tmp/.X11-unix/X%d" % display):
                return proc, ":%d" % display
            if proc.poll() is not None:
                break
            time.sleep(0.1)
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    raise RuntimeError("no Xvfb display could be started")


def find_program(exe, folder):
    """The Wine process running exe in folder, by its command line and working directory."""
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            argv0 = open("/proc/%s/cmdline" % pid, "rb").read().split(b"\0")[0].decode(errors="replace")
            cwd = os.readlink("/proc/%s/cwd" % pid)
        except OSError:
            continue
        if os.path.basename(argv0.replace("\\", "/")).lower() == os.path.basename(exe).lower() and \
                os.path.realpath(cwd) == os.path.realpath(folder):
            return int(pid)
    return None


def peak_kib(pid):
    try:
        for line in open("/proc/%d/status" % pid):
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    except OSError:
        pass
    return -1


def run_program(exe, volume, display, prefix, folder):
    """Runs exe until CAPTURE_BYTES were played; returns (samples, peak KiB, log text)."""
    os.makedirs(os.path.join(folder, "Media", "Music"))
    make_title_music(os.path.join(folder, "Media", "Music", "title.ogg"))
    with open(os.path.join(folder, "config.ini"), "w", newline="") as config:
        config.write("screen_windowed 1\r\nsound_volume %s\r\nsound_musicvolume %s\r\n" % (volume, volume))
    capture = os.path.join(folder, "capture.raw")
    alsa = os.path.join(folder, "alsa.conf")
    with open(alsa, "w") as conf:
        conf.write('pcm.!default { type file slave.pcm "nul" file "%s" format "raw" }\npcm.nul { type null }\n'
                   % capture)
    env = dict(os.environ, DISPLAY=display, ALSA_CONFIG_PATH=alsa, ZINDREL_WINEPREFIX=prefix)
    launcher = subprocess.Popen([WINE_RUN, exe], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    pid, peak = None, -1
    try:
        deadline = time.monotonic() + START_TIMEOUT
        while time.monotonic() < deadline:
            pid = pid or find_program(exe, folder)
            if pid:
                peak = max(peak, peak_kib(pid))
            if os.path.exists(capture) and os.path.getsize(capture) >= CAPTURE_BYTES:
                break
            if launcher.poll() is not None and pid is None:
                break
            time.sleep(0.2)
        if pid:
            peak = max(peak, peak_kib(pid))
    finally:
        if pid:
            try:
                os.kill(pid, 9)
            except OSError:
                pass
        subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=prefix),
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            launcher.wait(timeout=30)
        except subprocess.TimeoutExpired:
            launcher.kill()
    samples = array.array("f")
    if os.path.exists(capture):
        data = open(capture, "rb").read()
        samples.frombytes(data[:len(data) // 4 * 4])
    log_path = os.path.join(folder, "Log.txt")
    log = open(log_path, encoding="latin-1").read() if os.path.exists(log_path) else ""
    return samples, peak, log


def main():
    programs = sys.argv[1:]
    if not programs:
        print(__doc__)
        return 2
    prefix = os.environ.get("ZINDREL_WINEPREFIX", os.path.expanduser("~/.cache/zindrel/wineprefix-sound-e2e"))
    xvfb, display = start_xvfb()
    passed = failed = 0
    work = tempfile.mkdtemp(prefix="sound_e2e_")
    try:
        for exe in programs:
            exe = os.path.abspath(exe)
            for volume in ("0.8", "0"):
                name = "%s volume %s" % (os.path.basename(exe), volume)
                folder = os.path.join(work, "%s_%s" % (os.path.basename(exe), volume))
                samples, peak, log = run_program(exe, volume, display, prefix, folder)
                loudest = max((abs(s) for s in samples if not math.isnan(s)), default=0.0)
                rms = math.sqrt(sum(s * s for s in samples) / len(samples)) if samples else 0.0
                # The voice volume is the square of the configured volume.
                expected = TONE_AMPLITUDE * float(volume) ** 2
                if not samples:
                    ok, why = False, "nothing was captured (no audio device opened)"
                elif expected > 0:
                    ok = expected * 0.7 < loudest < expected * 1.3
                    why = "peak %.4f, expected about %.4f" % (loudest, expected)
                else:
                    ok, why = loudest == 0.0, "peak %.6f, expected silence" % loudest
                if "XAudio2 Error" in log:
                    ok, why = False, why + "; Log.txt: " + log.strip().replace("\r\n", " | ")
                print("%s: %s (%d samples, rms %.4f, %s; peak memory %d KiB)"
                      % ("PASS" if ok else "FAIL", name, len(samples), rms, why, peak))
                passed += ok
                failed += not ok
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)
    print("%d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
