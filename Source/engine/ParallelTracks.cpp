/*
 * run() publishes one job and a new generation under the lock. Waiting helpers see the generation
 * change and join the caller in pulling indices from nextJob. run() returns once every helper has
 * reported done.
 */
#include "ParallelTracks.h"
#include <algorithm>

ParallelTracks::ParallelTracks (int helpers)
{
    for (int i = 0; i < helpers; ++i)
        threads.emplace_back ([this] { helperLoop(); });
}

ParallelTracks::~ParallelTracks()
{
    {
        std::lock_guard<std::mutex> guard (lock);
        exiting = true;
    }
    wake.notify_all();
    for (auto& t : threads)
        t.join();
}

int ParallelTracks::helpersForThisMachine()
{
    // hardware_concurrency may report 0, which the max turns into no helpers.
    return std::max (0, (int) std::thread::hardware_concurrency() - 1);
}

void ParallelTracks::run (int count, const std::function<void (int)>& job)
{
    if (threads.empty() || count <= 1)
    {
        for (int i = 0; i < count; ++i)
            job (i);
        return;
    }

    {
        std::lock_guard<std::mutex> guard (lock);
        currentJob = &job;
        jobCount = count;
        nextJob = 0;
        // Counts every helper, not only those that get an index, so run() waits for all to leave
        // takeJobs before clearing currentJob.
        busyHelpers = (int) threads.size();
        ++generation;
    }
    wake.notify_all();
    takeJobs();

    std::unique_lock<std::mutex> guard (lock);
    finished.wait (guard, [this] { return busyHelpers == 0; });
    currentJob = nullptr;
}

void ParallelTracks::takeJobs()
{
    // Each fetch-and-increment hands out one index: with count 3, the caller might take 0 and 2
    // and a helper 1, and none runs twice.
    for (int i = nextJob++; i < jobCount; i = nextJob++)
        (*currentJob) (i);
}

void ParallelTracks::helperLoop()
{
    unsigned seen = 0;
    for (;;)
    {
        {
            std::unique_lock<std::mutex> guard (lock);
            // Testing the generation, not just the notify, lets a helper that had not yet reached
            // this wait when run() notified still pick up the batch.
            wake.wait (guard, [&] { return exiting || generation != seen; });
            if (exiting)
                return;
            seen = generation;
        }
        takeJobs();
        {
            std::lock_guard<std::mutex> guard (lock);
            --busyHelpers;
        }
        finished.notify_one();
    }
}
