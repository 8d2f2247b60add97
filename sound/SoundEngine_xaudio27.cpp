// XAudio2 2.7 binding of the sound engine: the Windows 7 program, which makes the engine
// through COM.
#include "sound/SoundEngine.h"
#include "sound/XAudio27.h"

#include "engine/Helpers.h"
#include "engine/Log.h"

namespace braxGame {

namespace {

using namespace xaudio27;

class SoundVoice_xaudio27 : public SoundVoice {
public:
    explicit SoundVoice_xaudio27(IXAudio2SourceVoice* voice_) : voice(voice_) {}
    ~SoundVoice_xaudio27() override { voice->DestroyVoice(); }

    bool SubmitBuffer(const unsigned char* data, unsigned bytes, bool endOfStream) override
    {
        XAUDIO2_BUFFER buffer = {};
        buffer.Flags = endOfStream ? XAUDIO2_END_OF_STREAM : 0;
        buffer.AudioBytes = bytes;
        buffer.pAudioData = data;
        return SUCCEEDED(voice->SubmitSourceBuffer(&buffer, nullptr));
    }
    bool Start() override { return SUCCEEDED(voice->Start(0, XAUDIO2_COMMIT_NOW)); }
    void Stop() override { voice->Stop(0, XAUDIO2_COMMIT_NOW); }
    void FlushSourceBuffers() override { voice->FlushSourceBuffers(); }
    void SetVolume(float amplitude) override { voice->SetVolume(amplitude, XAUDIO2_COMMIT_NOW); }
    unsigned GetBuffersQueued() override
    {
        XAUDIO2_VOICE_STATE state = {};
        voice->GetState(&state);
        return state.BuffersQueued;
    }

private:
    IXAudio2SourceVoice* voice;
};

class SoundEngine_xaudio27 : public SoundEngine {
public:
    SoundEngine_xaudio27()
    {
        comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
        const CLSID& engineClass = (creationFlags & XAUDIO2_DEBUG_ENGINE) ? CLSID_XAudio2_Debug : CLSID_XAudio2;
        IXAudio2* created = nullptr;
        HRESULT result = CoCreateInstance(engineClass, nullptr, CLSCTX_INPROC_SERVER, IID_IXAudio2,
                                          reinterpret_cast<void**>(&created));
        if (SUCCEEDED(result)) {
            result = created->Initialize(creationFlags, XAUDIO2_DEFAULT_PROCESSOR);
            if (FAILED(result))
                created->Release();
            else
                engine = created;
        }
        if (!engine) {
            Log("braxSoundPlayer::braxSoundPlayer() :  (XAudio2 Error) Unable Create Audio Device! " +
                IntToString(static_cast<int>(result)));
            return;
        }
        if (FAILED(engine->CreateMasteringVoice(&masteringVoice, XAUDIO2_DEFAULT_CHANNELS,
                                                XAUDIO2_DEFAULT_SAMPLERATE, 0, 0, nullptr))) {
            masteringVoice = nullptr;
            Log("braxSoundPlayer::braxSoundPlayer() :  (XAudio2 Error) Unable Create Mastering Voice!");
        }
    }

    ~SoundEngine_xaudio27() override
    {
        if (masteringVoice)
            masteringVoice->DestroyVoice();
        if (engine)
            engine->Release();
        if (comStarted)
            CoUninitialize();
    }

    bool IsReady() override { return engine && masteringVoice; }

    SoundVoice* CreateSourceVoice(int channels, int sampleRate) override
    {
        WAVEFORMATEX format = {};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = static_cast<WORD>(channels);
        format.nSamplesPerSec = static_cast<DWORD>(sampleRate);
        format.nAvgBytesPerSec = static_cast<DWORD>(channels * sampleRate * 2);
        format.nBlockAlign = static_cast<WORD>(channels * 2);
        format.wBitsPerSample = 16;
        format.cbSize = sizeof(WAVEFORMATEX);
        IXAudio2SourceVoice* voice = nullptr;
        if (FAILED(engine->CreateSourceVoice(&voice, &format, 0, XAUDIO2_DEFAULT_FREQ_RATIO, nullptr,
                                             nullptr, nullptr)))
            return nullptr;
        return new SoundVoice_xaudio27(voice);
    }

    void CommitChanges() override { engine->CommitChanges(XAUDIO2_COMMIT_ALL); }

private:
    UINT32 creationFlags = 0;
    IXAudio2* engine = nullptr;
    IXAudio2MasteringVoice* masteringVoice = nullptr;
    bool comStarted = false;
};

} // namespace

SoundEngine* CreateSoundEngine()
{
    return new SoundEngine_xaudio27();
}

} // namespace braxGame
