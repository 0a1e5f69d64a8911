#include <gtest/gtest.h>
#include "base/FreedMemoryReturn.h"
#include <cstring>
#include <fstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
    long residentKb()
    {
        long pages = 0, resident = 0;
        std::ifstream ("/proc/self/statm") >> pages >> resident;
        return resident * (sysconf (_SC_PAGESIZE) / 1024);
    }

    /** 64 MB in small blocks, written to, in a worker thread's heap; all freed but the last, which
        keeps the free space in the middle of that heap, where freeing alone does not return it. */
    struct FreedInTheMiddle
    {
        static constexpr size_t blockSize = 16 * 1024, blocks = 4096;

        FreedInTheMiddle()
        {
            std::thread worker ([this] {
                for (size_t i = 0; i < blocks; ++i)
                {
                    allocated.push_back (static_cast<char*> (malloc (blockSize)));
                    std::memset (allocated.back(), 1, blockSize);
                }
            });
            worker.join();
            for (size_t i = 0; i + 1 < blocks; ++i)
                free (allocated[i]);
        }

        ~FreedInTheMiddle() { free (allocated.back()); }

        std::vector<char*> allocated;
    };
}

TEST (FreedMemoryReturn, MemoryAWorkerThreadFreedLeavesTheProgramOnlyWhileNothingPlays)
{
    for (bool playing : { true, false })
    {
        SCOPED_TRACE (playing ? "a song plays" : "stopped");
        FreedInTheMiddle heap;
        FreedMemoryReturn freedMemory ([&] { return ! playing; });
        const auto before = residentKb();
        freedMemory.returnIfDue();
        const auto after = residentKb();
        if (playing)
            EXPECT_GT (after, before - 8 * 1024) << "resident " << before << " kB before, " << after << " kB after";
        else
            EXPECT_LT (after, before - 32 * 1024) << "resident " << before << " kB before, " << after << " kB after";
    }
}
