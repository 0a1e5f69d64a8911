/*
 * Counts repeated events under a mutex and writes at most one line per window. Both event() and
 * flush() use takeDue to decide whether a line is due and how many events it covers.
 */
#include "LogThrottle.h"
#include "base/PlayerLog.h"

LogThrottle::LogThrottle (std::chrono::milliseconds w, LineFor l, Clock c, Write out)
    : window (w), lineFor (std::move (l)), clock (std::move (c)),
      write (out != nullptr ? std::move (out) : Write ([] (const juce::String& line) { plog (line); }))
{
}

std::chrono::steady_clock::time_point LogThrottle::now() const
{
    return clock ? clock() : std::chrono::steady_clock::now();
}

void LogThrottle::event()
{
    if (const int events = takeDue (1))
        write (lineFor (events));
}

void LogThrottle::flush()
{
    if (const int events = takeDue (0))
        write (lineFor (events));
}

int LogThrottle::takeDue (int newEvents)
{
    std::lock_guard<std::mutex> guard (lock);
    held += newEvents;
    const auto t = now();
    // Take a 10 s window. An event at 0 s is written as 1. Five more within 3 s are held. A flush
    // at 10.5 s writes one line for the 5.
    if (held == 0 || (wroteBefore && t - lastLine < window))
        return 0;
    wroteBefore = true;
    lastLine = t;
    // Returns the held count and resets it to 0 in one step.
    return std::exchange (held, 0);
}
