/*
 * Converts a total-seconds text to minutes and seconds texts and back; e.g. "125.5" gives "2" and
 * "5.500", and "2" with "5.5" gives "125.500".
 */
#include "TimeCalculator.h"

namespace TimeCalculator
{
    MinutesAndSeconds fromTotal (const juce::String& totalText)
    {
        const float total = totalText.getFloatValue();
        const int minutes = (int) total / 60;
        const float seconds = total - (float) (minutes * 60);
        return { juce::String::formatted ("%d", minutes), juce::String::formatted ("%2.03f", seconds) };
    }

    juce::String toTotal (const juce::String& minutesText, const juce::String& secondsText)
    {
        const int minutes = minutesText.getIntValue();
        const float seconds = secondsText.getFloatValue();
        return juce::String::formatted ("%3.03f", (float) (minutes * 60) + seconds);
    }
}
