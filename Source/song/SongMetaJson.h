#pragma once
#include <juce_core/juce_core.h>

/** What the player reads from a song metadata file's text, as a JSON object: the song record,
    the movie name, the stem count and names, the sections for a movie of songLength seconds,
    the score parts, the score flags and the tabs. */
juce::var songMetaJson (const juce::String& text, double songLength);
