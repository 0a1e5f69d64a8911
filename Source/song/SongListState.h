#pragma once
#include <juce_core/juce_core.h>

/** Process-wide state of the remote song list. */
struct SongListState
{
    bool gUsingTestSongList = false;
    juce::String gCurrentSongListFilename { "song_list_qzm.json" };   ///< local copy in the songs folder

    void reset() { *this = SongListState(); }
};

SongListState& songListState();
