/*
 * Shows software frames through Direct2D by copying the frame's pixels into a bitmap the size of
 * the window's client area and drawing that bitmap over an HWND render target. ComRef holds the
 * factory, target and bitmap and releases each one's single reference on reset or destruction. The
 * target and bitmap are made in the constructor, and again at the start of Present whenever they
 * are missing, so frames are skipped until creation succeeds. A run of creation failures logs only
 * its first message.
 */
#include "renderers/software/FramePresenter_d2d.h"
#include "engine/Log.h"
#include "engine/Window_w32.h"

#include <d2d1.h>

#include <algorithm>

namespace braxGame {

namespace {

// Owns one COM reference.
template <class T> class ComRef {
public:
    ComRef() = default;
    // Copies are deleted so that two owners never Release the same reference.
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef() { Reset(); }
    void Reset()
    {
        if (object)
            object->Release();
        object = nullptr;
    }
    T* Get() const { return object; }
    T* operator->() const { return object; }
    // Releases any held object first, so handing the result to a creation call that writes an
    // interface pointer does not leak the previous reference.
    T** Out()
    {
        Reset();
        return &object;
    }
    explicit operator bool() const { return object != nullptr; }

private:
    T* object = nullptr;
};

class FramePresenter_d2d : public FramePresenter {
public:
    explicit FramePresenter_d2d(Window* window);
    void Present(const uint32_t* frame, int width, int height, int pitch) override;

private:
    bool _CreateTarget();
    void _ReportOnce(const char* message);

    HWND handle = nullptr;
    bool vsync = false;
    ComRef<ID2D1Factory> factory;
    ComRef<ID2D1HwndRenderTarget> target;
    ComRef<ID2D1Bitmap> bitmap;
    UINT32 bitmapWidth = 0, bitmapHeight = 0;
    bool failureReported = false;
};

FramePresenter_d2d::FramePresenter_d2d(Window* window)
{
    // Only a Win32 window yields a handle. With any other window the handle stays null, and target
    // creation fails on every Present.
    if (auto* w32 = dynamic_cast<Window_w32*>(window))
        handle = w32->GetHandle();
    vsync = window && window->IsVSync();
    _CreateTarget();
}

// Logs a creation failure the first time only: the presenter tries again every frame.
void FramePresenter_d2d::_ReportOnce(const char* message)
{
    if (!failureReported)
        Log(message);
    failureReported = true;
}

bool FramePresenter_d2d::_CreateTarget()
{
    // The factory is made once and kept across target recreations. Only the target and bitmap are
    // remade after a loss.
    if (!factory &&
        FAILED(D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory), nullptr,
                                 reinterpret_cast<void**>(factory.Out())))) {
        factory.Reset();
        _ReportOnce("Window::Resize() : (Direct 2D Error) Failed to Create Direct2D Factory!");
        return false;
    }
    RECT client = {};
    // A client area of zero width or height, for example while minimized, counts as a failure and
    // is retried on the next Present.
    if (!handle || !GetClientRect(handle, &client) || client.right <= 0 || client.bottom <= 0) {
        _ReportOnce("Window::Resize() : (Direct 2D Error) Failed to Create Direct2D Render Target!");
        return false;
    }
    const D2D1_SIZE_U size = D2D1::SizeU(static_cast<UINT32>(client.right), static_cast<UINT32>(client.bottom));
    // With vsync, presenting waits for the display refresh. IMMEDIATELY presents without waiting.
    const D2D1_PRESENT_OPTIONS options = vsync ? D2D1_PRESENT_OPTIONS_NONE : D2D1_PRESENT_OPTIONS_IMMEDIATELY;
    if (FAILED(factory->CreateHwndRenderTarget(D2D1::RenderTargetProperties(),
                                               D2D1::HwndRenderTargetProperties(handle, size, options),
                                               target.Out()))) {
        target.Reset();
        _ReportOnce("Window::Resize() : (Direct 2D Error) Failed to Create Direct2D Render Target!");
        return false;
    }
    // Byte order B, G, R, A matches 0xAARRGGBB words in little-endian memory, and the alpha byte
    // is ignored.
    const D2D1_BITMAP_PROPERTIES properties =
        D2D1::BitmapProperties(D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_IGNORE), 96.0f, 96.0f);
    // The bitmap keeps the client size it was created with. Present clips each copy to that size
    // rather than recreating the bitmap.
    if (FAILED(target->CreateBitmap(size, nullptr, 0, properties, bitmap.Out()))) {
        bitmap.Reset();
        // The target is dropped too, so the next Present remakes the target and the bitmap
        // together.
        target.Reset();
        _ReportOnce("Window::Resize() : (Direct 2D Error) Failed to Create Direct2D Bitmap!");
        return false;
    }
    bitmapWidth = size.width;
    bitmapHeight = size.height;
    // Success rearms the log, so the next run of failures reports again.
    failureReported = false;
    return true;
}

void FramePresenter_d2d::Present(const uint32_t* frame, int width, int height, int pitch)
{
    if (!target && !_CreateTarget())
        return;

    // Only what the frame, the bitmap and the window's client area all cover is copied.
    RECT client = {};
    GetClientRect(handle, &client);
    // For example, a frame of 800x600, a bitmap of 1024x768 and a client area of 640x480 give a
    // copy of 640x480. Negative client sizes clamp to 0, which skips the copy.
    const UINT32 copyWidth = static_cast<UINT32>(
        std::max(0L, std::min({static_cast<LONG>(width), static_cast<LONG>(bitmapWidth), client.right})));
    const UINT32 copyHeight = static_cast<UINT32>(
        std::max(0L, std::min({static_cast<LONG>(height), static_cast<LONG>(bitmapHeight), client.bottom})));
    if (copyWidth > 0 && copyHeight > 0 && frame) {
        const D2D1_RECT_U area = D2D1::RectU(0, 0, copyWidth, copyHeight);
        // pitch counts pixels, so times 4 gives the bytes per source row. The copy starts at the
        // frame's first pixel.
        bitmap->CopyFromMemory(&area, frame, static_cast<UINT32>(pitch) * 4);
    }

    target->BeginDraw();
    // A null destination draws the bitmap at its own size from the top-left corner.
    target->DrawBitmap(bitmap.Get(), nullptr, 1.0f, D2D1_BITMAP_INTERPOLATION_MODE_LINEAR, nullptr);
    // Failures of EndDraw other than a lost target are ignored, and the target is kept.
    if (target->EndDraw() == static_cast<HRESULT>(D2DERR_RECREATE_TARGET)) {
        // The device behind the target is gone: make a new target on the next frame.
        Log("Graphics_pgl::Present() : (Direct 2D Warning) Render Target lost, recreating it!");
        bitmap.Reset();
        target.Reset();
    }
}

} // namespace

FramePresenter* CreateFramePresenter_d2d(Window* window)
{
    return new FramePresenter_d2d(window);
}

} // namespace braxGame
