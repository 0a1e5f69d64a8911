#pragma once
#include <juce_core/juce_core.h>

/** Process-wide state of the song data: the stem set-up of the file read last and
    the loaded song's metadata file. */
struct SongState
{
    int gNumStems = 14;          ///< stem count of the file read last
    int gStemListLen = 14;       ///< strips in use for the loaded song
    juce::File gSongFile;        ///< the loaded song's metadata file; "save to File" rewrites it
    juce::String gSongMovieName; ///< the movie name read with gSongFile, written back by the save

    void reset() { *this = SongState(); }
};

/** The one instance of the song data state. */
SongState& songState();
