/*
 * One sound on its own source voice. A whole sound decodes its file once into the shared cache and
 * submits it as one buffer. A streamed sound decodes into a ring of buffers that Update refills
 * while the voice plays. Public methods take the mutex and the underscored helpers run under it.
 * Volume is an amplitude, multiplied by the positional gain and squared onto the voice.
 */
#include "sound/Sound_xaudio.h"

#include "engine/Helpers.h"
#include "engine/Log.h"
#include "engine/Math.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace braxGame {

namespace {

size_t _OggRead(void* data, size_t size, size_t count, void* file)
{
    return std::fread(data, size, count, static_cast<FILE*>(file));
}

int _OggClose(void* file)
{
    return std::fclose(static_cast<FILE*>(file));
}

long _OggTell(void* file)
{
    return std::ftell(static_cast<FILE*>(file));
}

// The vorbisfile callbacks on a C FILE. Seeking goes through OggSeekFile for 64-bit offsets.
const ov_callbacks oggCallbacks = {_OggRead, OggSeekFile, _OggClose, _OggTell};

const char* const LOAD_ERROR = "braxSoundPlayer::CreateSound() :  (XAudio2 Error) ";

} // namespace

// Returns -1 for a null file, otherwise the fseeko64 result, 0 on success.
int OggSeekFile(void* file, ogg_int64_t offset, int origin)
{
    if (!file)
        return -1;
    return fseeko64(static_cast<FILE*>(file), offset, origin);
}

float CalculatePositionalGain(float radius, braxVector soundPosition, braxVector listenerPosition)
{
    if (radius <= 0)
        return 1.0f;
    const float distance = Length(Subtract(soundPosition, listenerPosition));
    if (distance >= radius)
        return 0.0f;
    const float closeness = 1.0f - distance / radius;
    return closeness * closeness * closeness * closeness;
}

Sound_xaudio::Sound_xaudio(std::string fileName_, SoundEngine* engine, bool streamed_, SoundCache* cache_)
    : fileName(std::move(fileName_)), cache(cache_), streamed(streamed_)
{
    if (!_OpenStream())
        return;
    // An index of -1 asks for the current logical stream's channel count and rate.
    const vorbis_info* info = ov_info(&oggFile, -1);
    voice.reset(engine->CreateSourceVoice(info->channels, static_cast<int>(info->rate)));
    if (!voice) {
        _CloseStream();
        Log(std::string(LOAD_ERROR) + "Unable to Create Source voice for sound file: \"" + fileName + "\"");
        return;
    }
    // Bytes per frame of 16-bit PCM. The stream buffer is rounded down to whole frames so no
    // buffer ends mid-frame; with 2 channels that is the largest multiple of 4 not above
    // STREAM_BUFFER_SIZE.
    const unsigned blockAlign = static_cast<unsigned>(info->channels) * 2;
    streamBytes = STREAM_BUFFER_SIZE - STREAM_BUFFER_SIZE % blockAlign;
    if (streamed)
        streamBuffers.reset(new unsigned char[STREAM_BUFFER_SIZE * STREAM_BUFFER_COUNT]);
    else
        _DecodeToCache();
    // The C runtime has a few hundred file streams for the whole program (log, pictures, saves):
    // a whole sound never needs its file again, a streamed one only from Play to Stop.
    _CloseStream();
}

Sound_xaudio::~Sound_xaudio()
{
    // The voice goes first: it may still be reading the ring or the cache.
    voice.reset();
    _CloseStream();
}

// streamOpen is set only once vorbisfile has taken the file.
bool Sound_xaudio::_OpenStream()
{
    FILE* file = std::fopen(NativePath(fileName).c_str(), "rb");
    if (!file) {
        Log(std::string(LOAD_ERROR) + "Unable to load sound file: \"" + fileName + "\"");
        return false;
    }
    if (ov_open_callbacks(file, &oggFile, nullptr, 0, oggCallbacks) < 0) {
        // On a failed open, vorbisfile has not taken the file, so it is closed here.
        std::fclose(file);
        Log(std::string(LOAD_ERROR) + "Unable to load ogg vorbis file: \"" + fileName + "\"");
        return false;
    }
    streamOpen = true;
    return true;
}

void Sound_xaudio::_CloseStream()
{
    if (!streamOpen)
        return;
    // This closes the FILE through _OggClose.
    ov_clear(&oggFile);
    streamOpen = false;
}

void Sound_xaudio::_DecodeToCache()
{
    // operator[] makes an empty entry on first use. A non-empty entry left by an earlier sound of
    // this file is reused without decoding.
    ov_pcm_seek(&oggFile, 0);
    std::vector<unsigned char>& entry = (*cache)[fileName];
    pcm = &entry;
    if (!entry.empty())
        return;
    unsigned char block[4096];
    int bitstream = 0;
    for (;;) {
        // Little-endian, 2-byte, signed words: the 16-bit PCM format the voice was made for. A
        // result of 0 (end) or below 0 (error) stops the decode with what has been read so far.
        const long got = ov_read(&oggFile, reinterpret_cast<char*>(block), sizeof(block), 0, 2, 1, &bitstream);
        if (got <= 0)
            break;
        entry.insert(entry.end(), block, block + got);
    }
}

void Sound_xaudio::_SubmitFullBuffer()
{
    // The whole sound goes in as one buffer, marked as the end of the stream.
    if (!voice->SubmitBuffer(pcm->data(), static_cast<unsigned>(pcm->size()), true))
        Log("braxSoundPlayer::CreateSound() :  (XAudio2 Error) Unable to submit full buffer for sound.");
}

// The buffer is zeroed first, so a short tail plays as silence after the data. A full streamBytes
// is always submitted. The result is true only when the data ended without a rewind. When looping,
// the data rewinds to its start at most once per fill and the result is false.
bool Sound_xaudio::_FillStreamBuffer(bool rewindAtEnd)
{
    unsigned char* buffer = _StreamBuffer();
    std::memset(buffer, 0, streamBytes);
    unsigned filled = 0;
    int bitstream = 0;
    bool rewound = false;
    while (filled < streamBytes) {
        const long got = ov_read(&oggFile, reinterpret_cast<char*>(buffer + filled),
                                 static_cast<int>(streamBytes - filled), 0, 2, 1, &bitstream);
        if (got > 0) {
            filled += static_cast<unsigned>(got);
            continue;
        }
        // The end of the data, or a decoding error, which ends the data the same way.
        if (!rewindAtEnd || rewound)
            return !rewindAtEnd;
        ov_pcm_seek(&oggFile, 0);
        rewound = true;
    }
    return false;
}

// Fills and submits slot 0 only. Update adds the following buffers while fewer than two are
// queued.
void Sound_xaudio::_StartStream()
{
    streamIndex = 0;
    ov_pcm_seek(&oggFile, 0);
    _FillStreamBuffer(false);
    if (!voice->SubmitBuffer(_StreamBuffer(), streamBytes, false)) {
        Log("braxSoundPlayer::CreateSound() :  (XAudio2 Error) Unable to submit buffer for sound.");
        return;
    }
    streamIndex = 1;
}

void Sound_xaudio::_UpdateStream()
{
    if (voice->GetBuffersQueued() >= 2)
        return;
    // The voice stops on the second refill after the end-of-data buffer was queued: the first
    // refill marks the final buffer as queued, and the next one stops the voice.
    if (finalBufferQueued && !looping)
        voice->Stop();
    if (endOfFile && !looping)
        finalBufferQueued = true;
    if (_FillStreamBuffer(looping))
        endOfFile = true;
    if (!voice->SubmitBuffer(_StreamBuffer(), streamBytes, endOfFile)) {
        Log("braxSound::Update() :  (XAudio2 Error) Unable submit sound buffer.");
        return;
    }
    // The slot just submitted stays untouched until the ring comes back round to it.
    streamIndex = (streamIndex + 1) % STREAM_BUFFER_COUNT;
}

void Sound_xaudio::Play(braxVector position_, float radius_, bool loop, bool restart)
{
    std::lock_guard<std::mutex> hold(lock);
    if (!voice) {
        Log("braxSound::Play() :  (XAudio2 Error) Unable play sound. Sound not loaded.");
        return;
    }
    // Without restart, a playing sound is left alone. A restart stops and flushes first so the new
    // buffers start from the beginning.
    if (playing) {
        if (!restart)
            return;
        voice->Stop();
        voice->FlushSourceBuffers();
    }
    if (streamed) {
        // The file may have gone since the sound was made; that is logged like a load failure.
        if (!streamOpen && !_OpenStream())
            return;
        _StartStream();
    } else {
        _SubmitFullBuffer();
    }
    if (!voice->Start()) {
        Log("braxSound::Play() :  (XAudio2 Error) Unable play sound. Sound unable to start.");
        return;
    }
    // Positional gain is not applied here; it is applied from the next Update on.
    voice->SetVolume(static_cast<float>(std::pow(static_cast<double>(volume), 2.0)));
    const unsigned queued = voice->GetBuffersQueued();
    finalBufferQueued = false;
    endOfFile = false;
    // If nothing was queued (a failed submit), the sound is not marked playing and Update skips
    // it.
    playing = queued != 0;
    looping = loop;
    radius = radius_;
    position = position_;
    positional = radius_ >= 0.0f;
}

void Sound_xaudio::Play2D(bool loop, bool restart)
{
    Play(braxVector(0, 0, 0, 1), -1.0f, loop, restart);
}

void Sound_xaudio::_Stop()
{
    if (!voice)
        return;
    voice->Stop();
    playing = false;
    // The queued buffers are the ring's own: the file is opened again by the next Play.
    _CloseStream();
}

void Sound_xaudio::Stop()
{
    std::lock_guard<std::mutex> hold(lock);
    _Stop();
}

void Sound_xaudio::Update(float dt, braxVector listenerPosition, braxVector listenerDirection)
{
    std::lock_guard<std::mutex> hold(lock);
    // Fades and volume do not advance while the sound is not playing.
    if (!voice || !playing)
        return;
    if (streamed)
        _UpdateStream();
    if (fadeDuration > 0) {
        fadeRemaining -= dt;
        if (fadeRemaining > 0) {
            // A linear blend by the time left. For a fade from 1 to 0 over 2 s, after 0.5 s the
            // time left is 1.5, t is 0.75 and the volume is 0.75.
            const float t = fadeRemaining / fadeDuration;
            volume = fadeTo * (1.0f - t) + fadeFrom * t;
        } else {
            // The fade is over: it lands on its target and no longer acts on later plays.
            volume = fadeTo;
            fadeDuration = -1.0f;
            // A fade that ends at 0 or below stops the sound and closes its file.
            if (fadeTo <= 0)
                _Stop();
        }
    }
    _ApplyVolume(listenerPosition);
}

void Sound_xaudio::_ApplyVolume(braxVector listenerPosition)
{
    const float gain = positional && radius >= 0 ? CalculatePositionalGain(radius, position, listenerPosition) : 1.0f;
    const float amplitude = volume * gain;
    // With volume 0.5 and gain 0.5, the amplitude is 0.25 and the voice gets 0.0625.
    voice->SetVolume(amplitude * amplitude);
}

void Sound_xaudio::SetVolume(float volume_)
{
    std::lock_guard<std::mutex> hold(lock);
    // Stored only; the volume takes effect at the next Play or Update.
    volume = volume_;
}

float Sound_xaudio::GetVolume()
{
    std::lock_guard<std::mutex> hold(lock);
    return volume;
}

void Sound_xaudio::Fade(float from, float to, float seconds)
{
    std::lock_guard<std::mutex> hold(lock);
    fadeFrom = from;
    fadeTo = to;
    // A duration of 0 or less leaves the fade inactive, since Update acts only while the duration
    // is above 0.
    fadeDuration = seconds;
    fadeRemaining = seconds;
}

} // namespace braxGame
