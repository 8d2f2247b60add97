/*
 * Declares, in braxGame::xaudio27, the ids, flag values, data records and abstract interfaces
 * needed to create the 2.7 engine and drive its voices. CLSID_XAudio2, or the debug id, with
 * IID_IXAudio2 names the engine object. The engine is initialised and makes a mastering voice and
 * then source voices. A source voice gets its WAVEFORMATEX when it is created and is fed
 * XAUDIO2_BUFFER records through SubmitSourceBuffer. The records are shared with the runtime by
 * layout, so field order, widths and packing are part of the contract. The interfaces are called
 * through their virtual tables, so the position of each declaration decides which runtime
 * operation it reaches.
 */
#pragma once
// The XAudio2 2.7 interface as the Windows 7 program uses it: the engine is a COM object, its
// operations stand in the 2.7 order, the mastering voice takes a device index and the voice state
// query has one argument. Parameters this program never passes are typed loosely (void*).
#include <objbase.h>

namespace braxGame {
namespace xaudio27 {

// {5a508685-a254-4fba-9b82-9a24b00306af}
const CLSID CLSID_XAudio2 = {0x5a508685, 0xa254, 0x4fba, {0x9b, 0x82, 0x9a, 0x24, 0xb0, 0x03, 0x06, 0xaf}};
// {db05ea35-0329-4d4b-a53a-6dead03d3852}
const CLSID CLSID_XAudio2_Debug = {0xdb05ea35, 0x0329, 0x4d4b, {0xa5, 0x3a, 0x6d, 0xea, 0xd0, 0x3d, 0x38, 0x52}};
// {8bcf1f58-9fe7-4583-8ac6-e2adc465c8bb}
const IID IID_IXAudio2 = {0x8bcf1f58, 0x9fe7, 0x4583, {0x8a, 0xc6, 0xe2, 0xad, 0xc4, 0x65, 0xc8, 0xbb}};
// {a90bc001-e897-e897-55e4-9e4700000000}: the effect interface of this version; its operations are
// those of the later IXAPO.
const IID IID_IXAPO = {0xa90bc001, 0xe897, 0xe897, {0x55, 0xe4, 0x9e, 0x47, 0x00, 0x00, 0x00, 0x00}};

// Creation flag for the debug engine, the counterpart of CLSID_XAudio2_Debug.
const UINT32 XAUDIO2_DEBUG_ENGINE = 0x1;
// Passed as Initialize's processor argument so the engine picks the processor itself.
const UINT32 XAUDIO2_DEFAULT_PROCESSOR = 0xFFFFFFFF;
// Operation-set values: 0 makes a voice change take effect at once instead of waiting for
// CommitChanges, and CommitChanges(XAUDIO2_COMMIT_ALL) applies every pending set.
const UINT32 XAUDIO2_COMMIT_NOW = 0;
const UINT32 XAUDIO2_COMMIT_ALL = 0;
// Set in XAUDIO2_BUFFER::Flags on the last buffer of a sound, so the voice knows no more data
// follows.
const UINT32 XAUDIO2_END_OF_STREAM = 0x40;
// Zero for channels or sample rate lets CreateMasteringVoice take the device's own values.
const UINT32 XAUDIO2_DEFAULT_CHANNELS = 0;
const UINT32 XAUDIO2_DEFAULT_SAMPLERATE = 0;
// Passed as maxFrequencyRatio to CreateSourceVoice; it caps what SetFrequencyRatio may later ask
// of that voice.
const float XAUDIO2_DEFAULT_FREQ_RATIO = 2.0f;
const WORD WAVE_FORMAT_PCM = 1;

// The runtime reads these records byte-packed.
#pragma pack(push, 1)
struct WAVEFORMATEX {
    // For PCM, nBlockAlign is nChannels times wBitsPerSample / 8 and nAvgBytesPerSec is
    // nSamplesPerSec times nBlockAlign, e.g. 16-bit stereo at 44100 Hz gives 4 and 176400; cbSize
    // is 0 when no extra bytes follow.
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};

struct XAUDIO2_BUFFER {
    // AudioBytes bytes from pAudioData are played; the play and loop fields count samples, with
    // zero lengths meaning the whole buffer, and pContext comes back in the voice state.
    UINT32 Flags;
    UINT32 AudioBytes;
    const BYTE* pAudioData;
    UINT32 PlayBegin;
    UINT32 PlayLength;
    UINT32 LoopBegin;
    UINT32 LoopLength;
    UINT32 LoopCount;
    void* pContext;
};

struct XAUDIO2_VOICE_STATE {
    // pCurrentBufferContext is the pContext of the buffer now playing; BuffersQueued counts
    // submitted buffers not yet finished, which a streaming player polls to know when to refill.
    void* pCurrentBufferContext;
    UINT32 BuffersQueued;
    UINT64 SamplesPlayed;
};

struct XAUDIO2_VOICE_DETAILS {
    UINT32 CreationFlags;
    UINT32 InputChannels;
    UINT32 InputSampleRate;
};

struct XAUDIO2_EFFECT_DESCRIPTOR {
    IUnknown* pEffect;
    BOOL InitialState;
    UINT32 OutputChannels;
};

struct XAUDIO2_EFFECT_CHAIN {
    UINT32 EffectCount;
    XAUDIO2_EFFECT_DESCRIPTOR* pEffectDescriptors;
};
#pragma pack(pop)

// Two DWORDs and five WORDs: 8 + 10 = 18 bytes with no padding.
static_assert(sizeof(WAVEFORMATEX) == 18, "2.7 wave format is 18 bytes");
// Seven UINT32s (28 bytes) and two 8-byte pointers (16) make 44; natural alignment would put
// pContext at offset 40 and give 48, which the runtime would misread.
static_assert(sizeof(XAUDIO2_BUFFER) == 44, "2.7 buffer record is 44 bytes on x86-64");
// A pointer, a UINT32 and a UINT64: 8 + 4 + 8 = 20, where natural alignment would make 24.
static_assert(sizeof(XAUDIO2_VOICE_STATE) == 20, "2.7 voice state is 20 bytes on x86-64");
// A UINT32 and a pointer: 4 + 8 = 12 instead of 16.
static_assert(sizeof(XAUDIO2_EFFECT_CHAIN) == 12, "2.7 effect chain is 12 bytes on x86-64");

// Voices have no IUnknown base, so the first slot is GetVoiceDetails and a voice ends through
// DestroyVoice, not Release.
struct IXAudio2Voice {
    virtual void STDMETHODCALLTYPE GetVoiceDetails(XAUDIO2_VOICE_DETAILS* details) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetOutputVoices(const void* sendList) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetEffectChain(const XAUDIO2_EFFECT_CHAIN* effectChain) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnableEffect(UINT32 effectIndex, UINT32 operationSet) = 0;
    virtual HRESULT STDMETHODCALLTYPE DisableEffect(UINT32 effectIndex, UINT32 operationSet) = 0;
    virtual void STDMETHODCALLTYPE GetEffectState(UINT32 effectIndex, BOOL* enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetEffectParameters(UINT32 effectIndex, const void* parameters,
                                                          UINT32 byteSize, UINT32 operationSet) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetEffectParameters(UINT32 effectIndex, void* parameters, UINT32 byteSize) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetFilterParameters(const void* parameters, UINT32 operationSet) = 0;
    virtual void STDMETHODCALLTYPE GetFilterParameters(void* parameters) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetOutputFilterParameters(IXAudio2Voice* destination, const void* parameters,
                                                                UINT32 operationSet) = 0;
    virtual void STDMETHODCALLTYPE GetOutputFilterParameters(IXAudio2Voice* destination, void* parameters) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetVolume(float volume, UINT32 operationSet) = 0;
    virtual void STDMETHODCALLTYPE GetVolume(float* volume) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetChannelVolumes(UINT32 channels, const float* volumes, UINT32 operationSet) = 0;
    virtual void STDMETHODCALLTYPE GetChannelVolumes(UINT32 channels, float* volumes) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetOutputMatrix(IXAudio2Voice* destination, UINT32 sourceChannels,
                                                      UINT32 destinationChannels, const float* levels,
                                                      UINT32 operationSet) = 0;
    virtual void STDMETHODCALLTYPE GetOutputMatrix(IXAudio2Voice* destination, UINT32 sourceChannels,
                                                   UINT32 destinationChannels, float* levels) = 0;
    virtual void STDMETHODCALLTYPE DestroyVoice() = 0;
};

// Adds the source-voice operations after the base slots: Start begins consuming submitted buffers,
// Stop halts while keeping the queue, and FlushSourceBuffers drops buffers not yet started.
struct IXAudio2SourceVoice : IXAudio2Voice {
    virtual HRESULT STDMETHODCALLTYPE Start(UINT32 flags, UINT32 operationSet) = 0;
    virtual HRESULT STDMETHODCALLTYPE Stop(UINT32 flags, UINT32 operationSet) = 0;
    virtual HRESULT STDMETHODCALLTYPE SubmitSourceBuffer(const XAUDIO2_BUFFER* buffer, const void* bufferWma) = 0;
    virtual HRESULT STDMETHODCALLTYPE FlushSourceBuffers() = 0;
    virtual HRESULT STDMETHODCALLTYPE Discontinuity() = 0;
    virtual HRESULT STDMETHODCALLTYPE ExitLoop(UINT32 operationSet) = 0;
    virtual void STDMETHODCALLTYPE GetState(XAUDIO2_VOICE_STATE* state) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetFrequencyRatio(float ratio, UINT32 operationSet) = 0;
    virtual void STDMETHODCALLTYPE GetFrequencyRatio(float* ratio) = 0;
};

// Declares nothing of its own: a mastering voice is used only through the base voice slots.
struct IXAudio2MasteringVoice : IXAudio2Voice {
};

// The one COM interface here: QueryInterface, AddRef and Release fill the first three slots, so
// GetDeviceCount is the fourth, and the engine is freed with Release.
struct IXAudio2 : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetDeviceCount(UINT32* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDeviceDetails(UINT32 index, void* details) = 0;
    // Called once on a new engine before any voice is created; flags may carry
    // XAUDIO2_DEBUG_ENGINE and processor XAUDIO2_DEFAULT_PROCESSOR.
    virtual HRESULT STDMETHODCALLTYPE Initialize(UINT32 flags, UINT32 processor) = 0;
    virtual HRESULT STDMETHODCALLTYPE RegisterForCallbacks(void* callback) = 0;
    virtual void STDMETHODCALLTYPE UnregisterForCallbacks(void* callback) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateSourceVoice(IXAudio2SourceVoice** voice, const WAVEFORMATEX* format,
                                                        UINT32 flags, float maxFrequencyRatio, void* callback,
                                                        const void* sendList, const void* effectChain) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateSubmixVoice(IXAudio2Voice** voice, UINT32 channels, UINT32 sampleRate,
                                                        UINT32 flags, UINT32 processingStage, const void* sendList,
                                                        const void* effectChain) = 0;
    // deviceIndex picks one of the GetDeviceCount devices; 0 is the default device.
    virtual HRESULT STDMETHODCALLTYPE CreateMasteringVoice(IXAudio2MasteringVoice** voice, UINT32 channels,
                                                           UINT32 sampleRate, UINT32 flags, UINT32 deviceIndex,
                                                           const void* effectChain) = 0;
    virtual HRESULT STDMETHODCALLTYPE StartEngine() = 0;
    virtual void STDMETHODCALLTYPE StopEngine() = 0;
    virtual HRESULT STDMETHODCALLTYPE CommitChanges(UINT32 operationSet) = 0;
    virtual void STDMETHODCALLTYPE GetPerformanceData(void* data) = 0;
    virtual void STDMETHODCALLTYPE SetDebugConfiguration(const void* configuration, void* reserved) = 0;
};

} // namespace xaudio27
} // namespace braxGame
