#pragma once
#include <juce_core/juce_core.h>

/** Song IDs of imported songs: "sqzm" followed by four digits. */
namespace SongIdRules
{
    /** Exactly "sqzm" (lower case) and four decimal digits. */
    bool isValidSongId (const juce::String& songId);

    /** The provisional ID offered to level-2 operators: "sqzm", the time in ms and a run counter. */
    juce::String provisionalSongId (juce::int64 millisSinceEpoch, int runCounter);

    /** The next free ID: one more than the highest "sqzm<number>_" among the library's IDs and
        the highest live song number, counting from 9000 on the test song list. */
    juce::String nextFreeSongId (const juce::StringArray& librarySongIds, bool usingTestSongList, int maxLiveSongId);

    /** The file name suffix of a stem option (1 to 4): "_0101" or "_0301". */
    juce::String suffixForOption (int stemOption);

    /** The movie extension of a stem option: ".mov" or ".qzm". */
    juce::String movieExtensionForOption (int stemOption);

    /** A title as a movie name: spaces become "_", lower case, only a-z, 0-9, "_" and "-"
        kept, so no title can reach outside the songs folder; "song" when nothing is left. */
    juce::String movieNameFromTitle (const juce::String& title);
}
