#pragma once
#include <juce_core/juce_core.h>
#include <atomic>

/** Runs a command-line tool and collects what it prints, in a way that can always be ended.
    The tool runs in a process group of its own, its output is drained while it runs (so a tool
    that prints a lot never stalls on a full pipe), and on time-out or cancel the whole group is
    killed: helpers the tool started cannot keep the caller waiting by holding its output open.
    Whatever the tool does, run() returns within a moment of the time-out or the cancel. */
namespace ToolProcess
{
    struct Outcome
    {
        bool started = false;
        bool cancelled = false;
        bool timedOut = false;
        int exitCode = -1;        ///< the tool's exit status; -1 when it did not exit by itself
        juce::String output;      ///< standard output and error, at most maxOutputBytes of it
    };

    /** More output than this is not kept (the end of it is dropped). */
    constexpr int maxOutputBytes = 256 * 1024;

    /** Starts arguments[0] (an absolute path) with the other arguments, standard input from
        /dev/null, and waits for it. */
    Outcome run (const juce::StringArray& arguments, int timeoutMs, const std::atomic<bool>* cancel = nullptr);
}
