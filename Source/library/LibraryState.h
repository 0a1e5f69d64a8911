#pragma once
#include <juce_core/juce_core.h>
#include <atomic>

/** Process-wide state of the song library and the set list. The download flags and the free-song
    counts live with the downloads (downloadState()). */
struct LibraryState
{
    std::atomic<bool> gFreeSongDownloadInProgress { false };
    bool gSongNotUploaded = false;   ///< the last imported song waits to be uploaded
    int gCurrentSongSel = -1;        ///< the selected set-list row

    void reset();
};

/** The one instance of the library state. */
LibraryState& libraryState();

/** The song IDs anyone may download: one song, in its AAC and WAV forms. */
const juce::StringArray& freeSongID();
