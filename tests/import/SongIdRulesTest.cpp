/*
 * Checks the pure id and name rules used by the song import: which song ids are valid, how the
 * next free id is picked from library ids and a live count, how a title becomes a movie name that
 * cannot leave the songs folder, and which suffix and movie extension each stem option maps to.
 */
#include "import/SongIdRules.h"
#include <gtest/gtest.h>

TEST (SongIdRules, AcceptsOnlySqzmAndFourDigits)
{
    for (auto id : { "sqzm0123", "sqzm9999" })
        EXPECT_TRUE (SongIdRules::isValidSongId (id)) << id;
    // Upper case, a fifth digit, fewer digits, a letter among the digits, a prefix before "sqzm"
    // and any separator are each enough to reject an id.
    for (auto id : { "SQZM0123", "sqzm012a", "sqzm01234", "sqzm123", "XXXX", "", "sqzmsqzm", "xsqzm012", "sqzm-123", "sqzm 123" })
        EXPECT_FALSE (SongIdRules::isValidSongId (id)) << id;
}

TEST (SongIdRules, NextFreeIdCountsLibraryAndLiveSongs)
{
    // Only the first two entries raise the number (highest 41); "sqzm9999" without a suffix and
    // the malformed ids leave the result at 0042.
    const juce::StringArray library { "sqzm0041_0301", "sqzm0007_0101", "sqzm9999", "other_0301", "sqzm12x_0301", "sqzm_0301" };
    EXPECT_EQ (SongIdRules::nextFreeSongId (library, false, 0), "sqzm0042");
    // The third argument wins when it is higher: 120 gives 121 rather than 42.
    EXPECT_EQ (SongIdRules::nextFreeSongId (library, false, 120), "sqzm0121");
    EXPECT_EQ (SongIdRules::nextFreeSongId ({}, false, 0), "sqzm0001");
    // With the second argument true, numbering runs from 9001 upward, and 9100 gives 9101.
    EXPECT_EQ (SongIdRules::nextFreeSongId (library, true, 0), "sqzm9001");
    EXPECT_EQ (SongIdRules::nextFreeSongId ({ "sqzm9100_0301" }, true, 0), "sqzm9101");
    // A digit run too long for an id is ignored, so only the count 3 counts and the result is 4.
    EXPECT_EQ (SongIdRules::nextFreeSongId ({ "sqzm99999999999_0301" }, false, 3), "sqzm0004");
}

TEST (SongIdRules, NamesOfTheNewSongStayInsideTheSongsFolder)
{
    // Slashes, dots, colons, commas and quotes are dropped, spaces become underscores, and an
    // empty or dots-only result falls back to "song".
    const struct { const char* title; const char* movieName; } cases[] {
        { "My Song", "my_song" },
        { "../../etc/passwd", "etcpasswd" },
        { "AC/DC: Live, 'Loud'", "acdc_live_loud" },
        { "..", "song" },
        { "", "song" },
        { "Zo\xc3\xab", "zo" },
    };
    for (auto& c : cases)
        EXPECT_EQ (SongIdRules::movieNameFromTitle (juce::String::fromUTF8 (c.title)), c.movieName) << c.title;

    EXPECT_EQ (SongIdRules::suffixForOption (1), "_0101");
    EXPECT_EQ (SongIdRules::suffixForOption (4), "_0301");
    EXPECT_EQ (SongIdRules::movieExtensionForOption (2), ".mov");
    EXPECT_EQ (SongIdRules::movieExtensionForOption (3), ".qzm");
    // Only the prefix is checked, since the rest of the provisional id depends on the second
    // argument.
    EXPECT_TRUE (SongIdRules::provisionalSongId (1700000000123, 2).startsWith ("sqzm1700000000123"));
}
