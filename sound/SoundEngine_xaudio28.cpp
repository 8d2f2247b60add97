// XAudio2 2.8 binding of the sound engine: the main program (Windows 8 and later).
#include <objbase.h>
#include <xapo.h>
#include <xaudio2.h>

#include "sound/SoundEngine_xaudio.h"

namespace braxGame {

namespace {

// The 2.8 version record, whose types come straight from the system headers.
struct XAudio28 {
    using Engine = IXAudio2;
    using MasteringVoice = IXAudio2MasteringVoice;
    using SourceVoice = IXAudio2SourceVoice;
    using WaveFormat = WAVEFORMATEX;
    using Buffer = XAUDIO2_BUFFER;
    using VoiceState = XAUDIO2_VOICE_STATE;
    using VoiceDetails = XAUDIO2_VOICE_DETAILS;
    using EffectDescriptor = XAUDIO2_EFFECT_DESCRIPTOR;
    using EffectChain = XAUDIO2_EFFECT_CHAIN;

    static HRESULT CreateEngine(IXAudio2** engine)
    {
        // Processor 1: the value the 2.8 runtime takes as its default processor.
        return XAudio2Create(engine, 0, static_cast<XAUDIO2_PROCESSOR>(1));
    }
    static HRESULT CreateMasteringVoice(IXAudio2* engine, IXAudio2MasteringVoice** voice)
    {
        // The 2.8 form: a null device id picks the default device, with no effect chain yet and
        // the game-effects stream category.
        return engine->CreateMasteringVoice(voice, XAUDIO2_DEFAULT_CHANNELS, XAUDIO2_DEFAULT_SAMPLERATE, 0, nullptr,
                                            nullptr, AudioCategory_GameEffects);
    }
    // Flags 0 fill every field of the state, BuffersQueued included.
    static void GetState(IXAudio2SourceVoice* voice, XAUDIO2_VOICE_STATE* state) { voice->GetState(state, 0); }
    // The 2.8 interface id, declared in xapo.h.
    static const IID& XapoInterface() { return __uuidof(IXAPO); }
};

} // namespace

SoundEngine* CreateSoundEngine()
{
    // As in the 2.7 binding, a failed engine comes back not ready rather than null.
    return new SoundEngine_xaudio<XAudio28>();
}

} // namespace braxGame
