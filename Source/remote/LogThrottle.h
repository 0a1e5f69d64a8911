#pragma once
#include <juce_core/juce_core.h>
#include <chrono>
#include <functional>
#include <mutex>

/** One log line for an event that can repeat thousands of times a second (a refused login, a
    page opening, a dropped command), at most once per window: the first event is written at
    once, the ones after it within the window are counted and written as one line when the
    window has passed (with the next event, or at flush()). Thread-safe. */
class LogThrottle
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    /** The line for a number of events (1 for the first). */
    using LineFor = std::function<juce::String (int events)>;
    using Write = std::function<void (const juce::String&)>;

    /** Writes to the player's log unless given somewhere else. */
    LogThrottle (std::chrono::milliseconds window, LineFor lineFor, Clock clock = {}, Write write = {});

    void event();
    /** Writes what was counted once the window has passed: call it now and then. */
    void flush();

private:
    std::chrono::steady_clock::time_point now() const;
    /** The number of events a line is due for now, or 0. */
    int takeDue (int newEvents);

    const std::chrono::milliseconds window;
    const LineFor lineFor;
    const Clock clock;
    const Write write;
    std::mutex lock;
    std::chrono::steady_clock::time_point lastLine {};
    bool wroteBefore = false;
    int held = 0;

    JUCE_DECLARE_NON_COPYABLE (LogThrottle)
};
