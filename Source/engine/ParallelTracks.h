#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

/** Runs independent per-track jobs on the calling thread and a few helper threads,
    returning when all are done: decoding fourteen stems uses every core.

    Not for the audio thread (it waits). One caller at a time. */
class ParallelTracks
{
public:
    /** helpers = extra threads beside the caller; 0 runs everything on the caller. */
    explicit ParallelTracks (int helpers);
    ~ParallelTracks();

    /** The number of helpers worth having on this machine (one fewer than its cores). */
    static int helpersForThisMachine();

    /** Calls job (i) once for every i in [0, count). */
    void run (int count, const std::function<void (int)>& job);

private:
    void helperLoop();
    void takeJobs();

    std::mutex lock;
    std::condition_variable wake, finished;
    std::vector<std::thread> threads;
    const std::function<void (int)>* currentJob = nullptr;
    int jobCount = 0;
    std::atomic<int> nextJob { 0 };
    int busyHelpers = 0;
    unsigned generation = 0;
    bool exiting = false;
};
