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
}

TEST (FreedMemoryReturn, MemoryAWorkerThreadFreedLeavesTheProgram)
{
    // 64 MB in small blocks, written to, in a worker thread's heap; all freed but the last, which
    // keeps the free space in the middle of that heap, where freeing alone does not return it.
    constexpr size_t blockSize = 16 * 1024, blocks = 4096;
    std::vector<char*> allocated;
    std::thread worker ([&] {
        for (size_t i = 0; i < blocks; ++i)
        {
            allocated.push_back (static_cast<char*> (malloc (blockSize)));
            std::memset (allocated.back(), 1, blockSize);
        }
    });
    worker.join();
    for (size_t i = 0; i + 1 < blocks; ++i)
        free (allocated[i]);

    const auto before = residentKb();
    FreedMemoryReturn::returnNow();
    const auto after = residentKb();
    free (allocated.back());
    EXPECT_LT (after, before - 32 * 1024) << "resident " << before << " kB before, " << after << " kB after";
}
