#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

// Runs queued jobs on one worker per hardware thread; Wait blocks until every job finished.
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
    std::condition_variable workCondition;
    std::condition_variable idleCondition;
    std::mutex queueMutex;
    std::mutex idleMutex;
};
