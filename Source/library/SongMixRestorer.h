#pragma once
#include <juce_core/juce_core.h>

/** Makes a song the current one with its saved mix, when it is selected for playing or a segue
    took it over (the stem mixer provides it). */
class SongMixRestorer
{
public:
    virtual ~SongMixRestorer() = default;

    /** Resets the mix to its defaults, restores the song's stored mix and applies it. */
    virtual void restoreSongMix (const juce::String& songId) = 0;

    /** The song already plays with its stored mix (a segue took it over): it becomes the
        current song and its mix is shown, the playing movie untouched. */
    virtual void adoptPlayingSong (const juce::String& songId) = 0;
};
