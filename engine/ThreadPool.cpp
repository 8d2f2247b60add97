/*
 * Starts one worker per hardware thread. Each worker sleeps on workSignal until a job is queued or
 * the pool stops. It then takes the front job under queueLock, runs it outside the lock and
 * decrements pending. Enqueue raises pending before queueing the job, so Wait, which sleeps on
 * idleSignal until pending reaches 0, cannot return while any job is queued or running. The
 * destructor clears running, wakes the workers and joins them all.
 */
#include "engine/ThreadPool.h"

#include <mutex>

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
    running = false;
    workSignal.Notify();
    for (std::thread& worker : workers)
        worker.join();
}

void ThreadPool::Enqueue(std::function<void()> job)
{
    {
        std::lock_guard<braxGame::WordLock> lock(queueLock);
        ++pending;
        jobs.push_back(std::move(job));
        ++queued;
    }
    workSignal.Notify();
}

void ThreadPool::Wait()
{
    idleSignal.Wait([this] { return pending.load() == 0; });
}

void ThreadPool::WorkerLoop()
{
    for (;;) {
        workSignal.Wait([this] { return queued.load() > 0 || !running.load(); });
        std::function<void()> job;
        {
            std::lock_guard<braxGame::WordLock> lock(queueLock);
            if (!running)
                return;
            if (jobs.empty())
                continue; // another worker took it
            job = std::move(jobs.front());
            jobs.pop_front();
            --queued;
        }
        job();
        // The job's results are published by this decrement, which Wait reads.
        if (pending.fetch_sub(1) == 1)
            idleSignal.Notify();
    }
}
