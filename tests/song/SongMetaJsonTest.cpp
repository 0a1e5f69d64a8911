/*
 * Tests songMetaJson, which turns a song text and a duration into a var holding the song's record
 * fields, sections, stems and score data. It also tests the qzm tool's meta command, whose printed
 * JSON must match songMetaJson for the same file. The tool runs as a child process, and the
 * bad-argument cases check its exit code and message. songMetaJson touches songState, so each test
 * resets it afterwards.
 */
#include <gtest/gtest.h>
#include "SongTexts.h"
#include "../support/TestHome.h"
#include "song/SongMetaJson.h"
#include "song/SongState.h"

namespace
{
    // Inserts the score entries in front of the sample's "'ix': 0," entry, so they only appear if
    // the sample text contains it. The part's empty middle filename is expected to read back as
    // the previous "a.png", and the leading spaces in the tab name and url are expected to be
    // trimmed.
    juce::String withScoreData (juce::String text)
    {
        return text.replace ("'ix': 0,",
                             "'chapScoreParts': [{'partName':'Gtr', 'partPos':'0,10,20', 'partFilename':'a.png,,b.png'}],\n"
                             "'chapScoreGroupMask': 2,\n"
                             "'chapScoreTabName':' Chords',\n'chapScoreTabUrl':' http://tabs/1',\n'ix': 0,");
    }

    juce::File qzmTool()
    {
        // A QZM environment variable overrides the default of a "qzm" file next to the test
        // executable.
        const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("QZM", {});
        if (fromEnvironment.isNotEmpty())
            return juce::File (fromEnvironment);
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("qzm");
    }

    struct ToolRun
    {
        int exitCode = -1;
        juce::String output;
    };

    // If the process cannot start, the result keeps exitCode -1 and empty output, which fails the
    // exit-code assertions. Otherwise all output is read first, then the exit code is taken after
    // waiting up to 10 seconds.
    ToolRun runQzm (const juce::StringArray& args)
    {
        juce::StringArray command { qzmTool().getFullPathName() };
        command.addArray (args);
        juce::ChildProcess process;
        ToolRun run;
        if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return run;
        run.output = process.readAllProcessOutput();
        process.waitForProcessToFinish (10000);
        run.exitCode = (int) process.getExitCode();
        return run;
    }
}

TEST (SongMetaJson, RecordSectionsStemsAndScore)
{
    // With a duration of 200, the last section stops at 200, while "length" and "time" come from
    // the text itself.
    const auto meta = songMetaJson (withScoreData (sampleSongText()), 200.0);
    songState().reset();

    EXPECT_EQ (meta["songId"].toString(), "sqzm0089_0301");
    EXPECT_EQ (meta["songName"].toString(), "Blue Skies");
    EXPECT_EQ (meta["key"].toString(), "E");
    EXPECT_EQ (meta["time"].toString(), "04:05");
    EXPECT_EQ (meta["length"].toString(), "245.7");
    EXPECT_EQ (meta["songArtist"].toString(), "The Band");
    EXPECT_EQ (meta["album"].toString(), "First");
    EXPECT_EQ (meta["songGenre"].toString(), "Rock");
    EXPECT_EQ (meta["songDecade"].toString(), "80s");
    EXPECT_EQ (meta["dateAdded"].toString(), "2024-01-02");
    EXPECT_EQ (meta["scoreFilename"].toString(), "");
    EXPECT_EQ (meta["movieFile"].toString(), "sqzm0089_0301.qzm");
    EXPECT_EQ ((int) meta["numStems"], 3);
    EXPECT_EQ (meta["stemNames"].size(), 3);
    EXPECT_EQ (meta["stemNames"][2].toString(), "Bass");

    ASSERT_EQ (meta["sections"].size(), 3);
    EXPECT_EQ ((double) meta["sections"][2]["start"], 60.0);
    EXPECT_EQ ((double) meta["sections"][2]["stop"], 200.0);
    EXPECT_EQ (meta["sections"][0]["name"].toString(), "Intro");

    ASSERT_EQ (meta["scoreParts"].size(), 1);
    EXPECT_EQ (meta["scoreParts"][0]["name"].toString(), "Gtr");
    EXPECT_EQ ((int) meta["scoreParts"][0]["partPos"][1], 10);
    EXPECT_EQ (meta["scoreParts"][0]["partFilename"][1].toString(), "a.png");
    EXPECT_TRUE ((bool) meta["scorePosIsValid"]);
    EXPECT_EQ ((int) meta["chapScoreGroupMask"], 2);
    ASSERT_EQ (meta["tabs"].size(), 1);
    EXPECT_EQ (meta["tabs"][0]["url"].toString(), "http://tabs/1");
}

TEST (SongMetaJson, EmptyTextGivesTheDefaults)
{
    // Empty text still yields a full record: an artist of "-", fourteen default stem names and one
    // section that stops at the given duration of 0.
    const auto meta = songMetaJson ({}, 0.0);
    songState().reset();
    EXPECT_EQ (meta["songName"].toString(), "");
    EXPECT_EQ (meta["songArtist"].toString(), "-");
    EXPECT_EQ ((int) meta["numStems"], 14);
    EXPECT_EQ (meta["stemNames"][0].toString(), "INT CLK");
    ASSERT_EQ (meta["sections"].size(), 1);
    EXPECT_EQ ((double) meta["sections"][0]["stop"], 0.0);
    EXPECT_FALSE ((bool) meta["scorePosIsValid"]);
}

TEST (QzmMeta, PrintsWhatThePlayerReads)
{
    TestHome home;
    const auto file = home.path().getChildFile ("song_sqzm0089_0301.js");
    ASSERT_TRUE (file.replaceWithText (withScoreData (sampleSongText())));

    // The duration 245.7 must reach the last section's stop time, which is checked as a float
    // because the JSON round trip goes through double.
    const auto run = runQzm ({ "meta", file.getFullPathName(), "--duration", "245.7" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    juce::var printed;
    ASSERT_TRUE (juce::JSON::parse (run.output, printed).wasOk()) << run.output;
    // Serialising both sides compares the whole structure at once, not field by field.
    EXPECT_EQ (juce::JSON::toString (printed), juce::JSON::toString (songMetaJson (file.loadFileAsString(), 245.7)));
    EXPECT_FLOAT_EQ ((float) (double) printed["sections"][2]["stop"], 245.7f);
    songState().reset();
}

// Per the cases below, argument errors exit with 2 and a missing file exits with 1.
struct BadArgsCase
{
    const char* name;
    std::vector<const char*> args;
    int exitCode;
    const char* message;
};

// gtest uses this to name a failing case by its name field.
static void PrintTo (const BadArgsCase& c, std::ostream* os) { *os << c.name; }

class QzmMetaBadArgs : public testing::TestWithParam<BadArgsCase> {};

TEST_P (QzmMetaBadArgs, ErrorAndNonZeroExit)
{
    // Every case runs the meta subcommand and appends the case's own arguments after it.
    juce::StringArray args { "meta" };
    for (auto* a : GetParam().args)
        args.add (a);
    const auto run = runQzm (args);
    EXPECT_EQ (run.exitCode, GetParam().exitCode) << run.output;
    EXPECT_TRUE (run.output.contains (GetParam().message)) << run.output;
}

// "a.js" does not exist, yet these cases expect 2, not 1, so argument checks must come before the
// file is opened. A duration must be a number that is not negative, not nan and not as large as
// 1e300.
INSTANTIATE_TEST_SUITE_P (Cases, QzmMetaBadArgs, testing::Values (
    BadArgsCase { "noFile", {}, 2, "no metadata file given" },
    BadArgsCase { "missingFile", { "/nonexistent/song_x.js" }, 1, "no such file" },
    BadArgsCase { "noDuration", { "a.js", "--duration" }, 2, "--duration needs" },
    BadArgsCase { "textDuration", { "a.js", "--duration", "long" }, 2, "not a duration" },
    BadArgsCase { "negativeDuration", { "a.js", "--duration", "-5" }, 2, "not a duration" },
    BadArgsCase { "nanDuration", { "a.js", "--duration", "nan" }, 2, "not a duration" },
    BadArgsCase { "hugeDuration", { "a.js", "--duration", "1e300" }, 2, "not a duration" },
    BadArgsCase { "unknownOption", { "a.js", "--fast" }, 2, "unknown option" },
    BadArgsCase { "twoFiles", { "a.js", "b.js" }, 2, "more than one file" }),
    [] (const testing::TestParamInfo<BadArgsCase>& p) { return std::string (p.param.name); });
