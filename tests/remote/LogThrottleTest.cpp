#include <gtest/gtest.h>
#include "remote/LogThrottle.h"
#include <thread>

namespace
{
    using namespace std::chrono_literals;

    /** A throttle with a one-second window on a clock the test moves, writing to a list. */
    struct Throttled
    {
        std::chrono::steady_clock::time_point now {};
        juce::StringArray written;
        LogThrottle log { 1s, [] (int n) { return "refused x" + juce::String (n); }, [this] { return now; },
                          [this] (const juce::String& line) { written.add (line); } };
    };
}

TEST (LogThrottle, TheFirstEventAtOnceThenOneLinePerWindowWithItsCount)
{
    // Each step: the clock moves on, then events come (or a flush); the lines written so far.
    struct Step { std::chrono::milliseconds after; int events; juce::StringArray lines; };
    const Step steps[] = {
        { 0ms, 1, { "refused x1" } },
        { 10ms, 500, { "refused x1" } },                             // held
        { 500ms, 0, { "refused x1" } },                              // a flush within the window: nothing
        { 490ms, 0, { "refused x1", "refused x500" } },              // the window has passed
        { 10ms, 0, { "refused x1", "refused x500" } },               // nothing held: nothing to write
        { 10ms, 3, { "refused x1", "refused x500" } },               // within a window of the last line
        { 2s, 1, { "refused x1", "refused x500", "refused x4" } },   // the next event takes the held ones along
        { 5s, 1, { "refused x1", "refused x500", "refused x4", "refused x1" } },
    };
    Throttled t;
    for (const auto& step : steps)
    {
        t.now += step.after;
        if (step.events == 0)
            t.log.flush();
        for (int i = 0; i < step.events; ++i)
            t.log.event();
        EXPECT_EQ (t.written, step.lines) << t.written.joinIntoString (" | ");
    }
}

TEST (LogThrottle, EventsFromManyThreadsAreAllCounted)
{
    Throttled t;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back ([&t] { for (int n = 0; n < 1000; ++n) t.log.event(); });
    for (auto& thread : threads)
        thread.join();
    t.now += 1s;
    t.log.flush();
    EXPECT_EQ (t.written, juce::StringArray ({ "refused x1", "refused x3999" }));
}
