/*
 * Tests Sound_xaudio against a fake engine whose State records each voice's calls, submits,
 * volumes and overlapping calls. A whole sound decodes once into the SoundCache under its file
 * name and submits that memory in place as a single buffer flagged end of stream. A streamed sound
 * fills a ring of its own three buffers from the file, refilling on each Update that finds one
 * buffer queued. The other tests cover failed loads and refused voices, starts and submits; file
 * handles held only while loading or streaming; distance gain; fades; and concurrent Play and
 * Update calls.
 */
#include "engine/BinaryWriter.h"
#include "engine/Log.h"
#include "sound/Sound_xaudio.h"
#include "tests/support/FakeSoundEngine.h"
#include "tests/support/OggFixture.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

using namespace braxGame;

namespace {

// BUFFER is the size in bytes of one stream buffer.
const unsigned BUFFER = Sound_xaudio::STREAM_BUFFER_SIZE;
const braxVector origin(0, 0, 0, 1);

// The fixture owns the scratch directory, the engine state and the cache, and all three outlive
// any sound made inside a test. Voice(i) is the record of the i-th voice the engine created.
class SoundTest : public ::testing::Test {
protected:
    std::unique_ptr<Sound_xaudio> Make(const std::string& file, bool streamed)
    {
        // The sound gets the engine and the cache by pointer, so both must outlive it.
        return std::unique_ptr<Sound_xaudio>(new Sound_xaudio(file, &engine, streamed, &cache));
    }
    // at() throws for a voice that was never made, which fails the test instead of reading past
    // the end.
    FakeSoundVoice::Record& Voice(size_t i = 0) { return *state->voices.at(i); }
    std::string LogText() { return dir.Read("Log.txt"); }
    // One frame in which the voice has played all but one buffer, as is usual between refills.
    void Frame(Sound& sound, float dt = 1.0f / 30)
    {
        // Reporting one buffer queued is what lets a streamed sound refill. With two queued it
        // waits, as RefillWaitsWhileTwoBuffersAreQueued shows.
        Voice().queued = 1;
        sound.Update(dt, origin, origin);
    }

    ScratchDir dir;
    std::shared_ptr<FakeSoundEngine::State> state = std::make_shared<FakeSoundEngine::State>();
    FakeSoundEngine engine{state};
    SoundCache cache;
};

// Open file descriptors of this process (Linux); -1 where the system does not list them. Under
// Wine /proc is the host's, where the program's files are not the process's own descriptors.
long _OpenFiles()
{
#ifdef _WIN32
    return -1;
#else
    std::error_code error;
    std::filesystem::directory_iterator entries("/proc/self/fd", error);
    if (error)
        return -1;
    // The entries are counted the same way on every call, and the tests only compare one count
    // with another.
    return std::distance(entries, std::filesystem::directory_iterator());
#endif
}

std::vector<unsigned char> Zeros(size_t n) { return std::vector<unsigned char>(n, 0); }

std::vector<unsigned char> Join(std::initializer_list<std::vector<unsigned char>> parts)
{
    std::vector<unsigned char> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::vector<unsigned char> Slice(const std::vector<unsigned char>& bytes, size_t from, size_t to)
{
    // Copies the half-open byte range from from up to to.
    return std::vector<unsigned char>(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(to));
}

} // namespace

TEST_F(SoundTest, WholeSoundDecodesIntoTheCacheAndSubmitsItOnceWithEndOfStream)
{
    ASSERT_TRUE(OggFixture::Write("hit.ogg", 2, 22050, 30000));
    const std::vector<unsigned char> pcm = OggFixture::Decode("hit.ogg");
    // Two channels of 16-bit samples take 4 bytes a frame: 30000 frames make 120000 bytes.
    ASSERT_EQ(pcm.size(), 30000u * 4);

    auto sound = Make("hit.ogg", false);
    ASSERT_TRUE(sound->IsLoaded());
    // Each voice's format is recorded as a pair of channels and sample rate.
    EXPECT_EQ(state->formats.at(0), std::make_pair(2, 22050));
    EXPECT_EQ(cache.at("hit.ogg"), pcm);

    sound->SetVolume(0.5f);
    sound->Play2D(true, false);
    ASSERT_EQ(Voice().submits.size(), 1u);
    EXPECT_EQ(Voice().submits[0].bytes, pcm);
    EXPECT_EQ(Voice().submits[0].data, cache.at("hit.ogg").data()) << "played in place from the cache";
    EXPECT_TRUE(Voice().submits[0].endOfStream);
    EXPECT_EQ(Voice().calls, (std::vector<std::string>{"Submit", "Start", "SetVolume", "GetState"}));
    // The voice gets the square of the sound's volume: 0.5 becomes 0.25.
    EXPECT_FLOAT_EQ(Voice().volumes.back(), 0.25f);

    // Playing again without restart does nothing; with restart it stops, flushes and starts over.
    Voice().calls.clear();
    sound->Play2D(false, false);
    EXPECT_TRUE(Voice().calls.empty());
    sound->Play2D(false, true);
    EXPECT_EQ(Voice().calls, (std::vector<std::string>{"Stop", "Flush", "Submit", "Start", "SetVolume", "GetState"}));

    // A whole sound is never refilled, looping or not.
    Voice().calls.clear();
    // Even with a buffer reported queued, a whole sound only sets its volume: no state query and
    // no submit.
    Frame(*sound);
    EXPECT_EQ(Voice().calls, (std::vector<std::string>{"SetVolume"}));
}

TEST_F(SoundTest, StreamsThroughTheRingAndEndsWithTheEndOfStreamSequence)
{
    struct Case {
        const char* name;
        int channels;
        long frames;
        bool loop;
    };
    const Case cases[] = {
        {"one buffer shorter than the file", 1, 500000, false},
        {"exactly one buffer long", 1, BUFFER / 2, false},
        {"three channels: whole sample frames per buffer", 3, 200000, false},
        {"looping, longer than a buffer: no gap", 1, 500000, true},
        {"looping, shorter than a buffer", 2, 30000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state->voices.clear();
        // Each case gets its own file, named from its index in the array.
        const std::string file = std::string("stream") + std::to_string(&c - cases) + ".ogg";
        ASSERT_TRUE(OggFixture::Write(file, c.channels, 44100, c.frames));
        const std::vector<unsigned char> pcm = OggFixture::Decode(file);
        ASSERT_EQ(pcm.size(), static_cast<size_t>(c.frames) * c.channels * 2);
        // With 16-bit samples a frame takes channels times 2 bytes, and each buffer is cut down to
        // whole frames. With 3 channels the block is 6 bytes, and size is BUFFER less BUFFER % 6.
        const size_t block = static_cast<size_t>(c.channels) * 2;
        const size_t size = BUFFER - BUFFER % block;

        auto sound = Make(file, true);
        EXPECT_TRUE(cache.empty()) << "a stream decodes nothing at construction";
        sound->Play2D(c.loop, false);
        // Each of the six frames refills once after the first submit from Play2D, which makes 7
        // submits.
        for (int frame = 0; frame < 6; ++frame)
            Frame(*sound);
        const auto& submits = Voice().submits;
        ASSERT_EQ(submits.size(), 7u);
        for (const auto& submit : submits)
            EXPECT_EQ(submit.bytes.size(), size);
        EXPECT_FALSE(submits[0].endOfStream) << "the first buffer never carries the flag";

        std::vector<unsigned char> played;
        for (const auto& submit : submits)
            played.insert(played.end(), submit.bytes.begin(), submit.bytes.end());
        if (c.loop) {
            for (const auto& submit : submits)
                EXPECT_FALSE(submit.endOfStream);
            EXPECT_EQ(std::count(Voice().calls.begin(), Voice().calls.end(), "Stop"), 0);
            // A file at least one buffer long plays as the file repeated end to end. A shorter one
            // fills every buffer with the whole file followed by zeros.
            if (pcm.size() >= size) {
                // The buffer that meets the end is completed from the start of the file.
                std::vector<unsigned char> expected;
                while (expected.size() < played.size())
                    expected.insert(expected.end(), pcm.begin(), pcm.end());
                expected.resize(played.size());
                EXPECT_TRUE(played == expected);
            } else {
                const auto once = Join({pcm, Zeros(size - pcm.size())});
                for (const auto& submit : submits)
                    EXPECT_TRUE(submit.bytes == once);
            }
            continue;
        }
        // The PCM, then silence; the refill that meets the end (R) sets the flag, R+1 queues the
        // final silent buffer and R+2 stops the voice.
        const size_t r = std::max<size_t>(1, pcm.size() / size);
        EXPECT_TRUE(Slice(played, 0, pcm.size()) == pcm);
        EXPECT_TRUE(Slice(played, pcm.size(), played.size()) == Zeros(played.size() - pcm.size()));
        for (size_t i = 0; i < submits.size(); ++i)
            EXPECT_EQ(submits[i].endOfStream, i >= r) << "buffer " << i;
        std::vector<size_t> stopsAt;
        // For each Stop, the count of submits before it.
        size_t submitsSeen = 0;
        for (const std::string& call : Voice().calls) {
            if (call == "Submit")
                ++submitsSeen;
            if (call == "Stop")
                stopsAt.push_back(submitsSeen);
        }
        ASSERT_FALSE(stopsAt.empty());
        EXPECT_EQ(stopsAt.front(), r + 2) << "stopped before the buffer of refill R+2";
        // The ring is the sound's own three buffers, used in turn.
        EXPECT_EQ(submits[3].data, submits[0].data);
        EXPECT_NE(submits[1].data, submits[0].data);
    }
}

TEST_F(SoundTest, RefillWaitsWhileTwoBuffersAreQueued)
{
    ASSERT_TRUE(OggFixture::Write("music.ogg", 1, 44100, 500000));
    auto sound = Make("music.ogg", true);
    sound->Play2D(false, false);
    // Two queued buffers mean no refill: the sound only queries the state and sets the volume, and
    // the single submit from Play2D stays the only one.
    Voice().queued = 2;
    Voice().calls.clear();
    sound->Update(0.1f, origin, origin);
    EXPECT_EQ(Voice().calls, (std::vector<std::string>{"GetState", "SetVolume"}));
    EXPECT_EQ(Voice().submits.size(), 1u);
}

TEST_F(SoundTest, FilesThatDoNotLoadLeaveASilentSoundAndSayWhy)
{
    ASSERT_TRUE(OggFixture::Write("good.ogg", 1, 22050, 500000));
    dir.Write("text.ogg", "this is not an ogg vorbis file\n");
    const std::string whole = dir.Read("good.ogg");
    // The file is cut at three quarters of its bytes, so it begins validly but ends in the middle
    // of the data.
    dir.Write("cut.ogg", whole.substr(0, whole.size() * 3 / 4));

    struct Case {
        const char* file;
        bool loaded;
        const char* logged;
    };
    const Case cases[] = {
        {"missing.ogg", false, "Unable to load sound file: \"missing.ogg\""},
        {"text.ogg", false, "Unable to load ogg vorbis file: \"text.ogg\""},
        {"cut.ogg", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Each file is tried both as a whole sound and as a stream.
        for (bool streamed : {false, true}) {
            state->voices.clear();
            // Clearing the cache makes each whole-sound attempt decode the file again.
            cache.clear();
            auto sound = Make(c.file, streamed);
            EXPECT_EQ(sound->IsLoaded(), c.loaded);
            if (c.logged) {
                EXPECT_NE(LogText().find(std::string("braxSoundPlayer::CreateSound() :  (XAudio2 Error) ") + c.logged),
                          std::string::npos);
            }
            sound->Play2D(false, false);
            for (int frame = 0; frame < 5; ++frame)
                sound->Update(0.1f, origin, origin);
            sound->Stop();
            if (!c.loaded) {
                EXPECT_TRUE(state->voices.empty());
                EXPECT_NE(LogText().find("braxSound::Play() :  (XAudio2 Error) Unable play sound. Sound not loaded."),
                          std::string::npos);
                continue;
            }
            // A truncated file plays what can be decoded of it.
            const std::vector<unsigned char> pcm = OggFixture::Decode("cut.ogg");
            ASSERT_FALSE(pcm.empty());
            EXPECT_LT(pcm.size(), 500000u * 2);
            std::vector<unsigned char> played;
            for (const auto& submit : Voice().submits)
                played.insert(played.end(), submit.bytes.begin(), submit.bytes.end());
            ASSERT_GE(played.size(), pcm.size());
            EXPECT_TRUE(Slice(played, 0, pcm.size()) == pcm);
        }
    }
    std::filesystem::remove("cut.ogg");
    EXPECT_FALSE(std::filesystem::exists("cut.ogg"));
}

TEST_F(SoundTest, RefusedVoiceClosesTheFileAndLogs)
{
    ASSERT_TRUE(OggFixture::Write("boom.ogg", 1, 22050, 1000));
    // Refusing voices makes loading fail after the file was opened, and nothing may stay in the
    // cache.
    state->refuseVoices = true;
    {
        auto sound = Make("boom.ogg", false);
        EXPECT_FALSE(sound->IsLoaded());
        EXPECT_TRUE(cache.empty());
        // The file is closed already: it can be replaced while the sound still exists (which fails
        // on Windows for a file that is still open).
        dir.Write("boom.ogg", "replaced");
        EXPECT_EQ(dir.Read("boom.ogg"), "replaced");
        std::error_code error;
        EXPECT_TRUE(std::filesystem::remove("boom.ogg", error)) << error.message();
    }
    EXPECT_NE(LogText().find("braxSoundPlayer::CreateSound() :  (XAudio2 Error) Unable to Create Source voice for "
                             "sound file: \"boom.ogg\""),
              std::string::npos);
}

TEST_F(SoundTest, SoundsHoldTheirFileOnlyWhileLoadingOrStreaming)
{
    // The C runtime of the Windows programs has about 512 file streams for the whole program: a
    // level's sound effects must not take them from the log, the pictures and the save.
    ASSERT_TRUE(OggFixture::Write("shot.ogg", 1, 22050, 2000));
    ASSERT_TRUE(OggFixture::Write("music.ogg", 1, 22050, 2000));
    const long openBefore = _OpenFiles();
    std::vector<std::unique_ptr<Sound_xaudio>> effects;
    // Two thousand effects is far more than the stream limit above, so the count of open
    // descriptors must end where it began.
    for (int i = 0; i < 2000; ++i)
        effects.push_back(Make("shot.ogg", false));
    auto music = Make("music.ogg", true);
    for (const auto& effect : effects)
        ASSERT_TRUE(effect->IsLoaded());
    ASSERT_TRUE(music->IsLoaded());
    if (openBefore >= 0) {
        EXPECT_EQ(_OpenFiles(), openBefore);
    }

    Log("still logging");
    EXPECT_NE(LogText().find("still logging"), std::string::npos);
    // The log and an atomic save must still work after all those loads.
    ASSERT_TRUE(WriteFileAtomic("save.bin", "saved", 5));
    EXPECT_EQ(dir.Read("save.bin"), "saved");
    effects.back()->Play2D(false, false);
    // Voices are numbered in creation order: the last effect is voice 1999, and the music is voice
    // 2000.
    EXPECT_EQ(Voice(1999).submits.at(0).bytes, OggFixture::Decode("shot.ogg"));

    // A streamed sound reads its file from Play to Stop, and opens it again for the next Play.
    music->Play2D(true, false);
    ASSERT_EQ(Voice(2000).submits.size(), 1u);
    if (openBefore >= 0) {
        // Playing a stream holds exactly one more descriptor.
        EXPECT_EQ(_OpenFiles(), openBefore + 1);
    }
    music->Stop();
    if (openBefore >= 0) {
        EXPECT_EQ(_OpenFiles(), openBefore);
    }
    music->Play2D(true, false);
    EXPECT_EQ(Voice(2000).submits.size(), 2u);
    music->Stop();

    // Nothing holds the files now (removing an open file fails on Windows); a file that has gone
    // is logged when the sound is played and nothing plays.
    std::error_code error;
    EXPECT_TRUE(std::filesystem::remove("shot.ogg", error)) << error.message();
    EXPECT_TRUE(std::filesystem::remove("music.ogg", error)) << error.message();
    music->Play2D(true, false);
    // No new submit is made once the file is gone.
    EXPECT_EQ(Voice(2000).submits.size(), 2u);
    EXPECT_NE(LogText().find("Unable to load sound file: \"music.ogg\""), std::string::npos);
    music->Update(0.1f, origin, origin);
    effects.front()->Play2D(false, false);
    // The effect still plays after its file is removed, because it plays from the cache.
    EXPECT_EQ(Voice(0).submits.size(), 1u) << "a whole sound plays from the cache";
}

TEST_F(SoundTest, SubmitAndStartFailuresAreLoggedAndLeaveTheSoundAsItWas)
{
    ASSERT_TRUE(OggFixture::Write("music.ogg", 1, 44100, 500000));
    auto sound = Make("music.ogg", true);
    // When Start is refused, Play2D writes to the log and the sound is not counted as playing, so
    // Update makes no further calls.
    Voice().refuseStart = true;
    sound->Play2D(true, false);
    EXPECT_NE(LogText().find("braxSound::Play() :  (XAudio2 Error) Unable play sound. Sound unable to start."),
              std::string::npos);
    sound->Update(0.1f, origin, origin);
    EXPECT_EQ(Voice().calls.back(), "Start") << "not playing: no update";

    Voice().refuseStart = false;
    Voice().refuseSubmit = true;
    // Reporting nothing queued, Play2D must log a failure on the refused submit.
    Voice().queued = 0;
    sound->Play2D(true, false);
    EXPECT_NE(LogText().find("braxSoundPlayer::CreateSound() :  (XAudio2 Error) Unable to submit buffer for sound."),
              std::string::npos);

    Voice().refuseSubmit = false;
    sound->Play2D(true, false);
    Voice().refuseSubmit = true;
    Frame(*sound);
    EXPECT_NE(LogText().find("braxSound::Update() :  (XAudio2 Error) Unable submit sound buffer."), std::string::npos);
    // The failed refill keeps its ring slot: the next one fills the same buffer.
    Voice().refuseSubmit = false;
    Frame(*sound);
    // Buffers sit BUFFER bytes apart. The refill that failed did not advance the ring, so the next
    // one lands in the slot right after the first buffer, not two slots on.
    EXPECT_EQ(Voice().submits.back().data, Voice().submits.front().data + BUFFER);
}

TEST_F(SoundTest, PositionalGainFollowsDistanceAndRadius)
{
    struct Case {
        float radius, distance, gain;
    };
    // The listener stands at (0, 3, 0) and the sound at (0, 3, d), so the distance is d. Radius 10
    // at distance 5 gives 0.0625; distance 0 gives 1; any distance at or past the radius gives 0;
    // a radius of 0 or below gives 1 whatever the distance.
    const Case cases[] = {{10, 5, 0.0625f}, {10, 0, 1}, {10, 10, 0}, {10, 12, 0}, {0, 50, 1}, {-1, 50, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << " distance " << c.distance);
        EXPECT_FLOAT_EQ(CalculatePositionalGain(c.radius, braxVector(0, 3, c.distance, 1), braxVector(0, 3, 0, 0)),
                        c.gain);
    }

    ASSERT_TRUE(OggFixture::Write("shot.ogg", 1, 22050, 1000));
    auto sound = Make("shot.ogg", false);
    sound->SetVolume(0.8f);
    sound->Play(braxVector(3, 4, 0, 1), 10, false, false);
    // Before the first Update the voice gets only the squared volume: 0.8^2 = 0.64.
    EXPECT_FLOAT_EQ(Voice().volumes.back(), 0.64f) << "no distance gain before the first update";
    sound->Update(0.1f, origin, origin);
    // (3, 4, 0) is 5 from the listener; with radius 10 the gain is 0.0625, and (0.8 * 0.0625)^2 =
    // 0.0025.
    EXPECT_NEAR(Voice().volumes.back(), 0.0025f, 1e-7);
    sound->Play(braxVector(3, 4, 0, 1), 2, false, false);
    sound->Update(0.1f, origin, origin);
    EXPECT_NEAR(Voice().volumes.back(), 0.0025f, 1e-7) << "a play without restart keeps the old radius";
    sound->Play(braxVector(30, 40, 0, 1), 0, false, true);
    sound->Update(0.1f, origin, origin);
    EXPECT_FLOAT_EQ(Voice().volumes.back(), 0.64f) << "radius 0 is heard everywhere";
}

TEST_F(SoundTest, FadesLandOnTheirTargetAndStopOnlyAtSilence)
{
    ASSERT_TRUE(OggFixture::Write("music.ogg", 1, 44100, 500000));
    struct Case {
        float from, to;
        std::vector<float> volumes;
        bool stopped;
    };
    // A fade lasting 1 second, driven in frames of 0.25 s, moves a quarter of the way each frame;
    // the voice gets the square of each step. Only the fade that ends at 0 stops the sound.
    const Case cases[] = {
        {1, 0, {0.75f, 0.5f, 0.25f, 0}, true},
        {0, 1, {0.25f, 0.5f, 0.75f, 1}, false},
        {1, 0.5f, {0.875f, 0.75f, 0.625f, 0.5f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        state->voices.clear();
        auto sound = Make("music.ogg", true);
        sound->Play2D(true, false);
        sound->Fade(c.from, c.to, 1.0f);
        for (float expected : c.volumes) {
            Frame(*sound, 0.25f);
            EXPECT_FLOAT_EQ(sound->GetVolume(), expected);
            EXPECT_FLOAT_EQ(Voice().volumes.back(), expected * expected);
        }
        // A fade that stopped the sound ends with SetVolume and exactly one Stop in the calls.
        EXPECT_EQ(Voice().calls.back() == "SetVolume" &&
                      std::count(Voice().calls.begin(), Voice().calls.end(), "Stop") == 1,
                  c.stopped);
        // The fade is over: more updates change nothing, and a sound played again is not
        // stopped by it.
        sound->SetVolume(1.0f);
        sound->Play2D(true, true);
        const auto stops = std::count(Voice().calls.begin(), Voice().calls.end(), "Stop");
        for (int frame = 0; frame < 5; ++frame)
            Frame(*sound, 0.25f);
        EXPECT_FLOAT_EQ(sound->GetVolume(), 1.0f);
        EXPECT_EQ(std::count(Voice().calls.begin(), Voice().calls.end(), "Stop"), stops);
    }
}

// Two worker threads restart both sounds while the main thread updates and fades them. The fake
// counts calls into a voice that overlap, so none may overlap, and every stream buffer must still
// be BUFFER bytes long.
TEST_F(SoundTest, PlaysFromAWorkerAndTheMainThreadAreSerialised)
{
    ASSERT_TRUE(OggFixture::Write("blast.ogg", 1, 22050, 40000));
    auto whole = Make("blast.ogg", false);
    auto stream = Make("blast.ogg", true);
    std::vector<std::thread> workers;
    for (int t = 0; t < 2; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < 40; ++i) {
                whole->Play(braxVector(1, 0, 0, 1), 20, false, true);
                stream->Play2D(false, true);
            }
        });
    for (int i = 0; i < 80; ++i) {
        whole->Update(0.01f, origin, origin);
        stream->Update(0.01f, origin, origin);
        whole->Fade(1, 0.5f, 1);
    }
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(Voice(0).overlaps.load(), 0);
    EXPECT_EQ(Voice(1).overlaps.load(), 0);
    for (const auto& submit : Voice(1).submits)
        ASSERT_EQ(submit.bytes.size(), BUFFER);
}
