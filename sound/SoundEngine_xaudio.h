#pragma once
// What the XAudio2 2.8 and 2.7 bindings share. The two versions declare the same calls with
// different types and a few different arguments, so the engine and its voices are templates over
// a version record Api that names the types and makes the calls that differ (creating the engine
// and the mastering voice, reading a voice's state) and names the version's effect interface.
// Include it after the version's declarations: the XAUDIO2_* constants and WAVE_FORMAT_PCM are the
// version's own.
#include "sound/LimiterXapo.h"
#include "sound/SoundEngine.h"

#include "engine/Helpers.h"
#include "engine/Log.h"

#include <objbase.h>

namespace braxGame {

// 16-bit PCM as the sounds decode it. cbSize counts the bytes that follow the record for formats
// that need more: PCM has none, so it is 0.
template <class WaveFormat>
WaveFormat PcmFormat(int channels, int sampleRate)
{
    WaveFormat format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(channels);
    format.nSamplesPerSec = static_cast<DWORD>(sampleRate);
    format.nAvgBytesPerSec = static_cast<DWORD>(channels * sampleRate * 2);
    format.nBlockAlign = static_cast<WORD>(channels * 2);
    format.wBitsPerSample = 16;
    format.cbSize = 0;
    return format;
}

template <class Api>
class SoundVoice_xaudio : public SoundVoice {
public:
    explicit SoundVoice_xaudio(typename Api::SourceVoice* voice_) : voice(voice_) {}
    ~SoundVoice_xaudio() override { voice->DestroyVoice(); }

    bool SubmitBuffer(const unsigned char* data, unsigned bytes, bool endOfStream) override
    {
        typename Api::Buffer buffer = {};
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
        typename Api::VoiceState state = {};
        Api::GetState(voice, &state);
        return state.BuffersQueued;
    }

private:
    typename Api::SourceVoice* voice;
};

// COM for the engine's lifetime, the engine, its mastering voice on the default device with the
// peak limiter on it, and 16-bit PCM source voices.
template <class Api>
class SoundEngine_xaudio : public SoundEngine {
public:
    SoundEngine_xaudio()
    {
        comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
        const HRESULT created = Api::CreateEngine(&engine);
        if (FAILED(created)) {
            engine = nullptr;
            Log("braxSoundPlayer::braxSoundPlayer() :  (XAudio2 Error) Unable Create Audio Device! " +
                IntToString(static_cast<int>(created)));
            return;
        }
        if (FAILED(Api::CreateMasteringVoice(engine, &masteringVoice))) {
            masteringVoice = nullptr;
            Log("braxSoundPlayer::braxSoundPlayer() :  (XAudio2 Error) Unable Create Mastering Voice!");
            return;
        }
        _AddLimiter();
    }

    ~SoundEngine_xaudio() override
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
        const auto format = PcmFormat<typename Api::WaveFormat>(channels, sampleRate);
        typename Api::SourceVoice* voice = nullptr;
        if (FAILED(engine->CreateSourceVoice(&voice, &format, 0, XAUDIO2_DEFAULT_FREQ_RATIO, nullptr, nullptr,
                                             nullptr)))
            return nullptr;
        return new SoundVoice_xaudio<Api>(voice);
    }

    void CommitChanges() override { engine->CommitChanges(XAUDIO2_COMMIT_ALL); }

private:
    // The mastering voice's only effect: the sum of every sound stays within full scale. Without it
    // the game still plays, only loud moments may clip on the device.
    void _AddLimiter()
    {
        typename Api::VoiceDetails details = {};
        masteringVoice->GetVoiceDetails(&details);
        typename Api::EffectDescriptor effect = {};
        effect.pEffect = CreateLimiterXapo(Api::XapoInterface());
        effect.InitialState = TRUE;
        effect.OutputChannels = details.InputChannels;
        typename Api::EffectChain chain = {};
        chain.EffectCount = 1;
        chain.pEffectDescriptors = &effect;
        if (FAILED(masteringVoice->SetEffectChain(&chain)))
            Log("braxSoundPlayer::braxSoundPlayer() :  (XAudio2 Warning) Unable to add the limiter to the mastering "
                "voice!");
        // The voice keeps its own reference.
        effect.pEffect->Release();
    }

    typename Api::Engine* engine = nullptr;
    typename Api::MasteringVoice* masteringVoice = nullptr;
    bool comStarted = false;
};

} // namespace braxGame
