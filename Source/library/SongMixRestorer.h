#pragma once
#include <juce_core/juce_core.h>

/** Restores a song's saved mix when the song is selected for playing (the stem mixer provides it). */
class SongMixRestorer
{
public:
    virtual ~SongMixRestorer() = default;

    /** Resets the mix to its defaults, restores the song's stored mix and applies it. */
    virtual void restoreSongMix (const juce::String& songId) = 0;
};
