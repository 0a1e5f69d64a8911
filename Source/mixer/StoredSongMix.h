#pragma once
#include "engine/EngineMovie.h"
#include <juce_data_structures/juce_data_structures.h>
#include <vector>

/** A song's saved mix as the engine takes it, read without touching the strips or the player:
    what a song that starts by itself (the next song of a segue) plays with from its first sample. */
struct StoredSongMix
{
    struct Stem
    {
        bool audible = true;
        int volume = 128;    ///< 8.8 units
        int balance = 0;
        OutputPairs outputs = OutputPairs::main();
    };

    std::vector<Stem> stems;   ///< stem 1 first
    int movieVolume = 256;     ///< 8.8 units
    double rate = 1.0, pitchCents = 0.0;

    /** The mix stored for a song, defaults for what was never saved (as selecting the song restores it). */
    static StoredSongMix read (juce::PropertySet& settings, const juce::String& songId, int numStems);

    /** Onto a movie that is not playing yet: a stem that is not heard is at volume 0, as the player mutes. */
    void applyTo (EngineMovie& movie) const;

    /** The stems that are not heard (1-based), each with the volume it comes back at. */
    std::vector<std::pair<int, float>> silencedTracks() const;
};
