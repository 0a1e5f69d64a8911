#pragma once
#include <juce_core/juce_core.h>
#include <atomic>

/** Process-wide state of the song library, the set list and their downloads.
    The flags a download thread writes are atomic; everything else is message-thread only. */
struct LibraryState
{
    std::atomic<bool> gDownloadInProgress { false };
    std::atomic<bool> gFreeSongDownloadInProgress { false };
    std::atomic<int> gDownloadPercentage { 0 };
    std::atomic<int> lastReportedPercentage { -1 };   ///< -1 when nothing was announced yet

    int gNumFreeSongs = 1;
    int gNumFreeSongsToDownload = 1;

    bool gSongNotUploaded = false;   ///< the last imported song waits to be uploaded
    int gCurrentSongSel = -1;        ///< the selected set-list row

    void reset();
};

/** The one instance of the library state. */
LibraryState& libraryState();

/** The song IDs anyone may download: one song, in its AAC and WAV forms. */
const juce::StringArray& freeSongID();
