#pragma once
#include <juce_events/juce_events.h>

/** Hands memory that was freed back to the system at a steady interval.

    Songs are opened, preloaded for segues and closed on worker threads, each allocating in a heap
    of its own; freed blocks in the middle of those heaps stay resident, and over an evening of
    song changes the program's memory only grows. Returning the free pages keeps it level. The
    audio path allocates nothing, so the heap locks this takes never hold it up. */
class FreedMemoryReturn : private juce::Timer
{
public:
    explicit FreedMemoryReturn (int intervalMs = 30000);
    ~FreedMemoryReturn() override;

    /** Returns the free pages of every heap now. */
    static void returnNow();

private:
    void timerCallback() override { returnNow(); }
};
