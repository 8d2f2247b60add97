#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace braxGame {

// Watches the script run in progress, or a script state's close, from a thread of its own. A run
// still going after the patience is named in the log while it runs (a library function such as a
// pattern search can hold the main thread far longer than the instruction budget notices) and its
// overtime flag is raised, so the run can be stopped as soon as it gives control back to the
// budget. What is still going a grace later never gives control back (a library call that doesn't
// end, or a finalizer, which Lua runs with no count): the watch names it once more, saying that the
// game ends, and ends the process with EXIT_CODE. Nothing is lost by it: every file the game writes
// is replaced whole or not at all, and a frozen game is only ever killed.
// A run's time is counted look by look, each look counting no more than the time between looks: a
// pause of the whole process (a debugger, a suspended machine) is not charged to the run it caught.
class ScriptWatch {
public:
    static const int EXIT_CODE = 1;

    ScriptWatch(std::chrono::milliseconds patience, std::chrono::milliseconds grace);
    ~ScriptWatch();
    ScriptWatch(const ScriptWatch&) = delete;
    ScriptWatch& operator=(const ScriptWatch&) = delete;

    // A run (or close) of the named trigger's script begins; both must outlive its End.
    void Begin(const std::string& trigger, std::atomic<bool>& overtime);
    void End();
    void SetPatience(std::chrono::milliseconds patience);
    void SetGrace(std::chrono::milliseconds grace);

private:
    void _Watch();
    // The time between looks: a run is named at most a quarter of a patience (or grace) late.
    std::chrono::milliseconds _Interval() const;
    // Counts the run's time since the last look, then puts the line to log in report when the run
    // has gone on past the patience, or past the patience and the grace; true for the second, which
    // ends the game. Called with the mutex held.
    bool _Check(std::string& report);

    std::mutex mutex;
    std::condition_variable wake;
    bool quit = false;
    std::chrono::milliseconds patience;
    std::chrono::milliseconds grace;
    const std::string* trigger = nullptr; // null between runs
    std::atomic<bool>* overtime = nullptr;
    bool reported = false;
    std::chrono::steady_clock::time_point lastLook; // or the run's start
    std::chrono::steady_clock::duration held{};     // the run's time counted so far
    std::thread thread;
};

} // namespace braxGame
