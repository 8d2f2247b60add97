#pragma once
#include "renderers/software/FramePresenter.h"

namespace braxGame {

// Shows frames through Direct2D: the frame is copied into a bitmap that is drawn over a window
// render target. Windows build only.
FramePresenter* CreateFramePresenter_d2d(Window* window);

} // namespace braxGame
