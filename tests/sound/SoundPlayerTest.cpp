/*
 * Drives the XAudio2 sound player against a fake engine whose shared State records voices,
 * submitted buffers, volumes, commits and whether the engine was destroyed. The tests check
 * several things: a player with an engine that is not ready, or with no engine, stays silent;
 * sounds get indexes in creation order and share one decoded copy of a file; new sounds take the
 * volume of their kind; Update applies the listener and commits once; and loading many effects
 * does not grow the address space by stream buffers.
 */
#include "sound/Sound.h"
#include "sound/SoundPlayer_xaudio.h"
#include "tests/support/FakeSoundEngine.h"
#include "tests/support/OggFixture.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace braxGame;

namespace {

// The State is shared, so the test can still read it after the player and its engine are gone. The
// engine is passed to the player, and resetting the player is what sets the State's destroyed
// flag.
struct Player {
    std::shared_ptr<FakeSoundEngine::State> state = std::make_shared<FakeSoundEngine::State>();
    std::unique_ptr<SoundPlayer_xaudio> player;
    explicit Player(bool ready = true)
    {
        // The ready flag is set before the engine and player are built.
        state->ready = ready;
        player.reset(new SoundPlayer_xaudio(new FakeSoundEngine(state)));
    }
};

// Address space of this process in KiB (Linux); -1 where the system does not tell.
long _VirtualKiB()
{
    // A line such as "VmSize:   123456 kB" gives 123456, because stol skips the leading blanks and
    // stops at " kB". A missing file yields no lines, and the function returns -1.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 7, "VmSize:") == 0)
            return std::stol(line.substr(7));
    return -1;
}

} // namespace

// Both kinds of unusable player must hand out no sounds, ignore the listener and Update, and still
// store and report the three volumes. The not-ready one must make no voice, commit nothing, and
// destroy its engine when reset.
TEST(SoundPlayer, WithoutEngineOrDeviceItIsSilentAndEveryCallIsHarmless)
{
    ScratchDir dir;
    ASSERT_TRUE(OggFixture::Write("title.ogg", 2, 44100, 1000));
    Player notReady(false);
    SoundPlayer_xaudio noEngine(nullptr);
    // The casts give both players the same base pointer type, so they fit in one initializer list.
    for (SoundPlayer* player : {static_cast<SoundPlayer*>(notReady.player.get()), static_cast<SoundPlayer*>(&noEngine)}) {
        EXPECT_EQ(player->CreateSound("title.ogg", false), -1);
        EXPECT_EQ(player->CreateMusic("title.ogg"), -1);
        EXPECT_EQ(player->GetSoundCount(), 0);
        EXPECT_EQ(player->GetSound(-1), nullptr);
        EXPECT_EQ(player->GetSound(0), nullptr);
        player->SetListener(braxVector(1, 2, 3, 1), braxVector(0, 0, 1, 0));
        player->Update(1.0f / 30);
        player->ReleaseAllSounds();
        player->SetMusicVolume(0.3f);
        player->SetSoundVolume(0.4f);
        player->SetMasterVolume(0.5f);
        EXPECT_FLOAT_EQ(player->GetMusicVolume(), 0.3f);
        EXPECT_FLOAT_EQ(player->GetSoundVolume(), 0.4f);
        EXPECT_FLOAT_EQ(player->GetMasterVolume(), 0.5f);
    }
    EXPECT_TRUE(notReady.state->voices.empty());
    EXPECT_EQ(notReady.state->commits, 0);
    notReady.player.reset();
    EXPECT_TRUE(notReady.state->destroyed);
}

TEST(SoundPlayer, IndexesSoundsSharesDecodedFilesAndReleasesEverything)
{
    ScratchDir dir;
    ASSERT_TRUE(OggFixture::Write("shot.ogg", 1, 22050, 5000));
    ASSERT_TRUE(OggFixture::Write("title.ogg", 2, 44100, 5000));
    Player p;
    SoundPlayer& player = *p.player;
    EXPECT_EQ(player.CreateSound("shot.ogg", false), 0);
    EXPECT_EQ(player.CreateSound("shot.ogg", false), 1);
    EXPECT_EQ(player.CreateMusic("title.ogg"), 2);
    // A failed load still uses up an index, so later indexes stay in creation order: here 3, with
    // a count of 4.
    EXPECT_EQ(player.CreateMusic("Media\\Music\\missing.ogg"), 3) << "a file that fails still gets an index";
    EXPECT_EQ(player.GetSoundCount(), 4);
    EXPECT_EQ(player.GetSound(4), nullptr);
    EXPECT_EQ(player.GetSound(-1), nullptr);

    player.GetSound(0)->Play2D(false, false);
    player.GetSound(1)->Play2D(false, false);
    auto& first = *p.state->voices[0];
    auto& second = *p.state->voices[1];
    // Both sounds submit the same memory, the single decoded copy the player keeps for shot.ogg.
    EXPECT_EQ(first.submits[0].data, second.submits[0].data) << "one decoding, played in place by both";
    EXPECT_EQ(first.submits[0].bytes, OggFixture::Decode("shot.ogg"));

    // Sound 3 never loaded, so Play2D writes to the log instead of making a voice.
    player.GetSound(3)->Play2D(true, false);
    EXPECT_NE(dir.Read("Log.txt").find("braxSound::Play() :  (XAudio2 Error) Unable play sound. Sound not loaded."),
              std::string::npos);

    player.ReleaseAllSounds();
    EXPECT_EQ(player.GetSoundCount(), 0);
    EXPECT_EQ(player.GetSound(0), nullptr);
    // ReleaseAllSounds stops and destroys every voice, but the engine lives until the player
    // itself goes.
    for (const auto& voice : p.state->voices) {
        EXPECT_TRUE(voice->destroyed);
        EXPECT_EQ(voice->calls.back(), "Stop");
    }
    EXPECT_FALSE(p.state->destroyed);
    p.player.reset();
    EXPECT_TRUE(p.state->destroyed);
}

TEST(SoundPlayer, NewSoundsTakeThePlayerVolumeOfTheirKind)
{
    ScratchDir dir;
    ASSERT_TRUE(OggFixture::Write("shot.ogg", 1, 22050, 1000));
    Player p;
    SoundPlayer& player = *p.player;
    // The music volume is set before the first effect and the sound volume after it. So the early
    // effect keeps 1.0, the late one gets 0.5 and the music 0.25: a sound takes its kind's volume
    // only when it is created.
    player.SetMusicVolume(0.25f);
    const int early = player.CreateSound("shot.ogg", false);
    player.SetSoundVolume(0.5f);
    const int late = player.CreateSound("shot.ogg", true);
    const int music = player.CreateMusic("shot.ogg");
    EXPECT_FLOAT_EQ(player.GetSound(early)->GetVolume(), 1.0f);
    EXPECT_FLOAT_EQ(player.GetSound(late)->GetVolume(), 0.5f);
    EXPECT_FLOAT_EQ(player.GetSound(music)->GetVolume(), 0.25f);
}

TEST(SoundPlayer, UpdateDrivesEverySoundWithTheListenerThenCommitsOnce)
{
    ScratchDir dir;
    ASSERT_TRUE(OggFixture::Write("shot.ogg", 1, 22050, 1000));
    Player p;
    SoundPlayer& player = *p.player;
    // Update commits even when there are no sounds.
    player.Update(0.1f);
    EXPECT_EQ(p.state->commits, 1) << "a ready player commits even without sounds";

    for (int i = 0; i < 3; ++i)
        player.CreateSound("shot.ogg", false);
    // Both sounds sit at z = 5 with radius 10, and the listener is at z = 10, so the distance is
    // 5. That gives a gain of 0.0625, and the voice volume is the square of volume times gain: (1
    // * 0.0625)^2.
    player.GetSound(0)->Play(braxVector(0, 0, 5, 1), 10, false, false);
    player.GetSound(2)->Play(braxVector(0, 0, 5, 1), 10, false, false);
    player.SetListener(braxVector(0, 0, 10, 1), braxVector(0, 0, 1, 0));
    player.Update(0.1f);
    EXPECT_EQ(p.state->commits, 2);
    EXPECT_FLOAT_EQ(p.state->voices[0]->volumes.back(), 0.0625f * 0.0625f);
    EXPECT_FLOAT_EQ(p.state->voices[2]->volumes.back(), 0.0625f * 0.0625f);
    // Sound 1 was created but never played, so no volume reached its voice.
    EXPECT_TRUE(p.state->voices[1]->volumes.empty()) << "a sound that is not playing is not updated";
}

TEST(SoundPlayer, LoadedSoundEffectsHoldNoStreamRings)
{
    ScratchDir dir;
    ASSERT_TRUE(OggFixture::Write("shot.ogg", 1, 22050, 2000));
    // Without /proc/self/status there is nothing to measure.
    if (_VirtualKiB() < 0)
        GTEST_SKIP() << "no /proc/self/status here";
    Player p;
    const long before = _VirtualKiB();
    for (int i = 0; i < 100; ++i)
        p.player->CreateSound("shot.ogg", false);
    // The growth is measured across the hundred loads of one file, after the player exists.
    const long grown = _VirtualKiB() - before;
    // A ring is 3 x 640 KiB: a hundred of them would be 187.5 MiB.
    EXPECT_LT(grown, 48 * 1024) << "KiB grown: " << grown;
    // The measured growth is recorded in the test report.
    RecordProperty("VirtualKiBFor100Effects", static_cast<int>(grown));
}
