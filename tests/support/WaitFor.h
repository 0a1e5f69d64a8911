#pragma once
#include <juce_core/juce_core.h>
#include <thread>

/** Spins until condition() holds or timeoutMs pass (for work on another thread that needs no
    message loop); false on time-out. */
template <typename Condition>
bool waitFor (Condition condition, int timeoutMs)
{
    const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > until)
            return false;
        std::this_thread::yield();
    }
    return true;
}
