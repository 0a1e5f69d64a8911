/*
 * Tests the writing side: buildSongData turns fields, sections and stem names into script or JSON
 * text, buildSavedSongText rewrites an existing script keeping some of its lines, and saveSongFile
 * puts the result on disk. Many tests read the output back through readSongData,
 * songRecordFromText or readMetadata to check that values survive the trip. Those readers touch
 * the shared songState, so the tests that call them reset it. The failed-write test lowers the
 * process file-size limit and ignores SIGXFSZ, so writes past 4096 bytes fail with an error
 * instead of ending the process, then restores both.
 */
#include <gtest/gtest.h>
#include "SongFakes.h"
#include "SongTexts.h"
#include "song/SongDataReader.h"
#include "song/SongFileText.h"
#include "song/SongFileWriter.h"
#include "song/SongMetadataReader.h"
#include "song/SongState.h"
#include "song/StemNames.h"
#include "../support/TestHome.h"
#include <sys/resource.h>
#include <csignal>

namespace
{
    // Matches the fields inside sampleSongText, so the script build can be compared with it whole.
    SongDataFields sampleFields()
    {
        SongDataFields f;
        f.title = "Blue Skies";
        f.length = "245.7";
        f.key = "E";
        f.artist = "The Band";
        f.album = "First";
        f.genre = "Rock";
        f.decade = "80s";
        f.dateAdded = "2024-01-02";
        f.songId = "sqzm0089_0301";
        return f;
    }

    // Three sections whose start times 0, 30 and 60 become the chapTime list.
    SectionModelData sampleSections()
    {
        SectionModelData m;
        m.appendSection (0.0f, 30.0f, "Intro");
        m.appendSection (30.0f, 60.0f, "Verse");
        m.appendSection (60.0f, 245.7f, "Chorus");
        return m;
    }

    // Builds with a fixed movie name and fails the current test if the writer reports an error.
    juce::String build (bool json, const SongDataFields& f = sampleFields(), const SectionModelData& m = sampleSections(),
                        const juce::StringArray& stems = { "Click", "Vox", "Bass" })
    {
        juce::String out;
        EXPECT_TRUE (buildSongData (out, json, f, "sqzm0089_0301.qzm", m, stems).wasOk());
        return out;
    }
}

TEST (SongFileWriter, ScriptFormIsTheCanonicalLayout)
{
    EXPECT_EQ (build (false), sampleSongText());
}

TEST (SongFileWriter, ObjectFormIsValidJson)
{
    const auto text = build (true);
    // The JSON form uses double quotes, leaves numbers unquoted and has no apostrophes anywhere,
    // so juce::JSON can parse it below.
    EXPECT_TRUE (text.startsWith ("{\n\"mix\": \"Blue Skies\",\n\"url\":\"songs/sqzm0089_0301.qzm\",\n\"vol\": 200,\n"));
    EXPECT_TRUE (text.contains ("\n\"chapName\":\" Intro,Verse,Chorus\",\n\"chapTime\":\" 0,30,60\",\n\n\"numStems\": \"3\",\n"));
    EXPECT_TRUE (text.contains ("\n\"t1\": [\"Click,m0,s0,q0,l50,r50\"],\n"));
    EXPECT_TRUE (text.endsWith ("\"dlen\": \"00:00\"\n\n}\n\n"));
    EXPECT_FALSE (text.containsChar ('\''));

    juce::var parsed;
    ASSERT_TRUE (juce::JSON::parse (text, parsed).wasOk()) << text;
    EXPECT_EQ (parsed["mix"].toString(), "Blue Skies");
    EXPECT_EQ ((double) parsed["len"], 245.7);
    EXPECT_EQ (parsed["songId"].toString(), "sqzm0089_0301");
    EXPECT_EQ (parsed["t3"][0].toString(), "Bass,m0,s0,q0,l50,r50");
}

TEST (SongFileWriter, PiecesAreCutToAHundredCharacters)
{
    auto f = sampleFields();
    // A 150-character title and a 120-character section name are both cut to 100 characters rather
    // than refused.
    f.title = juce::String::repeatedString ("T", 150);
    auto m = sampleSections();
    m.chapName.set (1, juce::String::repeatedString ("N", 120));
    const auto text = build (false, f, m);

    EXPECT_TRUE (text.contains ("'mix': '" + juce::String::repeatedString ("T", 100) + "',\n"));
    EXPECT_TRUE (text.contains ("Intro," + juce::String::repeatedString ("N", 100) + ",Chorus"));
}

TEST (SongFileWriter, StartTimesUseSixSignificantDigits)
{
    SectionModelData m;
    m.appendSection (0.0f, 12.5f, "a");
    m.appendSection (12.5f, 95.123456f, "b");
    m.appendSection (95.123456f, 245.123f, "c");
    m.appendSection (245.123f, 300.0f, "d");
    // Start times pass through formatTime, so 95.123456 is written as 95.1235; the last section's
    // end, 300, is not written.
    EXPECT_TRUE (build (false, sampleFields(), m).contains ("'chapTime':' 0,12.5,95.1235,245.123',\n"));
}

struct StemLengthCase { int stemNumber; int nameLength; bool fits; };

static void PrintTo (const StemLengthCase& c, std::ostream* os) { *os << "stem " << c.stemNumber << ", " << c.nameLength << " characters"; }

class StemNameLength : public testing::TestWithParam<StemLengthCase> {};

TEST_P (StemNameLength, LinesLongerThanAHundredAreRefused)
{
    // Fills the stems before stemNumber with "S" and puts a name of the given length at
    // stemNumber.
    juce::StringArray stems;
    for (int i = 1; i < GetParam().stemNumber; ++i)
        stems.add ("S");
    stems.add (juce::String::repeatedString ("x", GetParam().nameLength));

    juce::String out = "untouched";
    const auto result = buildSongData (out, false, sampleFields(), "m.qzm", sampleSections(), stems);
    EXPECT_EQ (result.wasOk(), GetParam().fits);
    if (GetParam().fits)
    {
        FakeSongList list (setList);
        FakeStemStrips strips (0);
        // Reads the text back and checks that the long name arrives whole as the last stem name.
        EXPECT_EQ (readSongData (list, {}, out, strips).names.strings.getLast(), stems.strings.getLast());
    }
    else
    {
        EXPECT_EQ (out, "untouched");
        EXPECT_TRUE (result.getErrorMessage().contains ("too long")) << result.getErrorMessage();
        EXPECT_TRUE (result.getErrorMessage().contains ("stem " + juce::String (GetParam().stemNumber)));
    }
}

// A 100-character line cap explains the limits: the 't1' line is 8 characters of prefix, 71 of
// name and 21 of suffix, exactly 100, while 't10' takes one more character, leaving 70; on refusal
// out stays "untouched" and the message names the stem.
INSTANTIATE_TEST_SUITE_P (Cases, StemNameLength, testing::Values (
    StemLengthCase { 1, 71, true }, StemLengthCase { 1, 72, false },
    StemLengthCase { 10, 70, true }, StemLengthCase { 10, 71, false }, StemLengthCase { 14, 500, false }));

//==============================================================================
struct RoundTripCase
{
    const char* name;
    std::vector<std::pair<float, const char*>> sections;
    juce::StringArray stems;
};

static void PrintTo (const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class RoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P (RoundTrip, WrittenFileReadsBackTheSame)
{
    songState().reset();
    auto fields = sampleFields();
    fields.title = "Round " + juce::String (GetParam().name);
    fields.artist = "Ärtist Ünïcode";

    SectionModelData written;
    const auto& s = GetParam().sections;
    // Each section ends where the next one starts, and the last ends at 300.
    for (size_t i = 0; i < s.size(); ++i)
        written.appendSection (s[i].first, i + 1 < s.size() ? s[i + 1].first : 300.0f, s[i].second);

    juce::String text;
    ASSERT_TRUE (buildSongData (text, false, fields, "movie.qzm", written, GetParam().stems).wasOk());

    FakeSongList library (libraryList);
    FakeStemStrips strips;
    readSongData (library, "/songs/song_x.js", text, strips);
    ASSERT_EQ (library.rows.size(), 1u);
    const auto& r = library.rows[0];
    EXPECT_EQ (r.songName, fields.title);
    EXPECT_EQ (r.length, fields.length);
    EXPECT_EQ (r.key, fields.key);
    EXPECT_EQ (r.songArtist, fields.artist);
    EXPECT_EQ (r.album, fields.album);
    EXPECT_EQ (r.songGenre, fields.genre);
    EXPECT_EQ (r.songDecade, fields.decade);
    EXPECT_EQ (r.dateAdded, fields.dateAdded);
    EXPECT_EQ (r.songId, fields.songId);

    FakeLoadTarget target (300.0);
    SectionModelData read;
    const auto stems = readMetadata (text, read, target);
    // A case with no stem lines is expected to read back as the 14 defaults.
    EXPECT_EQ (stems.numStems, GetParam().stems.isEmpty() ? 14 : GetParam().stems.size());
    if (! GetParam().stems.isEmpty())
    {
        EXPECT_EQ (stems.names, GetParam().stems);
    }

    ASSERT_EQ (read.getNumSections(), written.getNumSections());
    for (int i = 0; i < read.getNumSections(); ++i)
    {
        EXPECT_EQ (read.chapName[i], written.chapName[i]);
        EXPECT_EQ (SongFileText::formatTime (read.startTime[i]), SongFileText::formatTime (written.startTime[i]));
        // Times pass through six significant digits, so they match only to 1e-5 relative, with
        // 1e-6 added for a start of zero.
        EXPECT_NEAR (read.startTime[i], written.startTime[i], std::abs (written.startTime[i]) * 1.0e-5 + 1.0e-6);
    }
    songState().reset();
}

INSTANTIATE_TEST_SUITE_P (Cases, RoundTrip, testing::Values (
    RoundTripCase { "plain", { { 0.0f, "Intro" }, { 30.0f, "Verse" }, { 60.0f, "Chorus" } }, { "A", "B" } },
    RoundTripCase { "fractional", { { 0.0f, "In" }, { 12.3456789f, "Mid" }, { 95.123456f, "Out" }, { 245.123f, "End" } },
                    { "Click", "Lead vox", "Bass", "Drums" } },
    RoundTripCase { "sixteenStems", { { 0.0f, "A" }, { 100.0f, "B" } },
                    { "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16" } },
    RoundTripCase { "noStems", { { 0.0f, "Solo" }, { 0.5f, "Tail" } }, {} },
    RoundTripCase { "unicode", { { 0.0f, "Größe" }, { 1.0f, "Ünïcode" } }, { "Göttin" } }),
    [] (const testing::TestParamInfo<RoundTripCase>& p) { return std::string (p.param.name); });

TEST (SongFileWriter, CommasAndApostrophesInSectionNamesKeepTheListsAligned)
{
    SectionModelData m;
    // Commas and apostrophes are dropped from names so the lists stay three long: "Verse, part 1"
    // reads back as "Verse part 1".
    m.appendSection (0.0f, 10.0f, "Verse, part 1");
    m.appendSection (10.0f, 20.0f, "Rockin'");
    m.appendSection (20.0f, 30.0f, "Outro");

    FakeLoadTarget target (30.0);
    SectionModelData read;
    readMetadata (build (false, sampleFields(), m), read, target);
    EXPECT_EQ (read.chapName, juce::StringArray ({ "Verse part 1", "Rockin", "Outro" }));
}

TEST (SongFileWriter, TitleWithCommaOrApostropheDoesNotSurvive)
{
    auto f = sampleFields();
    f.title = "Don't Stop, Now";
    // On read the title is cut at its first comma and loses its apostrophe: "Don't Stop, Now" ends
    // as "Dont Stop".
    const auto r = songRecordFromText ("p", build (false, f));
    EXPECT_EQ (r.songName, "Dont Stop");
}

//==============================================================================
TEST (SongFileSave, SavedTextKeepsTheOldStemLines)
{
    auto m = sampleSections();
    m.chapScorePos.set (1, 640);
    m.chapScoreFilename.set (1, "score_b.png");
    // The old text gains chapScoreTabName and tempo lines before 'ix'; the expected output keeps
    // tempo and the old stem lines, drops chapScoreTabName, and rebuilds the score position and
    // filename lists from the model.
    const auto old = sampleSongText().replace ("'ix': 0,", "'chapScoreTabName':' tab',\n'tempo': 120,\n'ix': 0,");
    const auto saved = buildSavedSongText (old, sampleFields(), "sqzm0089_0301.qzm", m);

    const juce::String expected =
        "\nsonglib.mixes.push({\n'mix': 'Blue Skies',\n'url':\"songs/sqzm0089_0301.qzm\",\n'vol': 200,\n'len': 245.7,\n"
        "'key': 'E',\n'artist': 'The Band',\n'album': 'First',\n'genre': 'Rock',\n'decade': '80s',\n'added': '2024-01-02',\n"
        "'chapName':' Intro,Verse,Chorus',\n'chapTime':' 0,30,60',\n'chapScorePos':' 0,640,0',\n"
        "'chapScoreFilename':' ,score_b.png,',\n\n"
        "'numStems': '3',\n't1': ['Click,m0,s0,q0,l50,r50'],\n't2': ['Vox,m0,s0,q0,l50,r50'],\n"
        "'t3': ['Bass,m0,s0,q0,l50,r50'],\n'tempo': 120,\n"
        "'ix': 0,\n'songId': 'sqzm0089_0301',\n'dlen': '00:00'\n\n});\n\n";
    EXPECT_EQ (saved, expected);
}

TEST (SongFileSave, WithoutNumStemsTheDefaultStemLinesAreWritten)
{
    // The old text has no numStems, so its custom 't1' line is dropped and the fourteen default
    // stem lines are written, with no count line.
    const auto old = songTextWith ({ "'mix': 'Old',", "'t1': ['Custom,m0,s0,q0,l50,r50'],", "'songId': 'o_0301'," });
    const auto saved = buildSavedSongText (old, sampleFields(), "m.qzm", sampleSections());

    EXPECT_FALSE (saved.contains ("numStems"));
    EXPECT_FALSE (saved.contains ("Custom"));
    EXPECT_TRUE (saved.contains ("\n\n't1': ['Intro clk,m0,s0,q0,l50,r50'],\n't2': ['Lead vox,m0,s0,q0,l50,r50'],\n"));
    EXPECT_TRUE (saved.contains ("'t13': ['Click2,m0,s0,q0,l50,r50'],\n't14': ['Vox cue,m0,s0,q0,l50,r50'],\n'ix': 0,\n"));
    EXPECT_EQ (StemNames::defaultStemLines().size(), 14);

    songState().reset();
    FakeSongList list (setList);
    FakeStemStrips strips;
    // Read back without a count, 14 stems are reported and the strips get the StemNames defaults
    // rather than the names on the written lines.
    const auto stems = readSongData (list, {}, saved, strips);
    EXPECT_EQ (stems.numStems, 14);
    EXPECT_EQ (strips.names[0], "INT CLK");
    EXPECT_EQ (strips.names[13], "VOX CUE");
    songState().reset();
}

TEST (SongFileSave, SavedFileReadsBackWithItsSections)
{
    TestHome home;
    const auto file = home.path().getChildFile ("song_sqzm0089_0301.js");
    ASSERT_TRUE (file.replaceWithText (sampleSongText()));

    auto m = sampleSections();
    m.chapName.set (0, "Count in");
    ASSERT_TRUE (saveSongFile (file, sampleFields(), "sqzm0089_0301.qzm", m).wasOk());

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("\nsonglib.mixes.push({\n"));
    EXPECT_FALSE (text.containsChar ('\r'));
    FakeLoadTarget target (245.7);
    SectionModelData read;
    readMetadata (text, read, target);
    EXPECT_EQ (read.chapName, juce::StringArray ({ "Count in", "Verse", "Chorus" }));
    EXPECT_EQ (target.strips.names[2], "Bass");
    // Only the song file is left in the folder, so no temporary file remains beside it.
    EXPECT_EQ (home.path().findChildFiles (juce::File::findFiles, false, "*").size(), 1);
    songState().reset();
}

TEST (SongFileSave, AFailedWriteLeavesTheOldFileWhole)
{
    TestHome home;
    const auto file = home.path().getChildFile ("song_sqzm0089_0301.js");
    // Written with "\n" endings so the comparison after the failed save is exact.
    ASSERT_TRUE (file.replaceWithText (sampleSongText(), false, false, "\n"));

    // A file size limit stands in for a full disk: writes past it fail.
    auto m = sampleSections();
    // Ten characters repeated 2000 times give a 20000-character name, pushing the saved text past
    // the limit set below.
    m.chapName.set (0, juce::String::repeatedString ("long name ", 2000));
    rlimit previous {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &previous), 0);
    // SIGXFSZ would otherwise end the process when a write crosses the limit; ignoring it makes
    // the write fail with an error instead.
    auto* previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = 4096;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &small), 0);

    const auto result = saveSongFile (file, sampleFields(), "sqzm0089_0301.qzm", m);

    // Both are restored before any check, so the lowered limit cannot leak into later tests.
    setrlimit (RLIMIT_FSIZE, &previous);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_TRUE (result.failed());
    // The old text is still whole and no extra file was left.
    EXPECT_EQ (file.loadFileAsString(), sampleSongText());
    EXPECT_EQ (home.path().findChildFiles (juce::File::findFiles, false, "*").size(), 1);
}

TEST (SongFileSave, MissingFolderFails)
{
    TestHome home;
    // The parent folder does not exist, so the save fails and creates nothing.
    const auto file = home.path().getChildFile ("nofolder/song_x.js");
    EXPECT_TRUE (saveSongFile (file, sampleFields(), "m.qzm", sampleSections()).failed());
    EXPECT_FALSE (file.exists());
}

TEST (SongFileSave, SaveReadsBinaryOldFilesWithoutHarm)
{
    juce::MemoryBlock b;
    juce::Random r (7);
    // Random-length prefixes of a fixed byte sequence, seeded for repeatability, form the old
    // text; the save must still end with the standard tail.
    for (int i = 0; i < 5000; ++i)
        b.append ("\n't'numStems'\x27\xff\x00", (size_t) (1 + r.nextInt (12)));
    const auto old = juce::String::createStringFromData (b.getData(), (int) b.getSize());
    const auto saved = buildSavedSongText (old, sampleFields(), "m.qzm", sampleSections());
    EXPECT_TRUE (saved.endsWith ("'ix': 0,\n'songId': 'sqzm0089_0301',\n'dlen': '00:00'\n\n});\n\n"));
}
