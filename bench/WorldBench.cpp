// World benchmark: what a frame of the first level's world costs as a level script adds actors,
// and what the scripts' instruction budget costs the scripts.
//
// Actors: the first level from the lower hall's corner (the longest sightline), played by the
// in-game task on the portable window and drawn into a recording device (which draws nothing, so
// the figure is the world's update and the draw calls' preparation), after a trigger script
// spawned N soldiers over the hall's floor, where they see the player and fight. Per N: mean and
// 99th-percentile ms of a frame (input, update, draw) over the measured frames after the warm-up,
// the actors still alive, and the ratio to the first row's N: cost that grows linearly with the
// actors keeps the ratio near the ratio of the actor counts.
//
// Scripts: each script run as the game runs its trigger (Trigger::RunScript: the budget, its
// count hook and the watch), and as a bare call of run_script through lua_pcall without a hook;
// mean microseconds of processor time a run (best of five rounds) and the budget's share. The scripts: the first level's every-update watch over 50
// living actors, the elder's dialogue event script (without its spawn and message), and a tight
// loop of 8 million instructions (near the budget's whole size: the hook's worst case).
//
// Run (native build): build/native/bench/world_bench [--actors 0,500,1000,2000] [--frames N]
//                                                      [--warmup N] [--data DIR] [--scripts-only]
// DIR holds the Media folder (default: the build folder, where the build writes it).

#include "bench/FirstLevel.h"
#include "engine/Application.h"
#include "engine/Helpers.h"
#include "game/world/ActorManager.h"
#include "game/world/Scene.h"
#include "game/world/ScriptManager.h"
#include "game/world/ScriptBudget.h"
#include "game/world/ScriptWorld.h"
#include "game/world/Trigger.h"
#include "tests/support/RecordingGraphics.h"

extern "C" {
#include <lua.h>
}

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <time.h>
#include <vector>

using namespace braxGame;

namespace {

struct Options {
    std::vector<int> actors = {0, 500, 1000, 2000};
    int frames = 120;
    int warmup = 30;
    std::string data = ZINDREL_BENCH_DATA_DIR;
    bool scriptsOnly = false;
};

double _Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// count soldiers over the lower hall's floor (x 3 to 31, z 19 to 23), row after row half a unit
// apart, as a level script would place a crowd.
std::string _SpawnScript(int count)
{
    return "local soldier = GetActorTypeFromName('soldier') for i = 0, " + std::to_string(count - 1) +
           " do SpawnActor(soldier, 3 + (i % 56) * 0.5, 0, 19 + (i // 56 % 9) * 0.5, '') end";
}

// Runs a script once as a trigger of the running level would.
void _RunScript(const std::string& script)
{
    Trigger trigger;
    trigger.CreateLuaState("bench", script, TRIGGER_NAMED_EVENT, 0, braxVector(0, 0, 0, 1), 1);
    trigger.RunScript(-1);
    ScriptBudget::Close(trigger.luaState);
}

void _BenchActors(const Options& options)
{
    ScratchFolder folder(options.data, 640, 480);
    if (!folder.Ready())
        std::exit(1);
    BenchGame game([](Window*) { return new RecordingGraphics(640, 480); });
    std::printf("%8s %10s %10s %8s %8s\n", "actors", "mean ms", "p99 ms", "alive", "ratio");
    double first = 0;
    for (int count : options.actors) {
        LevelRun run(game.App(), benchViews[1]);
        if (count > 0)
            _RunScript(_SpawnScript(count));
        for (int i = 0; i < options.warmup; ++i)
            run.Frame();
        std::vector<double> seconds;
        for (int i = 0; i < options.frames; ++i) {
            const auto start = std::chrono::steady_clock::now();
            run.Frame();
            seconds.push_back(_Seconds(start));
        }
        double sum = 0;
        for (double s : seconds)
            sum += s;
        const double mean = sum / static_cast<double>(seconds.size());
        std::sort(seconds.begin(), seconds.end());
        const double p99 = seconds[static_cast<size_t>(std::ceil(0.99 * static_cast<double>(seconds.size()))) - 1];
        if (first == 0)
            first = mean;
        std::printf("%8d %10.3f %10.3f %8d %8.2f\n", count, mean * 1000, p99 * 1000, run.LiveActors(), mean / first);
        std::fflush(stdout);
    }
    // A spawn script that failed would measure an empty hall.
    if (folder.Log().find("Error") != std::string::npos) {
        std::fprintf(stderr, "the game logged errors:\n%s", folder.Log().c_str());
        std::exit(1);
    }
}

// Seconds of processor time this thread has used: a shared machine's other work does not count.
double _ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Processor seconds of one run, averaged over the runs: as the game runs the trigger (budget,
// watch and all), or a bare call of its run_script with no hook.
double _TimeRuns(Trigger& trigger, bool hooked, int runs)
{
    lua_State* state = trigger.luaState;
    const double start = _ThreadSeconds();
    for (int i = 0; i < runs; ++i) {
        if (hooked) {
            trigger.RunScript(-1);
            continue;
        }
        lua_sethook(state, nullptr, 0, 0);
        lua_getglobal(state, "run_script");
        if (lua_pcall(state, 0, 0, 0) != LUA_OK) {
            std::fprintf(stderr, "script failed: %s\n", lua_tostring(state, -1));
            std::exit(1);
        }
    }
    const double seconds = (_ThreadSeconds() - start) / runs;
    if (trigger.broken) {
        std::fprintf(stderr, "script failed (see Log.txt)\n");
        std::exit(1);
    }
    return seconds;
}

void _BenchScripts()
{
    // The watch and the start script reach a level of 50 actors through the script world.
    ActorManager actors(nullptr);
    Actor type;
    type.team = 1;
    type.health = 40;
    for (int i = 0; i < 50; ++i)
        actors.SpawnPlayer(type, nullptr);
    ScriptManager manager;
    ScriptWorld saved = scriptWorld;
    scriptWorld.actorManager = &actors;
    scriptWorld.scriptManager = &manager;
    const struct { const char* name; const char* script; int runs; } scripts[] = {
        {"watch over 50 actors",
         "if GetGlobalValue('millCleared') ~= '0' then return end local player = PlayerActorId "
         "for i = 0, GetNumActors() - 1 do "
         "if i ~= player and GetActorTeam(i) == 1 and GetActorHealth(i) > 0 then end end",
         5000},
        {"dialogue event script",
         "local x, y, z = GetActorPosition(0) local shotgun = GetPropTypeFromName('a shotgun') "
         "DialogChangeEmotion(1) SetGlobalValue('metElder', '1')",
         50000},
        {"loop of 8M instructions", "local x = 0 for i = 1, 4000000 do x = x + i end", 2},
    };
    std::printf("\n%-28s %14s %14s %8s\n", "script", "no hook us", "hook us", "cost");
    for (const auto& s : scripts) {
        Trigger trigger;
        trigger.CreateLuaState("bench", s.script, TRIGGER_EVERY_UPDATE, 0, braxVector(0, 0, 0, 1), 1);
        // Best of five rounds, the two kinds taking turns so that both meet the same moments.
        double plain = 1e30, hooked = 1e30;
        for (int round = 0; round < 5; ++round) {
            plain = std::min(plain, _TimeRuns(trigger, false, s.runs));
            hooked = std::min(hooked, _TimeRuns(trigger, true, s.runs));
        }
        std::printf("%-28s %14.3f %14.3f %7.1f%%\n", s.name, plain * 1e6, hooked * 1e6,
                    (hooked / plain - 1) * 100);
        ScriptBudget::Close(trigger.luaState);
    }
    scriptWorld = saved;
}

std::vector<int> _Numbers(const std::string& text)
{
    std::vector<int> numbers;
    for (const std::string& part : SplitString(text, ','))
        numbers.push_back(std::atoi(part.c_str()));
    return numbers;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--actors" && hasValue)
            options.actors = _Numbers(argv[++i]);
        else if (arg == "--frames" && hasValue)
            options.frames = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--warmup" && hasValue)
            options.warmup = std::max(0, std::atoi(argv[++i]));
        else if (arg == "--data" && hasValue)
            options.data = argv[++i];
        else if (arg == "--scripts-only")
            options.scriptsOnly = true;
        else {
            std::fprintf(stderr, "usage: %s [--actors N,N,...] [--frames N] [--warmup N] [--data DIR] [--scripts-only]\n",
                         argv[0]);
            return 2;
        }
    }
    if (!options.scriptsOnly)
        _BenchActors(options);
    _BenchScripts();
    return 0;
}
