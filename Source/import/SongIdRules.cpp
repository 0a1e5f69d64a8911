/*
 * Builds and checks song IDs and the file-name pieces taken from them. It validates an ID, makes a
 * time-based provisional ID, and works out the next free numbered ID from the library. It also
 * gives the suffix, movie extension and movie name that a stem option and a title select.
 */
#include "SongIdRules.h"

namespace SongIdRules
{
    bool isValidSongId (const juce::String& songId)
    {
        return songId.length() == 8 && songId.startsWith ("sqzm") && songId.substring (4).containsOnly ("0123456789");
    }

    juce::String provisionalSongId (juce::int64 millisSinceEpoch, int runCounter)
    {
        // The run counter follows the time directly, so the result is longer than eight characters
        // and isValidSongId rejects it until a proper ID replaces it.
        return "sqzm" + juce::String (millisSinceEpoch) + juce::String (runCounter);
    }

    juce::String nextFreeSongId (const juce::StringArray& librarySongIds, bool usingTestSongList, int maxLiveSongId)
    {
        int highest = usingTestSongList ? 9000 : 0;
        for (auto& id : librarySongIds)
        {
            if (! id.startsWith ("sqzm"))
                continue;
            const auto digits = id.substring (4).initialSectionContainingOnly ("0123456789");
            // Only IDs whose digits are followed by "_" count: "sqzm0042_0101" gives 42, while
            // "sqzm0042" alone is skipped. The nine-digit limit keeps getIntValue inside an int.
            if (digits.isNotEmpty() && digits.length() <= 9 && id[4 + digits.length()] == '_')
                highest = juce::jmax (highest, digits.getIntValue());
        }
        highest = juce::jmax (highest, maxLiveSongId);
        // Pads to at least four digits: a highest number of 41 gives "sqzm0042", and an empty
        // library on the test list gives "sqzm9001".
        return "sqzm" + juce::String (highest + 1).paddedLeft ('0', 4);
    }

    juce::String suffixForOption (int stemOption)
    {
        return stemOption >= 3 ? "_0301" : "_0101";
    }

    juce::String movieExtensionForOption (int stemOption)
    {
        return stemOption >= 3 ? ".qzm" : ".mov";
    }

    juce::String movieNameFromTitle (const juce::String& title)
    {
        const auto name = title.replaceCharacter (' ', '_').toLowerCase()
                              .retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789_-");
        return name.isNotEmpty() ? name : juce::String ("song");
    }
}
