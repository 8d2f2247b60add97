#include "engine/ThreadPool.h"

unsigned ThreadPool::HardwareThreads()
{
    static const unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? count : 1;
}

ThreadPool::ThreadPool() : pending(0), running(true)
{
    const unsigned count = HardwareThreads();
    for (unsigned i = 0; i < count; ++i)
        workers.emplace_back(&ThreadPool::WorkerLoop, this);
}

ThreadPool::~ThreadPool()
{
    {
        // Cleared under the queue lock: a worker between its check and its wait can't miss it.
        std::lock_guard<std::mutex> lock(queueMutex);
        running = false;
    }
    workCondition.notify_all();
    for (std::thread& worker : workers)
        worker.join();
}

void ThreadPool::Enqueue(std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        ++pending;
        jobs.push_back(std::move(job));
    }
    workCondition.notify_one();
}

void ThreadPool::Wait()
{
    std::unique_lock<std::mutex> lock(idleMutex);
    idleCondition.wait(lock, [this] { return pending.load() == 0; });
}

void ThreadPool::WorkerLoop()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(queueMutex);
            workCondition.wait(lock, [this] { return !jobs.empty() || !running; });
            if (!running)
                return;
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        job();
        {
            std::lock_guard<std::mutex> lock(idleMutex);
            --pending;
        }
        idleCondition.notify_all();
    }
}
