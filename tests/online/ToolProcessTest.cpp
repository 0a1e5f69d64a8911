#include "online/ToolProcess.h"
#include "support/TestHome.h"
#include <gtest/gtest.h>
#include <thread>

namespace
{
    double now() { return juce::Time::getMillisecondCounterHiRes(); }

    /** A process that still runs (a zombie has ended: only its parent has not collected it yet). */
    bool isRunning (int pid)
    {
        const auto stat = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();
        return stat.isNotEmpty() && stat.fromLastOccurrenceOf (")", false, false).trimStart()[0] != 'Z';
    }

    bool endsWithin (int pid, int ms)
    {
        for (const auto until = now() + ms; now() < until; juce::Thread::sleep (20))
            if (! isRunning (pid))
                return true;
        return false;
    }

    /** A fake upload tool: a shell script that starts a helper which hangs with the tool's output
        open (as a stuck network helper would), notes the helper's process ID, then does `ending`. */
    struct HangingTool
    {
        TestHome home;
        juce::File script = home.path().getChildFile ("fake-tool"), helperPid = home.path().getChildFile ("helper.pid");

        explicit HangingTool (const juce::String& ending)
        {
            script.replaceWithText ("#!/bin/sh\nsleep 1000 &\necho $! > '" + helperPid.getFullPathName() + "'\n"
                                    "echo \"working on $1\"\n" + ending + "\n", false, false, "\n");
            script.setExecutePermission (true);
        }

        int helper() const
        {
            for (const auto until = now() + 5000; now() < until && helperPid.loadFileAsString().trim().isEmpty();)
                juce::Thread::sleep (10);
            return helperPid.loadFileAsString().getIntValue();
        }
    };
}

TEST (ToolProcess, AToolAndItsHangingHelperEndOnTimeOutCancelOrTheirOwnEnd)
{
    struct Case
    {
        const char* name;
        const char* ending;      // what the tool does after starting its helper
        int timeoutMs;
        int cancelAfterMs;       // -1: never
        bool cancelled, timedOut;
        int exitCode;
    };
    const Case cases[] = {
        { "hangs until the time-out", "wait", 1000, -1, false, true, -1 },
        { "hangs until cancel", "wait", 600000, 300, true, false, -1 },
        { "ends, its helper holding the output", "echo done; exit 3", 600000, -1, false, false, 3 },
    };

    for (auto& c : cases)
    {
        HangingTool tool (c.ending);
        std::atomic<bool> cancel { false };
        std::thread canceller;
        if (c.cancelAfterMs >= 0)
            canceller = std::thread ([&] { juce::Thread::sleep (c.cancelAfterMs); cancel = true; });

        const auto started = now();
        const auto outcome = ToolProcess::run ({ tool.script.getFullPathName(), "a file" }, c.timeoutMs, &cancel);
        const auto elapsed = now() - started;
        if (canceller.joinable())
            canceller.join();

        EXPECT_TRUE (outcome.started) << c.name;
        EXPECT_EQ (outcome.cancelled, c.cancelled) << c.name;
        EXPECT_EQ (outcome.timedOut, c.timedOut) << c.name;
        EXPECT_EQ (outcome.exitCode, c.exitCode) << c.name;
        EXPECT_TRUE (outcome.output.startsWith ("working on a file")) << c.name << ": " << outcome.output;
        // Ended within 2 s of the time-out, the cancel, or the tool's own end (the helper sleeps 1000 s).
        const int expectedEnd = c.timedOut ? c.timeoutMs : juce::jmax (0, c.cancelAfterMs);
        EXPECT_LT (elapsed, expectedEnd + 2000.0) << c.name;
        EXPECT_TRUE (endsWithin (tool.helper(), 2000)) << c.name << ": the helper still runs";
    }
}

TEST (ToolProcess, OutputIsCollectedWhileTheToolRunsAndBounded)
{
    // Far more than a pipe holds: a tool that waited for its reader would never end.
    TestHome home;
    const auto script = home.path().getChildFile ("chatty-tool");
    script.replaceWithText ("#!/bin/sh\nhead -c 3000000 /dev/zero | tr '\\0' 'x'\necho\necho end >&2\n", false, false, "\n");
    script.setExecutePermission (true);

    const auto outcome = ToolProcess::run ({ script.getFullPathName() }, 60000);
    EXPECT_EQ (outcome.exitCode, 0);
    EXPECT_FALSE (outcome.timedOut);
    EXPECT_EQ (outcome.output.length(), ToolProcess::maxOutputBytes);
    EXPECT_TRUE (outcome.output.containsOnly ("x"));

    const auto missing = ToolProcess::run ({ home.path().getChildFile ("no-such-tool").getFullPathName() }, 1000);
    EXPECT_FALSE (missing.started);
}
