#pragma once
#include <juce_core/juce_core.h>

/** qzm meta FILE.js [--duration S]: prints as JSON what the player reads from a song metadata file. */
int runMetaCommand (const juce::StringArray& args);
