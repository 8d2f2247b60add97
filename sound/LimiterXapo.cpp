/*
 * Wraps a peak limiter as an XAudio2 effect that processes 32-bit float samples in place, one
 * buffer in and the same one out, with the channel count and rate unchanged. Supported handles
 * format negotiation: it accepts float32 when the other side matches and otherwise offers a
 * float32 format shaped like the other side. LockForProcess fixes the channel count and rate and
 * rebuilds the limiter. Process zeroes or copies the input into the output, then limits it. The
 * object counts references, deletes itself at zero, and answers only IUnknown and the interface id
 * it was made with.
 */
#include "sound/LimiterXapo.h"

#include "sound/PeakLimiter.h"

#include <xapo.h>

#include <atomic>
#include <cstring>
#include <cwchar>

namespace braxGame {

namespace {

// {80a66ffc-fe12-4ee8-ab98-262604c4dbf5}: this effect's own class id, which XAudio2 only reports.
const CLSID CLSID_LimiterXapo = {0x80a66ffc, 0xfe12, 0x4ee8, {0xab, 0x98, 0x26, 0x26, 0x04, 0xc4, 0xdb, 0xf5}};
const HRESULT XAPO_E_FORMAT_UNSUPPORTED = static_cast<HRESULT>(0x88970001);
// {00000003-0000-0010-8000-00aa00389b71}: float samples in an extensible wave format.
const GUID SUBTYPE_IEEE_FLOAT = {0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// The mastering voice mixes in 32-bit floats; that is all the limiter reads.
bool IsFloat32(const WAVEFORMATEX* format)
{
    // Only 32-bit samples pass. They must be tagged as float directly or through the extensible
    // subformat.
    if (!format || format->wBitsPerSample != 32)
        return false;
    if (format->wFormatTag == WAVE_FORMAT_IEEE_FLOAT)
        return true;
    // A cbSize of at least 22 guarantees that the extensible fields, SubFormat among them, are
    // present before it is read.
    return format->wFormatTag == WAVE_FORMAT_EXTENSIBLE && format->cbSize >= 22 &&
           IsEqualGUID(reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(format)->SubFormat,
                       SUBTYPE_IEEE_FLOAT);
}

// Samples pass in place, in the layout and rate they come in: one buffer in, the same one out.
HRESULT Supported(const WAVEFORMATEX* other, const WAVEFORMATEX* requested, WAVEFORMATEX** supported)
{
    // For example, requested float32 with 2 channels at 48000 against another side of 2 channels
    // at 44100 is rejected, and the offer becomes float32 with 2 channels at 44100.
    if (IsFloat32(requested) && (!other || (other->nChannels == requested->nChannels &&
                                            other->nSamplesPerSec == requested->nSamplesPerSec)))
        return S_OK;
    if (supported && requested) {
        // The suggestion comes from the COM task allocator, for the caller to free. If allocation
        // fails, *supported receives null.
        WAVEFORMATEX* nearest = static_cast<WAVEFORMATEX*>(CoTaskMemAlloc(sizeof(WAVEFORMATEX)));
        if (nearest) {
            const WAVEFORMATEX* shape = other ? other : requested;
            *nearest = {};
            nearest->wFormatTag = WAVE_FORMAT_IEEE_FLOAT;
            nearest->nChannels = shape->nChannels;
            nearest->nSamplesPerSec = shape->nSamplesPerSec;
            nearest->wBitsPerSample = 32;
            // For 2 channels the block align is 8 bytes, and at 44100 frames per second that gives
            // 352800 bytes a second.
            nearest->nBlockAlign = static_cast<WORD>(shape->nChannels * 4);
            nearest->nAvgBytesPerSec = nearest->nBlockAlign * nearest->nSamplesPerSec;
        }
        *supported = nearest;
    }
    // Returned even when a nearest format was handed out.
    return XAPO_E_FORMAT_UNSUPPORTED;
}

// The 2.7 effect interface has the same operations with byte-packed records; XAudio2 hands over
// one record of each kind, whose fields lie at the same places either way.
class LimiterXapo final : public IXAPO {
public:
    explicit LimiterXapo(const IID& xapoInterface_) : xapoInterface(xapoInterface_) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        // Both ids return the same IXAPO pointer, with a reference added for the caller.
        if (IsEqualIID(iid, xapoInterface) || IsEqualIID(iid, IID_IUnknown)) {
            *object = static_cast<IXAPO*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The count is atomic so AddRef and Release from different threads do not lose updates. It
    // starts at 1 for the creator.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --references;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE GetRegistrationProperties(XAPO_REGISTRATION_PROPERTIES** properties) override
    {
        if (!properties)
            return E_POINTER;
        // Allocated with the COM task allocator, for the caller to free.
        auto* copy = static_cast<XAPO_REGISTRATION_PROPERTIES*>(CoTaskMemAlloc(sizeof(XAPO_REGISTRATION_PROPERTIES)));
        if (!copy)
            return E_OUTOFMEMORY;
        *copy = {};
        copy->clsid = CLSID_LimiterXapo;
        wcscpy(copy->FriendlyName, L"Zindrel peak limiter");
        copy->MajorVersion = 1;
        // These flags declare in-place processing with matching formats, and the counts fix
        // exactly one input and one output buffer.
        copy->Flags = XAPO_FLAG_CHANNELS_MUST_MATCH | XAPO_FLAG_FRAMERATE_MUST_MATCH |
                      XAPO_FLAG_BITSPERSAMPLE_MUST_MATCH | XAPO_FLAG_BUFFERCOUNT_MUST_MATCH |
                      XAPO_FLAG_INPLACE_SUPPORTED;
        copy->MinInputBufferCount = copy->MaxInputBufferCount = 1;
        copy->MinOutputBufferCount = copy->MaxOutputBufferCount = 1;
        *properties = copy;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IsInputFormatSupported(const WAVEFORMATEX* output, const WAVEFORMATEX* input,
                                                     WAVEFORMATEX** supported) override
    {
        return Supported(output, input, supported);
    }
    HRESULT STDMETHODCALLTYPE IsOutputFormatSupported(const WAVEFORMATEX* input, const WAVEFORMATEX* output,
                                                      WAVEFORMATEX** supported) override
    {
        return Supported(input, output, supported);
    }
    HRESULT STDMETHODCALLTYPE Initialize(const void*, UINT32) override { return S_OK; }
    // Rebuilds the limiter with the locked channel count and rate, which drops its gain state.
    void STDMETHODCALLTYPE Reset() override { limiter = PeakLimiter(channels, sampleRate); }
    HRESULT STDMETHODCALLTYPE LockForProcess(UINT32 inputCount, const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* inputs,
                                             UINT32 outputCount,
                                             const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* outputs) override
    {
        // A null suggestion pointer means no format is allocated, so only the accept/reject answer
        // is used.
        if (inputCount != 1 || outputCount != 1 || !inputs || !outputs ||
            Supported(outputs[0].pFormat, inputs[0].pFormat, nullptr) != S_OK)
            return E_INVALIDARG;
        channels = inputs[0].pFormat->nChannels;
        sampleRate = static_cast<int>(inputs[0].pFormat->nSamplesPerSec);
        limiter = PeakLimiter(channels, sampleRate);
        return S_OK;
    }
    void STDMETHODCALLTYPE UnlockForProcess() override {}
    void STDMETHODCALLTYPE Process(UINT32 inputCount, const XAPO_PROCESS_BUFFER_PARAMETERS* inputs, UINT32 outputCount,
                                   XAPO_PROCESS_BUFFER_PARAMETERS* outputs, WINBOOL enabled) override
    {
        if (inputCount != 1 || outputCount != 1)
            return;
        const XAPO_PROCESS_BUFFER_PARAMETERS& in = inputs[0];
        XAPO_PROCESS_BUFFER_PARAMETERS& out = outputs[0];
        float* samples = static_cast<float*>(out.pBuffer);
        // The byte count is frames x channels x 4: 480 stereo frames give 3840 bytes.
        const size_t bytes = static_cast<size_t>(in.ValidFrameCount) * static_cast<size_t>(channels) * sizeof(float);
        // A silent buffer's samples are left undefined: the limiter hears zeros, and its gain goes
        // on returning to unity through the silence.
        if (in.BufferFlags == XAPO_BUFFER_SILENT)
            std::memset(samples, 0, bytes);
        else if (in.pBuffer != out.pBuffer)
            std::memcpy(samples, in.pBuffer, bytes);
        // When disabled, samples pass through unchanged, apart from the zeroing of silent buffers.
        if (enabled)
            limiter.Process(samples, in.ValidFrameCount);
        // The flags are copied, so a silent input stays marked silent downstream.
        out.BufferFlags = in.BufferFlags;
        out.ValidFrameCount = in.ValidFrameCount;
    }
    // Each output frame takes exactly one input frame.
    UINT32 STDMETHODCALLTYPE CalcInputFrames(UINT32 outputFrames) override { return outputFrames; }
    UINT32 STDMETHODCALLTYPE CalcOutputFrames(UINT32 inputFrames) override { return inputFrames; }

private:
    // The destructor is private, so only Release can delete the object.
    ~LimiterXapo() = default;

    const IID xapoInterface;
    std::atomic<ULONG> references{1};
    int channels = 2;
    int sampleRate = 48000;
    // Built from channels and sampleRate, which must stay declared before it to be initialized
    // first.
    PeakLimiter limiter{channels, sampleRate};
};

} // namespace

// The caller receives the first reference and gives it up with Release.
IUnknown* CreateLimiterXapo(const IID& xapoInterface)
{
    return new LimiterXapo(xapoInterface);
}

} // namespace braxGame
