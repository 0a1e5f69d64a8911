/*
 * Tests how song script text becomes table rows and stem names. songRecordFromText parses the
 * fields, readSongData adds a row to a list (sorting only the library) and names the stem strips
 * while setting the shared gNumStems in songState, updateSongData merges a file into an existing
 * row, and readSongMeta fills a row from a parsed JSON entry. Because songState is global, the
 * fixture clears it before and after each test, and the parameterized case clears it itself.
 */
#include <gtest/gtest.h>
#include "SongFakes.h"
#include "SongTexts.h"
#include "song/SongDataReader.h"
#include "song/SongState.h"
#include "song/StemNames.h"
#include "../support/TestHome.h"

namespace
{
    // The fourteen StemNames defaults, numbered from 1, which the reader is expected to fall back
    // to when numStems is absent or not positive.
    juce::StringArray defaultNames()
    {
        juce::StringArray names;
        for (int i = 1; i <= 14; ++i)
            names.add (StemNames::defaultName (i));
        return names;
    }

    // Copies the fake strips' names into a StringArray so one EXPECT_EQ can compare them.
    juce::StringArray stripNames (const FakeStemStrips& strips)
    {
        juce::StringArray names;
        for (auto& n : strips.names)
            names.add (n);
        return names;
    }

    class SongDataReaderTest : public testing::Test
    {
    protected:
        // songState lives across tests, so it is cleared both ways to keep test order from
        // mattering.
        void SetUp() override { songState().reset(); }
        void TearDown() override { songState().reset(); }
    };
}

TEST_F (SongDataReaderTest, RecordFieldsOfACanonicalFile)
{
    const auto r = songRecordFromText ("/songs/song_sqzm0089_0301.js", sampleSongText());
    EXPECT_EQ (r.songPath, "/songs/song_sqzm0089_0301.js");
    EXPECT_EQ (r.songName, "Blue Skies");
    EXPECT_EQ (r.length, "245.7");
    // time is minutes and seconds taken from length: 245.7 s is 4 minutes and 5.7 seconds, shown
    // as "04:05" with the fraction dropped.
    EXPECT_EQ (r.time, "04:05");
    EXPECT_EQ (r.key, "E");
    EXPECT_EQ (r.songId, "sqzm0089_0301");
    EXPECT_EQ (r.songArtist, "The Band");
    EXPECT_EQ (r.album, "First");
    EXPECT_EQ (r.songGenre, "Rock");
    EXPECT_EQ (r.songDecade, "80s");
    EXPECT_EQ (r.dateAdded, "2024-01-02");
    // No score filename in the sample gives an empty string, not a dash.
    EXPECT_EQ (r.scoreFilename, "");
}

TEST_F (SongDataReaderTest, MissingFieldsGiveEmptyOrDash)
{
    // Text holding only a 'vol' line: core fields come back empty and time "00:00", while the
    // descriptive fields below come back as "-".
    const auto r = songRecordFromText ("p", songTextWith ({ "'vol': 200," }));
    for (auto* value : { &r.songName, &r.length, &r.key, &r.songId })
        EXPECT_EQ (*value, "");
    EXPECT_EQ (r.time, "00:00");
    for (auto* value : { &r.songArtist, &r.album, &r.songGenre, &r.songDecade, &r.dateAdded })
        EXPECT_EQ (*value, "-");
}

TEST_F (SongDataReaderTest, DecadeEndsAtALineBreak)
{
    // The decade value has no trailing comma, so it must end at the line break; the CRLF case
    // checks that \r ends it too.
    const auto r = songRecordFromText ("p", songTextWith ({ "'decade': '90s'", "'songId': 'x_0301'," }));
    EXPECT_EQ (r.songDecade, "90s");
    const auto crlf = songRecordFromText ("p", "\r\n'decade': '70s'\r\n'key': 'A',");
    EXPECT_EQ (crlf.songDecade, "70s");
}

TEST_F (SongDataReaderTest, CommaCutsAndApostrophesVanish)
{
    // Values end at the first comma even inside quotes, so the title is cut to "Hello";
    // apostrophes are removed rather than ending the value.
    const auto r = songRecordFromText ("p", songTextWith ({ "'mix': 'Hello, Goodbye',", "'artist': 'Guns N' Roses'," }));
    EXPECT_EQ (r.songName, "Hello");
    EXPECT_EQ (r.songArtist, "Guns N Roses");
}

TEST_F (SongDataReaderTest, KeyOnTheFirstPositionIsIgnored)
{
    // A key at offset 0 counts as absent, so 'mix' at the very start gives an empty title while
    // the later 'key' is found.
    const auto r = songRecordFromText ("p", "'mix': 'Start',\n'key': 'D',");
    EXPECT_EQ (r.songName, "");
    EXPECT_EQ (r.key, "D");
}

TEST_F (SongDataReaderTest, LibraryRowGetsStatusTwoAndIsSorted)
{
    FakeSongList library (libraryList);
    FakeStemStrips strips;
    readSongData (library, "/s/song_a.js", sampleSongText(), strips);

    ASSERT_EQ (library.rows.size(), 1u);
    // libraryList rows get statusDownloaded and the list is sorted once per read.
    EXPECT_EQ (library.rows[0].songStatus, statusDownloaded);
    EXPECT_EQ (library.rows[0].stemNames, juce::StringArray ({ "Click", "Vox", "Bass" }));
    EXPECT_EQ (library.sorts, 1);
}

TEST_F (SongDataReaderTest, SetListRowGetsStatusFourUnsorted)
{
    FakeSongList setlist (setList);
    FakeStemStrips strips;
    readSongData (setlist, "/s/song_a.js", sampleSongText(), strips);

    ASSERT_EQ (setlist.rows.size(), 1u);
    // setList rows get statusInSetList and sortByCurrentColumn is never called.
    EXPECT_EQ (setlist.rows[0].songStatus, statusInSetList);
    EXPECT_EQ (setlist.sorts, 0);
}

TEST_F (SongDataReaderTest, EmptyPathOnlyNamesTheStrips)
{
    FakeSongList setlist (setList);
    FakeStemStrips strips (5);
    // With an empty path no row is added, but the stems are still read: three names go to the
    // first three of five strips, the other two get empty names, and gNumStems becomes 3.
    readSongData (setlist, {}, sampleSongText(), strips);

    EXPECT_TRUE (setlist.rows.empty());
    EXPECT_EQ (stripNames (strips), juce::StringArray ({ "Click", "Vox", "Bass", "", "" }));
    EXPECT_EQ (songState().gNumStems, 3);
}

// One stem-count scenario: the lines put into a song text, and the count and names readSongData
// should report for them.
struct StemCase
{
    const char* name;
    juce::StringArray lines;
    int expectedNumStems;
    juce::StringArray expectedNames;
};

// Lets gtest show the case name when a case fails, instead of the struct's bytes.
static void PrintTo (const StemCase& c, std::ostream* os) { *os << c.name; }

class StemSetupCases : public testing::TestWithParam<StemCase> {};

TEST_P (StemSetupCases, CountAndNames)
{
    songState().reset();
    FakeSongList list (setList);
    FakeStemStrips strips (0);
    // The returned setup and songState must agree on the count.
    const auto setup = readSongData (list, {}, songTextWith (GetParam().lines), strips);
    EXPECT_EQ (songState().gNumStems, GetParam().expectedNumStems);
    EXPECT_EQ (setup.numStems, GetParam().expectedNumStems);
    EXPECT_EQ (setup.names, GetParam().expectedNames);
}

// Builds count stem lines; stemLines (2) gives a 't1' line naming S1 and a 't2' line naming S2,
// each with the same mixer suffix.
static juce::StringArray stemLines (int count, const char* prefix = "S")
{
    juce::StringArray lines;
    for (int i = 1; i <= count; ++i)
        lines.add ("'t" + juce::String (i) + "': ['" + prefix + juce::String (i) + ",m0,s0,q0,l50,r50'],");
    return lines;
}

// Puts the numStems line ahead of the stem lines, the order the writer uses.
static juce::StringArray withCount (const char* countLine, juce::StringArray lines)
{
    lines.insert (0, countLine);
    return lines;
}

static juce::StringArray names (int count, const char* prefix = "S")
{
    juce::StringArray result;
    for (int i = 1; i <= count; ++i)
        result.add (prefix + juce::String (i));
    return result;
}

// Absent, zero, negative or non-numeric counts fall back to the 14 defaults; a count of 3 with
// five lines keeps 3 but still returns all five names; a huge count becomes StemNames::maxStems
// with names stopping at fifty of sixty lines; a missing 't2' stops name collection after 't1'
// while the count stays 4; an unquoted count is read too.
INSTANTIATE_TEST_SUITE_P (Cases, StemSetupCases, testing::Values (
    StemCase { "absent", stemLines (3), 14, defaultNames() },
    StemCase { "zero", withCount ("'numStems': '0',", stemLines (3)), 14, defaultNames() },
    StemCase { "negative", withCount ("'numStems': '-2',", stemLines (3)), 14, defaultNames() },
    StemCase { "text", withCount ("'numStems': 'many',", stemLines (3)), 14, defaultNames() },
    StemCase { "threeOfFive", withCount ("'numStems': '3',", stemLines (5)), 3, names (5) },
    StemCase { "sixteen", withCount ("'numStems': '16',", stemLines (16)), 16, names (16) },
    StemCase { "huge", withCount ("'numStems': '2000000000',", stemLines (60)), StemNames::maxStems, names (50) },
    StemCase { "gapStops", withCount ("'numStems': '4',", { "'t1': ['A,m0'],", "'t3': ['C,m0']," }), 4, { "A" } },
    StemCase { "unquoted", withCount ("'numStems': 2,", stemLines (2)), 2, names (2) }),
    [] (const testing::TestParamInfo<StemCase>& p) { return std::string (p.param.name); });

TEST_F (SongDataReaderTest, T1IsNotFoundInsideT10)
{
    // With no 't1' line nothing is collected, so 't1' must not match inside 't10' or 't11'.
    juce::StringArray lines { "'numStems': '11',", "'t10': ['Ten,m0'],", "'t11': ['Eleven,m0']," };
    EXPECT_TRUE (StemNames::collectStemNames (songTextWith (lines)).isEmpty());

    lines = stemLines (11);
    // Moves the 't1' line from index 0 to index 10, behind 't10' and 't11', so the exact key has
    // to be found later in the text.
    lines.move (0, 10);   // 't1' after 't10' and 't11'
    EXPECT_EQ (StemNames::collectStemNames (songTextWith (lines)), names (11));
}

TEST_F (SongDataReaderTest, StemNameIsNotTrimmed)
{
    // Spaces around a stem name are kept as written.
    EXPECT_EQ (StemNames::collectStemNames ("\n'numStems': '1',\n't1': [' Lead vox ,m0'],"),
               juce::StringArray ({ " Lead vox " }));
}

TEST_F (SongDataReaderTest, FileFormDoesNothingForAMissingFile)
{
    TestHome home;
    FakeSongList library (libraryList);
    FakeStemStrips strips;
    // A missing file returns false and leaves both the list and the strips untouched, so the first
    // strip still reads "unnamed".
    EXPECT_FALSE (readSongData (library, home.path().getChildFile ("song_none.js"), strips));
    EXPECT_TRUE (library.rows.empty());
    EXPECT_EQ (strips.names.front(), "unnamed");

    const auto file = home.path().getChildFile ("song_a_0301.js");
    ASSERT_TRUE (file.replaceWithText (sampleSongText()));
    EXPECT_TRUE (readSongData (library, file, strips));
    ASSERT_EQ (library.rows.size(), 1u);
    // The row's path is the file's full path name.
    EXPECT_EQ (library.rows[0].songPath, file.getFullPathName());
}

//==============================================================================
namespace
{
    // A row as it stands before download, with every field filled from a remote source, so the
    // update tests can see which fields the local file replaces.
    SongRecord remoteRow()
    {
        SongRecord r;
        r.songPath = "https://host/songs/song_x.js";
        r.songId = "x_0301";
        r.songName = "Remote title";
        r.songArtist = "Remote artist";
        r.album = "Remote album";
        r.songGenre = "Remote genre";
        r.songDecade = "Remote decade";
        r.dateAdded = "Remote date";
        r.scoreFilename = "remote.pdf";
        r.songStatus = statusRemote;
        r.stemNames = { "kept" };
        return r;
    }
}

TEST_F (SongDataReaderTest, UpdateKeepsArtistGenreDecadeWhenAbsent)
{
    TestHome home;
    const auto file = home.path().getChildFile ("song_x_0301.js");
    ASSERT_TRUE (file.replaceWithText (songTextWith ({ "'mix': 'Local',", "'len': 61,", "'key': 'G',", "'songId': 'x_0301'," })));

    FakeSongList library (libraryList);
    library.rows.push_back (remoteRow());
    // The local file has no artist, genre or decade, so those keep their remote values, while
    // album, dateAdded and scoreFilename become "-"; stem names are kept, status becomes
    // statusDownloaded, and a length of 61 gives "01:01".
    ASSERT_TRUE (updateSongData (library, file, 0));

    const auto& r = library.rows[0];
    EXPECT_EQ (r.songPath, file.getFullPathName());
    EXPECT_EQ (r.songName, "Local");
    EXPECT_EQ (r.time, "01:01");
    EXPECT_EQ (r.key, "G");
    EXPECT_EQ (r.songArtist, "Remote artist");
    EXPECT_EQ (r.songGenre, "Remote genre");
    EXPECT_EQ (r.songDecade, "Remote decade");
    EXPECT_EQ (r.album, "-");
    EXPECT_EQ (r.dateAdded, "-");
    EXPECT_EQ (r.scoreFilename, "-");
    EXPECT_EQ (r.songStatus, statusDownloaded);
    EXPECT_EQ (r.stemNames, juce::StringArray ({ "kept" }));
}

TEST_F (SongDataReaderTest, UpdateTakesPresentFieldsAndScoreFilename)
{
    TestHome home;
    const auto file = home.path().getChildFile ("song_x_0301.js");
    ASSERT_TRUE (file.replaceWithText (sampleSongText().replace ("'ix': 0,", "'scoreFilename': 'score_x.png',")));

    FakeSongList setlist (setList);
    auto row = remoteRow();
    // Status 5 is expected to pass through the update unchanged, unlike statusRemote above, which
    // becomes statusDownloaded.
    row.songStatus = 5;
    setlist.rows.push_back (row);
    ASSERT_TRUE (updateSongData (setlist, file, 0));

    const auto& r = setlist.rows[0];
    EXPECT_EQ (r.songArtist, "The Band");
    EXPECT_EQ (r.songDecade, "80s");
    EXPECT_EQ (r.scoreFilename, "score_x.png");
    EXPECT_EQ (r.songStatus, 5);
}

TEST_F (SongDataReaderTest, UpdateBeyondTheEndAppendsAWholeRow)
{
    TestHome home;
    const auto file = home.path().getChildFile ("song_x_0301.js");
    ASSERT_TRUE (file.replaceWithText (songTextWith ({ "'mix': 'New',", "'songId': 'n_0301'," })));

    FakeSongList library (libraryList);
    library.rows.push_back (remoteRow());
    // Index 7 is past the only row, so a whole new record is appended with dashes for absent
    // fields and the first row stays as it was.
    ASSERT_TRUE (updateSongData (library, file, 7));
    ASSERT_EQ (library.rows.size(), 2u);
    EXPECT_EQ (library.rows[1].songName, "New");
    EXPECT_EQ (library.rows[1].songArtist, "-");
    EXPECT_EQ (library.rows[1].songStatus, statusDownloaded);
    EXPECT_EQ (library.rows[0], remoteRow());
}

TEST_F (SongDataReaderTest, UpdateOfAMissingFileChangesNothing)
{
    TestHome home;
    FakeSongList library (libraryList);
    library.rows.push_back (remoteRow());
    // A missing file returns false and the existing row is left as it was.
    EXPECT_FALSE (updateSongData (library, home.path().getChildFile ("song_gone.js"), 0));
    EXPECT_EQ (library.rows[0], remoteRow());
}

TEST_F (SongDataReaderTest, RemoteEntryFillsARow)
{
    // "dateAdded" fills the row while "added" is ignored here; the length of 125.5 gives time
    // "02:05".
    auto entry = juce::JSON::parse (R"({"mix":"Remote","len":125.5,"key":"C","songId":"r_0301",
        "url":"songs/song_r_0301.js","artist":"A","album":"B","genre":"G","decade":"60s",
        "dateAdded":"2020","scoreFilename":"s.png","added":"ignored"})");

    FakeSongList library (libraryList);
    readSongMeta (library, entry);
    FakeSongList setlist (setList);
    // An entry with only a title: missing text fields come back empty, not as dashes, and time is
    // "00:00".
    readSongMeta (setlist, juce::JSON::parse (R"({"mix":"Only title"})"));

    ASSERT_EQ (library.rows.size(), 1u);
    const auto& r = library.rows[0];
    EXPECT_EQ (r.songPath, "songs/song_r_0301.js");
    EXPECT_EQ (r.songName, "Remote");
    EXPECT_EQ (r.length, "125.5");
    EXPECT_EQ (r.time, "02:05");
    EXPECT_EQ (r.dateAdded, "2020");
    EXPECT_EQ (r.scoreFilename, "s.png");
    EXPECT_EQ (r.songStatus, statusRemote);
    EXPECT_TRUE (r.stemNames.isEmpty());

    ASSERT_EQ (setlist.rows.size(), 1u);
    EXPECT_EQ (setlist.rows[0].songStatus, statusInSetList);
    EXPECT_EQ (setlist.rows[0].songArtist, "");
    EXPECT_EQ (setlist.rows[0].time, "00:00");
}
