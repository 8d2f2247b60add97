#include "game/world/ScriptWatch.h"
#include "engine/EndProcess.h"
#include "engine/Log.h"

#include <algorithm>
#include <cstdio>

namespace braxGame {

namespace {

std::string _StillRunning(const std::string& trigger, std::chrono::milliseconds held)
{
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", std::chrono::duration<double>(held).count());
    return "script of trigger \"" + trigger + "\" is still running after " + seconds + " seconds";
}

} // namespace

ScriptWatch::ScriptWatch(std::chrono::milliseconds patience, std::chrono::milliseconds grace)
    : patience(patience), grace(grace), thread([this] { _Watch(); })
{
}

ScriptWatch::~ScriptWatch()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        quit = true;
    }
    wake.notify_one();
    thread.join();
}

// Runs start and end every frame: they only take the mutex, which the watch holds for moments, and
// never wake its thread (a wake is a round trip to the Wine server).
void ScriptWatch::Begin(const std::string& name, std::atomic<bool>& flag)
{
    std::lock_guard<std::mutex> lock(mutex);
    trigger = &name;
    overtime = &flag;
    reported = false;
    held = {};
    lastLook = std::chrono::steady_clock::now();
}

void ScriptWatch::End()
{
    std::lock_guard<std::mutex> lock(mutex);
    trigger = nullptr;
    overtime = nullptr;
}

void ScriptWatch::SetPatience(std::chrono::milliseconds value)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        patience = value;
    }
    wake.notify_one(); // it may be waiting out a longer patience
}

void ScriptWatch::SetGrace(std::chrono::milliseconds value)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        grace = value;
    }
    wake.notify_one();
}

void ScriptWatch::_Watch()
{
    std::unique_lock<std::mutex> lock(mutex);
    while (!quit) {
        wake.wait_for(lock, _Interval());
        std::string report;
        const bool end = _Check(report);
        if (report.empty())
            continue;
        lock.unlock();
        Log(report);
        if (end)
            EndProcess(EXIT_CODE);
        lock.lock();
    }
}

std::chrono::milliseconds ScriptWatch::_Interval() const
{
    return std::max(std::min(patience, grace) / 4, std::chrono::milliseconds(1));
}

bool ScriptWatch::_Check(std::string& report)
{
    if (!trigger)
        return false;
    // A longer time since the last look is a pause of the whole process, the watch's thread with
    // it: the run did not hold the game then.
    const auto now = std::chrono::steady_clock::now();
    held += std::min<std::chrono::steady_clock::duration>(now - lastLook, _Interval());
    lastLook = now;
    if (!reported && held >= patience) {
        reported = true;
        overtime->store(true, std::memory_order_relaxed);
        report = _StillRunning(*trigger, patience);
        return false;
    }
    if (reported && held >= patience + grace) {
        report = _StillRunning(*trigger, patience + grace) + ": the game ends";
        return true;
    }
    return false;
}

} // namespace braxGame
