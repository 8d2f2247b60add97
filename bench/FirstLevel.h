#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class FPSGameTask;

namespace braxGame {
class Application;
class Graphics;
class Window;
class Window_null;
} // namespace braxGame

// The first level of the sample campaign as the benchmarks play it: the program object on the
// portable window in a scratch folder, the in-game task started afresh at a fixed view, the
// world run with a fixed frame time, so that every run draws the same frames.

// A fixed view: the eye's box centre on the level's floor grid (2 units a cell: x = 2 column + 1,
// z = 2 row + 1), yaw 0 looking along +x and pi/2 along +z.
struct BenchView {
    const char* name;
    bool entry; // the pose the level starts the player in
    float x, z, pitch, yaw;
    bool fire; // the player keeps firing: the view fills with particles
};

// The entry point, the longest sightline and the soldiers' hall.
extern const BenchView benchViews[3];
const int BenchViewCount = 3;

// A working folder of its own for one program object: the game writes its log, settings and
// save there and reads the Media folder of dataDir through a link. Removed when done.
class ScratchFolder {
public:
    ScratchFolder(const std::string& dataDir, int width, int height);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // False when the folder could not be made or dataDir holds no Media folder (logged on stderr).
    bool Ready() const { return ready; }
    std::string Log() const;

private:
    std::filesystem::path path, previous;
    bool ready = false;
};

// The program object (made in the current folder: a scratch folder's), with a device of the
// caller's making in place of its own, holding the game's font.
class BenchGame {
public:
    explicit BenchGame(const std::function<braxGame::Graphics*(braxGame::Window*)>& makeDevice);
    ~BenchGame();
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;
    braxGame::Application& App() { return *app; }
    braxGame::Graphics* Device() { return device.get(); }

private:
    std::unique_ptr<braxGame::Application> app;
    std::unique_ptr<braxGame::Graphics> device;
};

// The level started afresh with the player at one view.
class LevelRun {
public:
    LevelRun(braxGame::Application& app, const BenchView& view);
    ~LevelRun();
    LevelRun(const LevelRun&) = delete;
    LevelRun& operator=(const LevelRun&) = delete;

    // The world's part of a frame: input and update (the player held at the view).
    void Update();
    // The drawn part: Clear, the task's Draw and Present; seconds it took.
    double Draw();
    void Frame()
    {
        Update();
        Draw();
    }

    int LiveParticles() const;
    int LiveActors() const; // besides the player

private:
    void _HoldPose();

    braxGame::Application& app;
    const BenchView& view;
    braxGame::Window_null* window = nullptr;
    std::unique_ptr<FPSGameTask> task;
    int frames = 0;
};
