/*
 * Tests SongMetadata's readers. Each reader pulls one kind of entry out of a song text into a
 * SectionModelData: readSections, readScoreParts, readScoreFlags and readTabs, plus readMetadata,
 * which also hands stems and sections to a FakeLoadTarget. Most cases build text with songTextWith
 * from a few lines and compare the model's parallel arrays with expected values; table cases are
 * gtest parameters named by their name field. A last table feeds empty, random, unbalanced and
 * ten-megabyte inputs, checking only that the model stays consistent and bounded.
 */
#include <gtest/gtest.h>
#include "SongFakes.h"
#include "SongTexts.h"
#include "song/SongMetadataReader.h"
#include "song/SongState.h"
#include "song/StemNames.h"

namespace
{
    // One row of the model's parallel arrays. The comparison is exact, so expected times must be
    // written as the same float literals the reader produces.
    struct Section
    {
        float start, stop;
        juce::String name;
        bool operator== (const Section& o) const { return start == o.start && stop == o.stop && name == o.name; }
    };

    // Lets gtest print both vectors when a comparison fails.
    std::ostream& operator<< (std::ostream& os, const Section& s)
    {
        return os << "{" << s.start << ", " << s.stop << ", \"" << s.name << "\"}";
    }

    // Reads index i of startTime, stopTime and chapName for each of getNumSections rows.
    std::vector<Section> sectionsOf (const SectionModelData& m)
    {
        std::vector<Section> result;
        for (int i = 0; i < m.getNumSections(); ++i)
            result.push_back ({ m.startTime[i], m.stopTime[i], m.chapName[i] });
        return result;
    }

    // Every table case also checks that the model's arrays agree in length.
    std::vector<Section> readSectionsOf (const juce::StringArray& lines, double duration)
    {
        SectionModelData m;
        SongMetadata::readSections (songTextWith (lines), duration, m);
        EXPECT_TRUE (m.isConsistent());
        return sectionsOf (m);
    }
}

struct SectionCase
{
    const char* name;
    juce::StringArray lines;
    double duration;
    std::vector<Section> expected;
};

static void PrintTo (const SectionCase& c, std::ostream* os) { *os << c.name; }

class SectionCases : public testing::TestWithParam<SectionCase> {};

TEST_P (SectionCases, SectionsAsRead)
{
    EXPECT_EQ (readSectionsOf (GetParam().lines, GetParam().duration), GetParam().expected);
}

// Each start is its time and each stop is the next time, with the last stop equal to the duration;
// a single time still starts at 0. Without times there is one unnamed section. An empty time drops
// its name, extra names are ignored and missing names are blank. A trailing comma adds nothing.
// Text, nan, inf or a value beyond float range reads as 0. A list with no closing quote-comma is
// treated as absent.
INSTANTIATE_TEST_SUITE_P (Cases, SectionCases, testing::Values (
    SectionCase { "threeTimes", { "'chapName':' Intro,Verse,Chorus',", "'chapTime':' 0,30,60'," }, 200,
                  { { 0, 30, "Intro" }, { 30, 60, "Verse" }, { 60, 200, "Chorus" } } },
    SectionCase { "namesAfterTimes", { "'chapTime':' 0,30,60',", "'chapName':' Intro,Verse,Chorus'," }, 200,
                  { { 0, 30, "Intro" }, { 30, 60, "Verse" }, { 60, 200, "Chorus" } } },
    SectionCase { "singleTime", { "'chapName':' Only',", "'chapTime':' 15'," }, 180, { { 0, 180, "Only" } } },
    SectionCase { "noTimes", { "'chapName':' Intro,Verse',", "'len': 3," }, 90, { { 0, 90, "" } } },
    SectionCase { "emptyTimeSkipsItsName", { "'chapName':' A,B,C',", "'chapTime':' 0,,30'," }, 100,
                  { { 0, 30, "A" }, { 30, 100, "C" } } },
    SectionCase { "moreNames", { "'chapName':' A,B,C,D',", "'chapTime':' 0,10'," }, 50,
                  { { 0, 10, "A" }, { 10, 50, "B" } } },
    SectionCase { "fewerNames", { "'chapName':' A',", "'chapTime':' 0,10,20'," }, 50,
                  { { 0, 10, "A" }, { 10, 20, "" }, { 20, 50, "" } } },
    SectionCase { "trailingComma", { "'chapName':' A,B,',", "'chapTime':' 0,10,'," }, 50,
                  { { 0, 10, "A" }, { 10, 50, "B" } } },
    SectionCase { "notANumber", { "'chapName':' A,B',", "'chapTime':' 0,abc'," }, 50,
                  { { 0, 0, "A" }, { 0, 50, "B" } } },
    SectionCase { "nanIsZero", { "'chapName':' A,B',", "'chapTime':' nan,inf'," }, 50,
                  { { 0, 0, "A" }, { 0, 50, "B" } } },
    SectionCase { "beyondFloatIsZero", { "'chapName':' A,B',", "'chapTime':' 0,1111111111111111111111111111111111111111'," }, 50,
                  { { 0, 0, "A" }, { 0, 50, "B" } } },
    SectionCase { "fractional", { "'chapName':' A,B',", "'chapTime':' 0,95.1235'," }, 120,
                  { { 0, 95.1235f, "A" }, { 95.1235f, 120, "B" } } },
    SectionCase { "unterminatedList", { "'chapName':' A,B'", "'chapTime':' 0,10" }, 50, { { 0, 50, "" } } },
    SectionCase { "keyAtStart", {}, 40, { { 0, 40, "" } } }),
    [] (const testing::TestParamInfo<SectionCase>& p) { return std::string (p.param.name); });

TEST (SongMetadataReader, KeyAtPositionZeroGivesOneUnnamedSection)
{
    SectionModelData m;
    // The text starts with the key itself, with no newline before it, and the result is the single
    // default section.
    SongMetadata::readSections ("'chapTime':' 0,30,60',\n'chapName':' A,B,C',", 100, m);
    EXPECT_EQ (sectionsOf (m), (std::vector<Section> { { 0, 100, "" } }));
}

TEST (SongMetadataReader, SectionsReplaceThePreviousSong)
{
    SectionModelData m;
    // Stale row and play state from an earlier song, which the read must replace, not extend.
    m.appendSection (0, 5, "old", 7, "old.png");
    m.playState = 2;
    SongMetadata::readSections (sampleSongText(), 200, m);
    EXPECT_TRUE (m.isConsistent());
    // maxIndex equals the section count, and every per-section array is refilled with its default:
    // score position 0, empty filename, play counts 1, enabled true.
    EXPECT_EQ (m.maxIndex, 3);
    EXPECT_EQ (m.playState, 0);
    EXPECT_EQ (m.chapScorePos, juce::Array<int> ({ 0, 0, 0 }));
    EXPECT_EQ (m.chapScoreFilename, juce::StringArray ({ "", "", "" }));
    EXPECT_EQ (m.playCount, juce::Array<int> ({ 1, 1, 1 }));
    EXPECT_EQ (m.enabled, juce::Array<bool> ({ true, true, true }));
    EXPECT_EQ (m.playCount2, juce::Array<int> ({ 1, 1, 1 }));
}

//==============================================================================
TEST (SongMetadataReader, ScorePartsAreReadAndPadded)
{
    // The expected values show spaces around positions being trimmed. An empty filename takes the
    // previous one, and a short list is padded with its last name, so "k.png" fills three
    // positions. A leading empty filename stays empty because nothing comes before it.
    const auto text = songTextWith ({
        "'chapScoreParts': [",
        "{'partName':'Guitar', 'partPos':'0, 120,240', 'partFilename':'g1.png,,g2.png'},",
        "{'partName':'Keys', 'partPos':'5,6,7', 'partFilename':'k.png'},",
        "{'partName':'Bass', 'partPos':'1,2', 'partFilename':',b.png'},",
        "],"
    });
    SectionModelData m;
    SongMetadata::readScoreParts (text, m);

    EXPECT_EQ (m.chapScorePartName, juce::StringArray ({ "Guitar", "Keys", "Bass" }));
    ASSERT_EQ (m.stemPosArray.size(), 3u);
    EXPECT_EQ (m.stemPosArray[0].partPos, juce::Array<int> ({ 0, 120, 240 }));
    EXPECT_EQ (m.stemPosArray[0].partFilename, juce::StringArray ({ "g1.png", "g1.png", "g2.png" }));
    EXPECT_EQ (m.stemPosArray[1].partFilename, juce::StringArray ({ "k.png", "k.png", "k.png" }));
    EXPECT_EQ (m.stemPosArray[2].partFilename, juce::StringArray ({ "", "b.png" }));
}

// A part whose filenames outnumber its positions is dropped together with its name, while the
// parts after it are still read.
TEST (SongMetadataReader, PartWithMoreFilesThanPositionsIsDroppedWithItsName)
{
    const auto text = songTextWith ({
        "'chapScoreParts': [",
        "{'partName':'Odd', 'partPos':'1', 'partFilename':'a,b,c'},",
        "{'partName':'Good', 'partPos':'1,2', 'partFilename':'x,y'},",
        "],"
    });
    SectionModelData m;
    SongMetadata::readScoreParts (text, m);
    EXPECT_EQ (m.chapScorePartName, juce::StringArray ({ "Good" }));
    ASSERT_EQ (m.stemPosArray.size(), 1u);
    EXPECT_EQ (m.stemPosArray[0].partFilename, juce::StringArray ({ "x", "y" }));
}

// The list ends at the first ']', so the "Outside" entry is never seen. The entry without
// positions is skipped, and the stale name and part seeded here must be cleared.
TEST (SongMetadataReader, PartsEndAtTheFirstBracketAndSkipIncompleteEntries)
{
    const auto text = songTextWith ({
        "'chapScoreParts': [",
        "{'partName':'NoPositions'},",
        "],",
        "'other': [{'partName':'Outside', 'partPos':'1', 'partFilename':'o'}],"
    });
    SectionModelData m;
    m.chapScorePartName.add ("stale");
    m.stemPosArray.push_back ({});
    SongMetadata::readScoreParts (text, m);
    EXPECT_TRUE (m.chapScorePartName.isEmpty());
    EXPECT_TRUE (m.stemPosArray.empty());
}

TEST (SongMetadataReader, UnbalancedApostrophesInPartsStopTheScan)
{
    SectionModelData m;
    // The same model is read twice, once with an unclosed name and once with an unclosed position
    // list; neither leaves a name behind.
    SongMetadata::readScoreParts (songTextWith ({ "'chapScoreParts': [{'partName':'Open, 'partPos':'1]" }), m);
    SongMetadata::readScoreParts (songTextWith ({ "'chapScoreParts': [{'partName':'A', 'partPos':'1,2]" }), m);
    EXPECT_TRUE (m.chapScorePartName.isEmpty());
}

struct FlagCase
{
    const char* name;
    juce::StringArray lines;
    bool valid;
    int mask;
};

static void PrintTo (const FlagCase& c, std::ostream* os) { *os << c.name; }

class ScoreFlagCases : public testing::TestWithParam<FlagCase> {};

// Parts are read first because the expected validity depends on them: with no parts it stays
// false.
TEST_P (ScoreFlagCases, ValidityAndGroupMask)
{
    auto lines = GetParam().lines;
    const auto text = songTextWith (lines);
    SectionModelData m;
    SongMetadata::readScoreParts (text, m);
    SongMetadata::readScoreFlags (text, m);
    EXPECT_EQ (m.scorePosIsValid, GetParam().valid);
    EXPECT_EQ (m.chapScoreGroupMask, GetParam().mask);
}

static const char* const onePart = "'chapScoreParts': [{'partName':'P', 'partPos':'1', 'partFilename':'f'}],";

// With parts present, validity is true unless chapScorePosIsValid is 0, with or without a space
// after the colon. The mask is read either way too. With mask entries 2 and then 1, the result is
// 2.
INSTANTIATE_TEST_SUITE_P (Cases, ScoreFlagCases, testing::Values (
    FlagCase { "partsNoFlags", { onePart }, true, 0 },
    FlagCase { "noParts", { "'x': 1," }, false, 0 },
    FlagCase { "invalid", { onePart, "'chapScorePosIsValid':0," }, false, 0 },
    FlagCase { "invalidSpaced", { onePart, "'chapScorePosIsValid': 0," }, false, 0 },
    FlagCase { "validOne", { onePart, "'chapScorePosIsValid':1," }, true, 0 },
    FlagCase { "mask1", { "'chapScoreGroupMask':1," }, false, 1 },
    FlagCase { "mask1Spaced", { "'chapScoreGroupMask': 1," }, false, 1 },
    FlagCase { "mask2Spaced", { "'chapScoreGroupMask': 2," }, false, 2 },
    FlagCase { "bothTwoWins", { "'chapScoreGroupMask':2,", "'chapScoreGroupMask': 1," }, false, 2 }),
    [] (const testing::TestParamInfo<FlagCase>& p) { return std::string (p.param.name); });

TEST (SongMetadataReader, TabsArePairedAndReplaced)
{
    SectionModelData m;
    m.chapScoreTabName.add ("previous song's tab");
    m.chapScoreTabUrl.add ("http://old");
    SongMetadata::readTabs (songTextWith ({ "'chapScoreTabName':' Chords, ,Lyrics,Extra',",
                                            "'chapScoreTabUrl':' http://a,http://b,http://c'," }), m);
    EXPECT_EQ (m.chapScoreTabName, juce::StringArray ({ "Chords", "Lyrics" }));
    EXPECT_EQ (m.chapScoreTabUrl, juce::StringArray ({ "http://a", "http://c" }));

    // Names without any url list clear both arrays, along with the previous pairs.
    SongMetadata::readTabs (songTextWith ({ "'chapScoreTabName':' Chords'," }), m);
    EXPECT_TRUE (m.chapScoreTabName.isEmpty());
    EXPECT_TRUE (m.chapScoreTabUrl.isEmpty());
}

//==============================================================================
TEST (SongMetadataReader, ReadMetadataHandsTheSongToThePlayer)
{
    songState().reset();
    // With three stems, strips past the third keep empty names. loadedModel shows the target was
    // handed this very model.
    FakeLoadTarget target (200.0, 16);
    SectionModelData m;
    const auto stems = readMetadata (sampleSongText(), m, target);

    EXPECT_EQ (target.timeBarRange, 200.0);
    EXPECT_EQ (target.laidOutStems, 3);
    EXPECT_EQ (songState().gNumStems, 3);
    EXPECT_EQ (songState().gStemListLen, 3);
    EXPECT_EQ (stems.names, juce::StringArray ({ "Click", "Vox", "Bass" }));
    EXPECT_EQ (target.strips.names[1], "Vox");
    EXPECT_EQ (target.strips.names[3], "");
    EXPECT_EQ (target.sectionsLoadedCalls, 1);
    EXPECT_EQ (target.loadedModel, &m);
    EXPECT_EQ (sectionsOf (m), (std::vector<Section> { { 0, 30, "Intro" }, { 30, 60, "Verse" }, { 60, 200, "Chorus" } }));
    songState().reset();
}

TEST (SongMetadataReader, SixteenStemsLayOutSixteenStrips)
{
    songState().reset();
    auto lines = juce::StringArray { "'numStems': '16'," };
    // Each "tN" line carries the stem name as the first comma field; the rest of the fields are
    // not checked here.
    for (int i = 1; i <= 16; ++i)
        lines.add ("'t" + juce::String (i) + "': ['Stem" + juce::String (i) + ",m0,s0,q0,l50,r50'],");
    FakeLoadTarget target (100.0, 16);
    SectionModelData m;
    readMetadata (songTextWith (lines), m, target);

    EXPECT_EQ (target.laidOutStems, 16);
    EXPECT_EQ (songState().gNumStems, 16);
    EXPECT_EQ (songState().gStemListLen, 16);
    EXPECT_EQ (target.strips.names[15], "Stem16");
    songState().reset();
}

TEST (SongMetadataReader, NoStemCountGivesFourteenDefaultNames)
{
    songState().reset();
    FakeLoadTarget target (100.0, 15);
    SectionModelData m;
    // A stem count of 0 ignores the custom "t1" line and lays out the fourteen default names, so
    // the fifteenth strip stays blank.
    readMetadata (songTextWith ({ "'t1': ['Custom,m0,s0,q0,l50,r50'],", "'numStems': '0'," }), m, target);

    EXPECT_EQ (target.laidOutStems, 14);
    EXPECT_EQ (songState().gStemListLen, 14);
    EXPECT_EQ (target.strips.names[0], "INT CLK");
    EXPECT_EQ (target.strips.names[13], "VOX CUE");
    EXPECT_EQ (target.strips.names[14], "");
    songState().reset();
}

//==============================================================================
struct BadInputCase
{
    const char* name;
    std::function<juce::String()> make;
};

static void PrintTo (const BadInputCase& c, std::ostream* os) { *os << c.name; }

class BadInput : public testing::TestWithParam<BadInputCase> {};

TEST_P (BadInput, ReadsWithoutHarm)
{
    const auto text = GetParam().make();
    FakeLoadTarget target (60.0);
    SectionModelData m;
    readMetadata (text, m, target);

    // These checks hold for any input: arrays agree, at least one section exists, the last stop is
    // the 60 s duration, names match parts, each part's lists match, and the stem count stays
    // within maxStems.
    EXPECT_TRUE (m.isConsistent());
    ASSERT_GE (m.getNumSections(), 1);
    EXPECT_EQ (m.stopTime.getLast(), 60.0f);
    EXPECT_EQ (m.chapScorePartName.size(), (int) m.stemPosArray.size());
    for (auto& part : m.stemPosArray)
        EXPECT_EQ (part.partPos.size(), part.partFilename.size());
    EXPECT_LE (songState().gNumStems, StemNames::maxStems);
    songState().reset();
}

static juce::String repeated (const char* piece, int times)
{
    // Built in a std::string and converted once at the end.
    std::string s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return juce::String (s);
}

INSTANTIATE_TEST_SUITE_P (Cases, BadInput, testing::Values (
    BadInputCase { "empty", [] { return juce::String(); } },
    BadInputCase { "noKeys", [] { return juce::String ("just some words, and commas, 'quotes'"); } },
    BadInputCase { "binary", [] {
        juce::MemoryBlock b;
        // The fixed seed makes the random input the same on every run.
        juce::Random r (42);
        for (int i = 0; i < 20000; ++i)
            b.append ("\x27\x2c\x5b\x5d\xff\x00\xc3\x3a\x74", (size_t) (1 + r.nextInt (9)));
        return juce::String::createStringFromData (b.getData(), (int) b.getSize());
    } },
    BadInputCase { "unbalanced", [] { return juce::String ("\n'chapName':' A,'B,C\n'chapTime':' 0,'5,\n'chapScoreParts':[{'partName':'x"); } },
    BadInputCase { "keysAtStart", [] { return juce::String ("'chapTime':' 0,5',\n'numStems': '3',"); } },
    BadInputCase { "tenMegabytesOfSections", [] {
        // 2.5 million two-byte entries in each list, about ten megabytes in all.
        return "\n'chapName':' " + repeated ("n,", 2500000) + "',\n'chapTime':' " + repeated ("1,", 2500000) + "',";
    } },
    BadInputCase { "tenMegabytesOfParts", [] {
        return "\n'chapScoreParts': [" + repeated ("{'partName':'P', 'partPos':'1,2', 'partFilename':'a'},", 200000) + "]";
    } },
    BadInputCase { "tenMegabytesOfStemLines", [] {
        // A huge stem count with a million unterminated "t1" entries.
        return "\n'numStems': '9999'," + repeated ("'t1': ['x,", 1000000);
    } },
    BadInputCase { "tenMegabytesOfTabs", [] {
        return "\n'chapScoreTabName':' " + repeated ("a,", 2500000) + "',\n'chapScoreTabUrl':' " + repeated ("u,", 2500000) + "',";
    } }),
    [] (const testing::TestParamInfo<BadInputCase>& p) { return std::string (p.param.name); });
