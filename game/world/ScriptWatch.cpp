#include "game/world/ScriptWatch.h"
#include "engine/Log.h"

#include <cstdio>

namespace braxGame {

ScriptWatch::ScriptWatch(std::chrono::milliseconds patience) : patience(patience), thread([this] { _Watch(); })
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
    started = std::chrono::steady_clock::now();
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

void ScriptWatch::_Watch()
{
    std::unique_lock<std::mutex> lock(mutex);
    while (!quit) {
        // Looking four times a patience names a run at most a quarter late.
        wake.wait_for(lock, std::max(patience / 4, std::chrono::milliseconds(1)));
        std::string report;
        _Check(report);
        if (report.empty())
            continue;
        lock.unlock();
        Log(report);
        lock.lock();
    }
}

void ScriptWatch::_Check(std::string& report)
{
    if (!trigger || reported || std::chrono::steady_clock::now() - started < patience)
        return;
    reported = true;
    overtime->store(true, std::memory_order_relaxed);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", std::chrono::duration<double>(patience).count());
    report = "script of trigger \"" + *trigger + "\" is still running after " + seconds + " seconds";
}

} // namespace braxGame
