#pragma once
#include <cstdint>

namespace braxGame {

class Window;

// Shows finished software frames in the window. Direct2D on Windows; elsewhere nothing.
class FramePresenter {
public:
    virtual ~FramePresenter() {}
    // frame: height rows of pitch pixels 0xAARRGGBB, of which width are shown. Does nothing
    // while there is no target to show it on.
    virtual void Present(const uint32_t* frame, int width, int height, int pitch) = 0;
};

// The presenter of this build for the window.
FramePresenter* CreateFramePresenter(Window* window);

} // namespace braxGame
