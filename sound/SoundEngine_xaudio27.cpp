// XAudio2 2.7 binding of the sound engine: the Windows 7 program, which makes the engine
// through COM.
#include "sound/XAudio27.h"

// The shared binding names the version's constants unqualified.
namespace braxGame {
using namespace xaudio27;
} // namespace braxGame

#include "sound/SoundEngine_xaudio.h"

namespace braxGame {

namespace {

// The 2.7 version record: the types come from the xaudio27 namespace, and the calls that differ
// from 2.8 are made here.
struct XAudio27 {
    using Engine = IXAudio2;
    using MasteringVoice = IXAudio2MasteringVoice;
    using SourceVoice = IXAudio2SourceVoice;
    using WaveFormat = xaudio27::WAVEFORMATEX;
    using Buffer = XAUDIO2_BUFFER;
    using VoiceState = XAUDIO2_VOICE_STATE;
    using VoiceDetails = XAUDIO2_VOICE_DETAILS;
    using EffectDescriptor = XAUDIO2_EFFECT_DESCRIPTOR;
    using EffectChain = XAUDIO2_EFFECT_CHAIN;

    // With no flags set, the debug test below is false and the release engine class is created.
    static const UINT32 creationFlags = 0;

    static HRESULT CreateEngine(IXAudio2** engine)
    {
        const CLSID& engineClass = (creationFlags & XAUDIO2_DEBUG_ENGINE) ? CLSID_XAudio2_Debug : CLSID_XAudio2;
        IXAudio2* created = nullptr;
        // This runs after the engine's constructor has called CoInitializeEx, which
        // CoCreateInstance needs.
        HRESULT result = CoCreateInstance(engineClass, nullptr, CLSCTX_INPROC_SERVER, IID_IXAudio2,
                                          reinterpret_cast<void**>(&created));
        if (FAILED(result))
            return result;
        // A 2.7 engine made through COM must be initialized before use. If that fails, the object
        // is released here and the out pointer is left as it was.
        result = created->Initialize(creationFlags, XAUDIO2_DEFAULT_PROCESSOR);
        if (FAILED(result))
            created->Release();
        else
            *engine = created;
        return result;
    }
    static HRESULT CreateMasteringVoice(IXAudio2* engine, IXAudio2MasteringVoice** voice)
    {
        // The 2.7 form takes flags 0 and device index 0 (the default device) instead of a device
        // id and a stream category.
        return engine->CreateMasteringVoice(voice, XAUDIO2_DEFAULT_CHANNELS, XAUDIO2_DEFAULT_SAMPLERATE, 0, 0,
                                            nullptr);
    }
    // In 2.7, GetState takes only the state record.
    static void GetState(IXAudio2SourceVoice* voice, XAUDIO2_VOICE_STATE* state) { voice->GetState(state); }
    // The interface id that CreateLimiterXapo hands out for 2.7.
    static const IID& XapoInterface() { return IID_IXAPO; }
};

} // namespace

SoundEngine* CreateSoundEngine()
{
    // The caller owns the engine. If it fails, it is still returned, only not ready.
    return new SoundEngine_xaudio<XAudio27>();
}

} // namespace braxGame
