#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace braxGame {

// Watches the script run in progress from a thread of its own. A run still going after the patience
// is named in the log while it runs (a library function such as a pattern search can hold the main
// thread far longer than the instruction budget notices) and its overtime flag is raised, so the run
// can be stopped as soon as it gives control back to the budget.
class ScriptWatch {
public:
    explicit ScriptWatch(std::chrono::milliseconds patience);
    ~ScriptWatch();
    ScriptWatch(const ScriptWatch&) = delete;
    ScriptWatch& operator=(const ScriptWatch&) = delete;

    // A run of the named trigger begins; both must outlive its End.
    void Begin(const std::string& trigger, std::atomic<bool>& overtime);
    void End();
    void SetPatience(std::chrono::milliseconds patience);

private:
    void _Watch();
    // Reports the run when it has gone on past the patience; called with the mutex held.
    void _Check(std::string& report);

    std::mutex mutex;
    std::condition_variable wake;
    bool quit = false;
    std::chrono::milliseconds patience;
    const std::string* trigger = nullptr; // null between runs
    std::atomic<bool>* overtime = nullptr;
    bool reported = false;
    std::chrono::steady_clock::time_point started;
    std::thread thread;
};

} // namespace braxGame
