// Checks the recorded game frame that the rasterizer benchmark draws: on each device, the frame
// recorded and drawn again must be the very picture the game draws live (same level, view,
// warm-up and seed). Exit status 1 when a picture differs or a device is missing.

#include "bench/BenchDevices.h"
#include "bench/FirstLevel.h"
#include "bench/FrameRecording.h"
#include "engine/Window_null.h"
#include "engine/graphics/Graphics.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace braxGame;

namespace {

const int Width = 640, Height = 480, Warmup = 60;
const BenchView& view = benchViews[2];

using MakeDevice = std::function<Graphics*(Window*)>;

bool _Check(const char* name, const MakeDevice& make)
{
    std::vector<uint32_t> live, replayed;
    int capabilities = 0;
    {
        ScratchFolder folder(ZINDREL_BENCH_DATA_DIR, Width, Height);
        if (!folder.Ready())
            return false;
        BenchGame game(make);
        if (!game.Device())
            return false;
        capabilities = game.Device()->GetCapabilities();
        LevelRun run(game.App(), view);
        for (int i = 0; i < Warmup; ++i)
            run.Frame();
        run.Frame();
        ReadPicture(game.Device(), live);
    }
    const FrameRecording frame = RecordLevelFrame(ZINDREL_BENCH_DATA_DIR, Width, Height, capabilities, view, Warmup);
    Window_null window(Width, Height, false, 0);
    std::unique_ptr<Graphics> device(make(&window));
    if (!device)
        return false;
    {
        FrameReplay replay(frame, device.get());
        replay.Draw();
    }
    ReadPicture(device.get(), replayed);
    size_t differ = live.size() == replayed.size() ? 0 : live.size();
    for (size_t i = 0; i < live.size() && i < replayed.size(); ++i)
        differ += live[i] != replayed[i];
    std::printf("%s: %d draws recorded, %zu of %zu pixels differ from the live frame\n", name, frame.Draws(), differ,
                live.size());
    return frame.Draws() > 0 && !live.empty() && differ == 0;
}

} // namespace

int main()
{
    const bool software = _Check("software", [](Window* window) { return CreateSoftwareDevice(window, 4); });
    const bool opengl = _Check("opengl", [](Window* window) { return CreateOpenGLDevice(window); });
    return software && opengl ? 0 : 1;
}
