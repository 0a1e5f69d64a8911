/*
 * Defines the one library state instance, its reset and the list of free song IDs.
 */
#include "LibraryState.h"

void LibraryState::reset()
{
    gFreeSongDownloadInProgress = false;
    gSongNotUploaded = false;
    gCurrentSongSel = -1;
}

LibraryState& libraryState()
{
    // A function-local static, built on first use and shared for the whole process.
    static LibraryState state;
    return state;
}

const juce::StringArray& freeSongID()
{
    static const juce::StringArray ids { "sqzm0089_0301", "sqzm0089_0401" };
    return ids;
}
