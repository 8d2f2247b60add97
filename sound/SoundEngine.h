#pragma once

namespace braxGame {

// One source voice of the audio engine: 16-bit PCM in, queued buffers played in place. This is
// the whole of what the sounds need of XAudio2, so the sound logic is the same code for every
// engine version (and for the tests' recording voice). Deleting the voice destroys it.
class SoundVoice {
public:
    virtual ~SoundVoice() {}
    // Queues bytes that stay valid until the voice has played or dropped them; false when refused.
    virtual bool SubmitBuffer(const unsigned char* data, unsigned bytes, bool endOfStream) = 0;
    virtual bool Start() = 0;
    // Stops at once; queued buffers stay queued.
    virtual void Stop() = 0;
    virtual void FlushSourceBuffers() = 0;
    virtual void SetVolume(float amplitude) = 0;
    // Buffers still queued, the one being played included.
    virtual unsigned GetBuffersQueued() = 0;
};

// The audio engine with its mastering voice. It lives as long as the sound player and ends
// with it, after every voice it made was destroyed.
class SoundEngine {
public:
    virtual ~SoundEngine() {}
    // Engine and mastering voice both made: only then does the player make sounds.
    virtual bool IsReady() = 0;
    // A voice for 16-bit PCM of this channel count and rate; null when the engine refuses it.
    virtual SoundVoice* CreateSourceVoice(int channels, int sampleRate) = 0;
    // Applies every batched change, once a frame.
    virtual void CommitChanges() = 0;
};

// The build's engine binding (XAudio2 2.8 in game, 2.7 in game_win7); null where the build has
// no audio device. Failures are logged and leave an engine that is not ready.
SoundEngine* CreateSoundEngine();

} // namespace braxGame
