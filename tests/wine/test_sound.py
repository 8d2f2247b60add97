"""Both programs play the title music under Wine, at the volumes of config.ini.

Each run gets a Media folder holding only Music/title.ogg, a tone made here with oggenc, longer
than one stream buffer so that refills run too. Wine's ALSA output is captured into a file: the
samples must carry the tone at (volume squared) times its amplitude, and be silent when both
volumes are 0. The program is then closed like a player closes it and must end cleanly. The peak
memory of each run (VmHWM of the game's process) is printed for the record.
"""

import math
import os
import shutil
import struct
import subprocess
import tempfile
import time
import unittest
import wave

from bench import Bench
from programs import program

TONE_AMPLITUDE = 0.25
TONE_SECONDS = 5
RATE = 48000
# Float32 stereo: 6 s, past the end of the first stream buffer (3.7 s of the tone), so the tone
# goes on only if the refills (voice state query and submit) work.
CAPTURE_SECONDS = 6
CAPTURE_BYTES = RATE * 2 * 4 * CAPTURE_SECONDS


def make_title_music(path):
    wav = path + ".wav"
    with wave.open(wav, "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(44100)
        frames = bytearray()
        for i in range(44100 * TONE_SECONDS):
            s = int(32767 * TONE_AMPLITUDE * math.sin(2 * math.pi * 440 * i / 44100))
            frames += struct.pack("<hh", s, s)
        out.writeframes(bytes(frames))
    subprocess.run(["oggenc", "-Q", "-q", "4", "-o", path, wav], check=True, timeout=60,
                   stdin=subprocess.DEVNULL)
    os.remove(wav)


def peak_kib(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return -1


class _SoundChecks:
    program_name = None

    @classmethod
    def setUpClass(cls):
        cls.exe = program(cls.program_name)
        cls.media = tempfile.mkdtemp(prefix="zindrel-sound-media-")
        cls.addClassCleanup(shutil.rmtree, cls.media, True)
        os.makedirs(os.path.join(cls.media, "Music"))
        make_title_music(os.path.join(cls.media, "Music", "title.ogg"))

    def play(self, volume):
        """Runs the program until enough audio was captured, closes it; returns the samples."""
        bench = Bench(audio_capture=True)
        self.addCleanup(bench.close)
        config = "screen_windowed 1\r\nsound_volume %s\r\nsound_musicvolume %s\r\n" % (volume, volume)
        run = bench.run(self.exe, config=config, media=self.media, timeout=120)
        window = run.find_window("Zindrel", timeout=60)
        pid, peak = None, -1
        deadline = time.monotonic() + 90
        while time.monotonic() < deadline:
            pid = pid or run.game_pid()
            if pid:
                peak = max(peak, peak_kib(pid))
            if os.path.exists(bench.audio_path) and os.path.getsize(bench.audio_path) >= CAPTURE_BYTES:
                break
            time.sleep(0.1)
        if pid:
            peak = max(peak, peak_kib(pid))
        window.close()
        self.assertEqual(run.wait(timeout=30), 0, run.stderr())
        log = (run.read_log() or b"").decode(errors="replace")
        # Only sound files this Media folder lacks may fail (the menus load their own sounds).
        errors = [line for line in log.split("\r\n") if "XAudio2 Error" in line and
                  not ("Unable to load sound file" in line and "title.ogg" not in line)]
        self.assertEqual(errors, [])
        samples = bench.read_audio()
        print("\n%s volume %s: %d samples captured, peak memory %d KiB"
              % (os.path.basename(self.exe), volume, len(samples), peak))
        self.assertGreaterEqual(len(samples) * 4, CAPTURE_BYTES, "the audio device was not fed")
        return samples

    def test_title_music_plays_at_the_configured_volume(self):
        samples = self.play("0.8")
        loudest = max(abs(s) for s in samples)
        rms = math.sqrt(sum(s * s for s in samples) / len(samples))
        # The voice volume is the square of the setting; the tone is a sine.
        expected = TONE_AMPLITUDE * 0.8 ** 2
        self.assertAlmostEqual(loudest, expected, delta=expected * 0.2)
        self.assertGreater(rms, expected / math.sqrt(2) * 0.5)
        # From the first sound on, the looping music never falls silent for a quarter second.
        window = RATE // 4 * 2
        start = next(i for i, s in enumerate(samples) if abs(s) > expected / 2)
        quiet = [i / 2 / RATE for i in range(start, len(samples) - window, window)
                 if max(abs(s) for s in samples[i:i + window]) < expected / 2]
        self.assertEqual(quiet, [], "silent quarter seconds at these times (s)")

    def test_volume_0_is_silent(self):
        samples = self.play("0")
        self.assertEqual(max(abs(s) for s in samples), 0.0)


class GameSoundTest(_SoundChecks, unittest.TestCase):
    program_name = "game"


class GameWin7SoundTest(_SoundChecks, unittest.TestCase):
    program_name = "game_win7"

    def test_without_the_xaudio2_7_class_it_logs_once_and_runs_silent(self):
        bench = Bench(audio_capture=True)
        self.addCleanup(bench.close)
        bench.env = dict(bench.env, WINEDLLOVERRIDES=bench.env["WINEDLLOVERRIDES"] + ";xaudio2_7=d")
        run = bench.run(self.exe, config="screen_windowed 1\r\n", media=self.media, timeout=120)
        window = run.find_window("Zindrel", timeout=60)
        time.sleep(2)
        window.close()
        self.assertEqual(run.wait(timeout=30), 0, run.stderr())
        lines = [line for line in (run.read_log() or b"").decode(errors="replace").split("\r\n")
                 if "XAudio2" in line]
        self.assertEqual(len(lines), 1, lines)
        self.assertRegex(lines[0], r"^Windows Time! braxSoundPlayer::braxSoundPlayer\(\) :  \(XAudio2 Error\) "
                                   r"Unable Create Audio Device! -\d+$")
        self.assertEqual(len(bench.read_audio()), 0, "no audio device was opened")


if __name__ == "__main__":
    unittest.main()
