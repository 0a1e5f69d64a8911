/*
 * Checks how folder names fill song import fields in two styles. One is tab-separated columns led
 * by an id. The other is dash-separated parts with the artist in brackets after the title. Fields
 * a name does not supply fall back to placeholder words instead of keeping earlier values.
 */
#include "import/FolderNameParser.h"
#include <gtest/gtest.h>

TEST (FolderNameParser, ReadsEveryHouseStyle)
{
    // In tab style, the id is cut at the underscore, two columns are skipped and quotes around the
    // title drop. In dash style, the title gets capital initials, apostrophes and quotes go, and
    // 72bpm or 120.5. bpm is cut to its number.
    const struct
    {
        const char* folderName;
        SongImportFields expected;
    } cases[] {
        { "sqzm0123_0301\tx\ty\tMy Song\tMe\tG\t72\tPop\t1990s",
          { "sqzm0123", "My Song", "Me", "G", "72", "Pop", "1990s" } },
        { "sqzm0007\tx\ty\t\"Song, Two\"\tYou",
          { "sqzm0007", "Song, Two", "You", "", "", "", "" } },
        { "Amazing grace (Zovo Vezuve) - G - 72bpm - Hymn - 1770s",
          { "keep", "Amazing Grace", "Zovo Vezuve", "G", "72", "Hymn", "1770s" } },
        { "Hey Jude(Band)",
          { "keep", "Hey Jude", "Band", "key", "bpm", "genre", "decade" } },
        { "\"Don't stop\" (The Crew) - Am - 120.5. bpm - Rock - 1980s",
          { "keep", "Dont Stop", "The Crew", "Am", "120.5", "Rock", "1980s" } },
        { "(Intro) Song",
          { "keep", "(Intro) Song", "artist", "key", "bpm", "genre", "decade" } },
        { "My Song",
          { "keep", "title", "artist", "key", "bpm", "genre", "decade" } },
        { "Blue Moon-C-sharp-Corvel Music",
          { "keep", "Blue Moon", "artist", "C sharp", "bpm", "genre", "decade" } },
    };

    for (auto& c : cases)
    {
        SongImportFields fields;
        // The id is preset so the cases show which style replaces it: only tab-separated names do,
        // while the others leave keep.
        fields.songId = "keep";
        parseFolderName (c.folderName, fields);
        SCOPED_TRACE (c.folderName);
        EXPECT_EQ (fields.songId, c.expected.songId);
        EXPECT_EQ (fields.title, c.expected.title);
        EXPECT_EQ (fields.artist, c.expected.artist);
        EXPECT_EQ (fields.key, c.expected.key);
        EXPECT_EQ (fields.bpm, c.expected.bpm);
        EXPECT_EQ (fields.genre, c.expected.genre);
        EXPECT_EQ (fields.decade, c.expected.decade);
    }
}

TEST (FolderNameParser, ResetsFieldsFromAnEarlierParse)
{
    SongImportFields fields;
    // The full parse fills every field first, so the placeholders after parsing Plain show that
    // each call starts again from defaults.
    parseFolderName ("Amazing grace (Zovo Vezuve) - G - 72bpm - Hymn - 1770s", fields);
    parseFolderName ("Plain", fields);
    EXPECT_EQ (fields.title, "title");
    EXPECT_EQ (fields.artist, "artist");
    EXPECT_EQ (fields.decade, "decade");
}
