"""The title music starts with the program and reaches the sound device, through XAudio2 2.8 in
game.exe and 2.7 in game_win7.exe, and the loudest fight stays within full scale. The device is
ALSA's file plug-in under Wine, which keeps float samples as they come, beyond full scale too."""

import math
import os
import shutil
import struct
import subprocess
import tempfile
import time
import unittest
import wave

from bench import AUDIO_CHANNELS, AUDIO_RATE, Bench, wait_until
from programs import program
from test_menus import CONFIG
from test_progress import SAVE, ChangedCampaign

TONE_HZ = 440
TONE_AMPLITUDE = 0.5


def make_media(folder):
    """Media/Music/title.ogg: two seconds of a 440 Hz sine, encoded with oggenc."""
    music = os.path.join(folder, "Music")
    os.makedirs(music)
    rate = 44100
    wav = os.path.join(folder, "tone.wav")
    with wave.open(wav, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(rate)
        peak = TONE_AMPLITUDE * 32767
        f.writeframes(b"".join(struct.pack("<h", round(peak * math.sin(2 * math.pi * TONE_HZ * i / rate)))
                               for i in range(2 * rate)))
    subprocess.run(["oggenc", "-Q", "-q", "4", wav, "-o", os.path.join(music, "title.ogg")],
                   stdin=subprocess.DEVNULL, timeout=60, check=True)
    os.unlink(wav)


def audible_stretch(samples, channel, threshold=0.05):
    """The samples of one channel from the first to the last one above the threshold."""
    channel_samples = samples[channel::AUDIO_CHANNELS]
    loud = [i for i, v in enumerate(channel_samples) if abs(v) > threshold]
    return channel_samples[loud[0]:loud[-1] + 1] if loud else []


def frequency(samples):
    """Cycles per second, from the spacing of rising zero crossings. On a crowded machine Wine's
    mixer can fall behind the device and leave short stretches of silence in the capture: spacings
    that span such a gap are left out, so a dropout does not read as a lower pitch."""
    crossings = [i for i, (a, b) in enumerate(zip(samples, samples[1:])) if a < 0 <= b]
    periods = sorted(b - a for a, b in zip(crossings, crossings[1:]))
    if not periods:
        return 0.0
    typical = periods[len(periods) // 2]
    whole_cycles = [p for p in periods if p < 1.5 * typical]
    return AUDIO_RATE * len(whole_cycles) / sum(whole_cycles)


class _TitleMusicChecks:
    program_name = None

    @classmethod
    def setUpClass(cls):
        if not shutil.which("oggenc"):
            raise RuntimeError("oggenc (vorbis-tools) is needed to make the test music")
        cls.exe = program(cls.program_name)
        cls.media = tempfile.mkdtemp(prefix="zindrel-media-")
        cls.addClassCleanup(shutil.rmtree, cls.media, True)
        make_media(cls.media)
        cls.bench = Bench(audio_capture=True)
        cls.addClassCleanup(cls.bench.close)

    def test_title_music_plays_from_the_start(self):
        run = self.bench.run(self.exe, config=b"screen_windowed 1\r\n", media=self.media)
        self.addCleanup(run.kill)
        window = run.find_window("Zindrel")
        # Wait for sound, not for a time: how fast the device takes samples is Wine's business.
        deadline = time.monotonic() + 30
        while len(audible_stretch(self.bench.read_audio(), 0)) < AUDIO_RATE and time.monotonic() < deadline:
            time.sleep(0.2)
        window.close()
        self.assertEqual(run.wait(), 0)

        samples = self.bench.read_audio()
        for channel in range(AUDIO_CHANNELS):
            with self.subTest(channel=channel):
                tone = audible_stretch(samples, channel)
                self.assertGreater(len(tone), AUDIO_RATE // 2, "less than half a second of audible sound")
                self.assertAlmostEqual(frequency(tone), TONE_HZ, delta=5)
                self.assertLessEqual(max(abs(v) for v in tone), TONE_AMPLITUDE + 0.01)


class GameTitleMusicTest(_TitleMusicChecks, unittest.TestCase):
    program_name = "game"


class GameWin7TitleMusicTest(_TitleMusicChecks, unittest.TestCase):
    program_name = "game_win7"


# A room around the start point, with the level's music playing.
FIGHT_LEVEL = """level zindrel_0
  cell 2
  height 3
  wall brick_wall
  floor stone_floor
  ceiling ceiling_panel
  light lamp_light

map
  #######
  #.....#
  #.....#
  #..S..#
  #.....#
  #.....#
  #######

trigger start
  at S
  kind 0

trigger fight
  kind 3
  script fight.lua
"""

# Every update: four bursts a second apart, each five of every sound kind that the harmless
# explosions make (spawn flash, blood, wall hit, machine gibs) at the player's feet, so twenty
# voices start at once over the music; then a save tells the test that the fight is over.
FIGHT_SCRIPT = """runs = (runs or 0) + 1
if runs % 60 == 0 and runs <= 240 then
  local x, y, z = GetActorPosition(PlayerActorId)
  for _, kind in ipairs({-4, 1, 2, 15}) do
    for i = 1, 5 do CreateExplosion(kind, x, y, z) end
  end
end
if runs == 300 then SaveGame() end
"""

# Each setting at its highest.
LOUD_CONFIG = CONFIG + b"sound_volume 1\r\nsound_musicvolume 1\r\n"


class _FightChecks(ChangedCampaign):
    levels, scripts = {"zindrel_0": FIGHT_LEVEL}, {"zindrel_0/fight.lua": FIGHT_SCRIPT}
    bench_options = {"audio_capture": True}

    def save_time(self, run):
        try:
            return os.stat(run.path(SAVE)).st_mtime_ns
        except OSError:
            return None

    def test_a_fight_at_the_highest_volumes_stays_within_full_scale(self):
        run = self.bench.run(self.exe, config=LOUD_CONFIG, media=self.media, timeout=300)
        self.addCleanup(run.kill)
        window = run.find_window("Zindrel")
        window.focus()
        self.start_new_game(window)
        # Through the intro into the room: entering it saves the game.
        entered = wait_until(lambda: (window.key("e"), self.save_time(run))[1] is not None, timeout=120, interval=0.5)
        self.assertTrue(entered, "the level was not entered")
        entry = self.save_time(run)
        self.assertTrue(wait_until(lambda: self.save_time(run) != entry, timeout=120), "the fight never ended")
        # The last burst's sounds die away within two seconds of sound.
        played = len(self.bench.read_audio())
        wait_until(lambda: len(self.bench.read_audio()) > played + 2 * AUDIO_RATE * AUDIO_CHANNELS, timeout=60)
        window.close()
        self.assertEqual(run.wait(timeout=60), 0, run.stderr())

        self.assertNotIn(b"XAudio2", run.read_log())
        samples = self.bench.read_audio()
        peak = max(abs(v) for v in samples)
        over = sum(1 for v in samples if abs(v) > 1.0)
        print("\n%s: fight peak %.3f, %d samples over full scale" % (os.path.basename(self.exe), peak, over))
        self.assertLessEqual(peak, 1.0, "%d samples over full scale" % over)
        # Still as loud as the output can be: the sum is held at full scale, not made small.
        self.assertGreater(peak, 0.9)


class GameFightTest(_FightChecks, unittest.TestCase):
    program_name = "game"


class GameWin7FightTest(_FightChecks, unittest.TestCase):
    program_name = "game_win7"


if __name__ == "__main__":
    unittest.main()
