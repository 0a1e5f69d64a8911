#pragma once
#include <juce_core/juce_core.h>

/** The order of WAV stem files in a song: a leading integer in the file name
    sorts numerically ("9 Bass.wav" before "10 Keys.wav"); names without one
    compare byte by byte. Only the file name counts, not its folder. */
namespace StemFileOrder
{
    /** True when file name (or path) a sorts before b. */
    bool comesBefore (const juce::String& a, const juce::String& b);
}

/** Sorts file names or full paths into stem order (stable for equal keys). */
void sortStemFiles (juce::StringArray& files);
