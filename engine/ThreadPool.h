#pragma once
#include "engine/WakeSignal.h"
#include "engine/WordWait.h"

#include <atomic>
#include <functional>
#include <list>
#include <thread>
#include <vector>

// Runs queued jobs on one worker per hardware thread; Wait blocks until every job finished.
// Workers and waiters park on word waits (WakeSignal), which under Wine stay inside the process:
// the scene and collision updates hand out and wait for jobs every frame.
class ThreadPool {
public:
    ThreadPool();
    // Jobs still queued are dropped; owners Wait first.
    ~ThreadPool();

    void Enqueue(std::function<void()> job);
    void Wait();
    size_t WorkerCount() const { return workers.size(); }

    // The hardware thread count, read once per process; at least 1.
    static unsigned HardwareThreads();

private:
    void WorkerLoop();

    std::atomic<int> pending;
    std::atomic<bool> running;
    std::vector<std::thread> workers;
    std::list<std::function<void()>> jobs;
    std::atomic<int> queued{0};          // jobs in the list, read by workers without the lock
    braxGame::WakeSignal workSignal;     // a job is queued or the pool stops
    braxGame::WakeSignal idleSignal;     // pending reached 0
    braxGame::WordLock queueLock;        // guards the job list
};
