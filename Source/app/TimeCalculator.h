#pragma once
#include <juce_core/juce_core.h>

/** The administrator's time calculator: total seconds <-> minutes and seconds. */
namespace TimeCalculator
{
    struct MinutesAndSeconds
    {
        juce::String minutes, seconds;
    };

    /** From the total seconds text: minutes "%d" and seconds "%2.03f". */
    MinutesAndSeconds fromTotal (const juce::String& totalText);

    /** From the minutes and seconds texts: the total "%3.03f". */
    juce::String toTotal (const juce::String& minutesText, const juce::String& secondsText);
}
