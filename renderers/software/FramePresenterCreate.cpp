// Chooses the frame presenter of this build.
#include "renderers/software/FramePresenter.h"
#ifdef _WIN32
#include "renderers/software/FramePresenter_d2d.h"
#endif

namespace braxGame {

namespace {

// Builds without a desktop draw into the frame buffer only.
class FramePresenter_null : public FramePresenter {
public:
    void Present(const uint32_t*, int, int, int) override {}
};

} // namespace

FramePresenter* CreateFramePresenter(Window* window)
{
#ifdef _WIN32
    return CreateFramePresenter_d2d(window);
#else
    (void)window;
    return new FramePresenter_null();
#endif
}

} // namespace braxGame
