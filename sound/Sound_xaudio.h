#pragma once
#include "sound/Sound.h"
#include "sound/SoundCache.h"
#include "sound/SoundEngine.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <memory>
#include <mutex>
#include <string>

namespace braxGame {

// Seeks a C file with a 64-bit offset for libvorbisfile; -1 for a null file.
int OggSeekFile(void* file, ogg_int64_t offset, int origin);

// (1 - d / radius)^4 inside the radius, 0 at or beyond it, 1 for a radius of 0 or less.
float CalculatePositionalGain(float radius, braxVector soundPosition, braxVector listenerPosition);

// One Ogg Vorbis file played through one source voice: whole (decoded once into the player's
// cache, submitted as one buffer) or streamed through a ring of three buffers while it plays.
// The file is open only while loading and, for a streamed sound, from Play to Stop.
// Every operation takes the sound's lock: explosions play sounds from a scene worker thread
// while the main thread may play, fade or update the same sound.
class Sound_xaudio : public Sound {
public:
    static const unsigned STREAM_BUFFER_SIZE = 655360;
    static const unsigned STREAM_BUFFER_COUNT = 3;

    Sound_xaudio(std::string fileName, SoundEngine* engine, bool streamed, SoundCache* cache);
    ~Sound_xaudio() override;

    void Play(braxVector position, float radius, bool loop, bool restart) override;
    void Play2D(bool loop, bool restart) override;
    void Stop() override;
    void Update(float dt, braxVector listenerPosition, braxVector listenerDirection) override;
    void SetVolume(float volume) override;
    float GetVolume() override;
    void Fade(float from, float to, float seconds) override;

    bool IsLoaded() const { return voice != nullptr; }

private:
    void _Stop();
    // Opens the file into the Ogg stream, logging why when it cannot; closing is harmless twice.
    bool _OpenStream();
    void _CloseStream();
    void _DecodeToCache();
    void _SubmitFullBuffer();
    void _StartStream();
    void _UpdateStream();
    // Clears ring buffer `streamIndex` and decodes into it. A looping fill that meets the end of
    // the data rewinds once and goes on from the start; a plain fill returns true there.
    bool _FillStreamBuffer(bool rewindAtEnd);
    unsigned char* _StreamBuffer() { return streamBuffers.get() + streamIndex * STREAM_BUFFER_SIZE; }
    void _ApplyVolume(braxVector listenerPosition);

    std::mutex lock;
    std::unique_ptr<SoundVoice> voice;
    // The ring exists only for streamed sounds; whole sounds play from the cache.
    std::unique_ptr<unsigned char[]> streamBuffers;
    unsigned streamIndex = 0;
    // Bytes of a ring buffer that are filled and submitted: whole sample frames only.
    unsigned streamBytes = STREAM_BUFFER_SIZE;
    std::string fileName;
    OggVorbis_File oggFile;
    // Whether oggFile holds an open file: only while a streamed sound plays (and while loading).
    bool streamOpen = false;
    SoundCache* cache;
    // The cache entry this whole sound plays; it outlives the sound.
    const std::vector<unsigned char>* pcm = nullptr;
    braxVector position{0, 0, 0, 1};
    float radius = 0;
    bool positional = false;
    bool streamed;
    float volume = 1.0f;
    bool finalBufferQueued = false;
    bool endOfFile = false;
    bool playing = false;
    bool looping = false;
    float fadeFrom = 0;
    float fadeTo = 0;
    float fadeDuration = -1.0f;
    float fadeRemaining = 0;
};

} // namespace braxGame
