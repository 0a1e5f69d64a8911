#pragma once
#include <juce_events/juce_events.h>

/** Hands memory that was freed back to the system while the music is stopped.

    Songs are opened, preloaded for segues and closed on worker threads, each allocating in a heap
    of its own; freed blocks in the middle of those heaps stay resident, and over an evening of
    song changes the program's memory only grows. Returning the free pages keeps it level. It
    locks every heap for a moment and the pages come back at the cost of a fault each, so it is
    done between songs, never while one plays. */
class FreedMemoryReturn : private juce::Timer
{
public:
    /** mayReturn: true while nothing plays. */
    explicit FreedMemoryReturn (std::function<bool()> mayReturn, int intervalMs = 30000);
    ~FreedMemoryReturn() override;

    /** Returns the free pages of every heap now. */
    static void returnNow();

    /** What the timer does: returns them if the interval has passed and nothing plays. */
    void returnIfDue();

private:
    void timerCallback() override { returnIfDue(); }

    std::function<bool()> mayReturn;
    int intervalMs;
    juce::uint32 lastReturn = 0;   // never: the first stop may return at once
};
