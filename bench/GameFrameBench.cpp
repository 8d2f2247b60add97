// Game-frame benchmark: the first level of the sample campaign at 1280x720, played by the in-game
// task on the portable window, drawn by the software device (no presenter) with 1, 2, 4 and 8
// pipelines and by the OpenGL device on Mesa's llvmpipe (an OSMesa context, LP_NUM_THREADS =
// pipelines), from three fixed views:
//   entry point        the player as the level starts him, in the cellar
//   longest sightline  the lower hall corner to corner, about 30 units deep
//   soldiers' hall     the upper hall from its door, two soldiers, the player firing: bullets,
//                      shells, impacts, blood and smoke
// Each view starts the level afresh (same seed, same fixed frame time), so every device draws
// the same frames. The world runs between frames (input, update: not timed); a timed frame is
// Clear, the task's Draw and Present, which on the software device hands the finished frame to
// its presenter and on the OpenGL device waits for llvmpipe (glFinish).
// Every device runs in a child process of its own: llvmpipe reads LP_NUM_THREADS once per
// process. Columns: mean and 99th-percentile frame time in ms, and the ratio OpenGL / software
// of the means (above 1: the software renderer is faster). The OpenGL device asks for the
// driver's highest anisotropic filtering on mipmapped textures (16x on llvmpipe), which costs
// llvmpipe most of its frame here: MESA_EXTENSION_OVERRIDE=-GL_EXT_texture_filter_anisotropic
// shows the frame without it.
//
// Run (native build): tools/bench.sh frame, or
//   build/native/bench/game_frame_bench [--threads 1,2,4,8] [--frames N] [--warmup N]
//                                       [--views 0,1,2] [--data DIR] [--pictures OUTDIR]
// DIR holds the Media folder (default: the build folder, where the build writes it); with
// --pictures every device's last frame of each view is written to OUTDIR as a PPM file.

#include "bench/BenchDevices.h"
#include "bench/FirstLevel.h"
#include "engine/graphics/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

using namespace braxGame;

namespace {

const int Width = 1280, Height = 720;

enum Renderer { SOFTWARE = 0, OPENGL = 1 };
const char* const rendererNames[] = {"software", "opengl"};

struct Options {
    std::vector<int> threads = {1, 2, 4, 8};
    std::vector<int> views = {0, 1, 2};
    int frames = 300;
    int warmup = 60;
    std::string data = ZINDREL_BENCH_DATA_DIR;
    std::string pictures; // folder for each device's last frame of each view; empty: none
};

// Threads of this process whose name starts with prefix (all for an empty one).
int _ThreadCount(const std::string& prefix)
{
    int count = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return 0;
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        std::getline(comm, name);
        count += name.compare(0, prefix.size(), prefix) == 0;
    }
    closedir(tasks);
    return count;
}

void _WritePicture(Graphics* device, const std::string& path)
{
    std::vector<uint32_t> pixels;
    if (!ReadPicture(device, pixels))
        return;
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << device->GetWidth() << " " << device->GetHeight() << "\n255\n";
    for (uint32_t p : pixels) {
        const char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
        out.write(rgb, 3);
    }
}

struct Timing {
    double mean = 0, p99 = 0; // seconds
};

Timing _Summarise(std::vector<double> seconds)
{
    Timing t;
    if (seconds.empty())
        return t;
    double sum = 0;
    for (double s : seconds)
        sum += s;
    t.mean = sum / static_cast<double>(seconds.size());
    std::sort(seconds.begin(), seconds.end());
    // Nearest rank: the smallest time that at least 99% of the frames do not exceed.
    const size_t rank = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(seconds.size())));
    t.p99 = seconds[std::max<size_t>(rank, 1) - 1];
    return t;
}

// The child process: one device, every view; one RESULT line per view.
int _Child(Renderer renderer, int pipelines, const Options& options)
{
    ScratchFolder folder(options.data, Width, Height);
    if (!folder.Ready())
        return 1;
    // The software device's pipelines start with it; llvmpipe names its threads and starts them
    // with the first frame.
    int deviceThreads = 0;
    BenchGame game([&](Window* window) {
        const int before = _ThreadCount("");
        Graphics* device = renderer == SOFTWARE ? CreateSoftwareDevice(window, pipelines) : CreateOpenGLDevice(window);
        deviceThreads = _ThreadCount("") - before;
        return device;
    });
    if (!game.Device()) {
        std::fprintf(stderr, "%s device failed:\n%s", rendererNames[renderer], folder.Log().c_str());
        return 1;
    }
    for (int v : options.views) {
        LevelRun run(game.App(), benchViews[v]);
        for (int i = 0; i < options.warmup; ++i)
            run.Frame();
        std::vector<double> seconds;
        for (int i = 0; i < options.frames; ++i) {
            run.Update();
            seconds.push_back(run.Draw());
        }
        const Timing t = _Summarise(seconds);
        if (renderer == OPENGL)
            deviceThreads = _ThreadCount("llvmpipe-");
        if (!options.pictures.empty())
            _WritePicture(game.Device(), options.pictures + "/" + std::to_string(v) + "-" + rendererNames[renderer] +
                                             "-" + std::to_string(pipelines) + ".ppm");
        std::printf("RESULT %d %d %d %.9f %.9f %d %d %d\n", renderer, pipelines, v, t.mean, t.p99, run.LiveParticles(),
                    run.LiveActors(), deviceThreads);
        std::fflush(stdout);
    }
    if (folder.Log().find("Error") != std::string::npos) {
        std::fprintf(stderr, "%s: the game logged errors:\n%s", rendererNames[renderer], folder.Log().c_str());
        return 1;
    }
    return 0;
}

std::vector<int> _Numbers(const std::string& text)
{
    std::vector<int> numbers;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        numbers.push_back(std::atoi(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start).c_str()));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return numbers;
}

std::string _Joined(const std::vector<int>& numbers)
{
    std::string text;
    for (size_t i = 0; i < numbers.size(); ++i)
        text += (i ? "," : "") + std::to_string(numbers[i]);
    return text;
}

struct Cell {
    Timing timing;
    int particles = 0, actors = 0; // alive after the last frame
    int threads = 0;               // threads the device added to the process
    bool found = false;
};

using CellKey = std::tuple<int, int, int>; // renderer, pipelines, view

// Runs one child per device and collects its lines; false when a child failed.
bool _RunChild(const char* self, Renderer renderer, int pipelines, const Options& options, std::map<CellKey, Cell>& cells)
{
    std::string command = "'" + std::string(self) + "' --child " + rendererNames[renderer] + " " +
                          std::to_string(pipelines) + " --frames " + std::to_string(options.frames) + " --warmup " +
                          std::to_string(options.warmup) + " --views " + _Joined(options.views) + " --data '" +
                          options.data + "'";
    if (!options.pictures.empty())
        command += " --pictures '" + options.pictures + "'";
    if (renderer == OPENGL)
        command = "LP_NUM_THREADS=" + std::to_string(pipelines) + " " + command;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        int r, p, v, particles, actors, threads;
        double mean, p99;
        if (std::sscanf(line, "RESULT %d %d %d %lf %lf %d %d %d", &r, &p, &v, &mean, &p99, &particles, &actors,
                        &threads) == 8) {
            Cell& cell = cells[CellKey(r, p, v)];
            cell.timing.mean = mean;
            cell.timing.p99 = p99;
            cell.particles = particles;
            cell.actors = actors;
            cell.threads = threads;
            cell.found = true;
        }
    }
    return pclose(pipe) == 0;
}

bool _Usage(const char* program)
{
    std::fprintf(stderr,
                 "usage: %s [--threads 1,2,4,8] [--frames N] [--warmup N] [--views 0,1,2] [--data DIR]\n"
                 "          [--pictures OUTDIR]\n"
                 "views: 0 entry point, 1 longest sightline, 2 soldiers' hall\n",
                 program);
    return false;
}

bool _ReadOptions(int argc, char** argv, Options& options, int& childRenderer, int& childPipelines)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool more = i + 1 < argc;
        if (arg == "--child" && i + 2 < argc) {
            childRenderer = std::string(argv[i + 1]) == rendererNames[OPENGL] ? OPENGL : SOFTWARE;
            childPipelines = std::atoi(argv[i + 2]);
            i += 2;
        } else if (arg == "--threads" && more) {
            options.threads = _Numbers(argv[++i]);
        } else if (arg == "--views" && more) {
            options.views = _Numbers(argv[++i]);
        } else if (arg == "--frames" && more) {
            options.frames = std::atoi(argv[++i]);
        } else if (arg == "--warmup" && more) {
            options.warmup = std::atoi(argv[++i]);
        } else if (arg == "--data" && more) {
            options.data = argv[++i];
        } else if (arg == "--pictures" && more) {
            options.pictures = argv[++i];
        } else {
            return _Usage(argv[0]);
        }
    }
    for (int t : options.threads)
        if (t < 1 || t > 8)
            return _Usage(argv[0]);
    for (int v : options.views)
        if (v < 0 || v >= BenchViewCount)
            return _Usage(argv[0]);
    return options.frames >= 1 && options.warmup >= 0 ? true : _Usage(argv[0]);
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    int childRenderer = -1, childPipelines = 0;
    if (!_ReadOptions(argc, argv, options, childRenderer, childPipelines))
        return 2;
    if (childRenderer >= 0)
        return _Child(static_cast<Renderer>(childRenderer), childPipelines, options);

    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        std::snprintf(self, sizeof self, "%s", argv[0]);
    std::printf("First level at %dx%d, %d frames per view after %d of warm-up; times in ms\n", Width, Height,
                options.frames, options.warmup);
    std::fflush(stdout);

    std::map<CellKey, Cell> cells;
    bool ok = true;
    for (int pipelines : options.threads)
        for (Renderer renderer : {SOFTWARE, OPENGL})
            ok = _RunChild(self, renderer, pipelines, options, cells) && ok;

    std::printf("\n%-18s %3s | %8s %8s %7s | %8s %8s %7s | %6s | %s\n", "view", "thr", "sw mean", "sw p99", "sw thr",
                "gl mean", "gl p99", "gl thr", "ratio", "live actors, particles");
    std::printf("%s\n", std::string(104, '-').c_str());
    for (int v : options.views)
        for (int pipelines : options.threads) {
            const Cell& sw = cells[CellKey(SOFTWARE, pipelines, v)];
            const Cell& gl = cells[CellKey(OPENGL, pipelines, v)];
            const double ratio = sw.found && gl.found && sw.timing.mean > 0 ? gl.timing.mean / sw.timing.mean : 0;
            std::printf("%-18s %3d | %8.3f %8.3f %7d | %8.3f %8.3f %7d | %6.2f | %d, %d\n", benchViews[v].name, pipelines,
                        sw.timing.mean * 1e3, sw.timing.p99 * 1e3, sw.threads, gl.timing.mean * 1e3,
                        gl.timing.p99 * 1e3, gl.threads, ratio, sw.actors, sw.particles);
        }
    if (!ok)
        std::fprintf(stderr, "a device failed (see above)\n");
    return ok ? 0 : 1;
}
