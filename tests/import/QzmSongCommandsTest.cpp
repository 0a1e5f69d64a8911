#include "../engine/StemFixtures.h"
#include "engine/MovieFile.h"
#include <gtest/gtest.h>

using namespace StemFixtures;

namespace
{
    struct Run
    {
        int exitCode = -1;
        juce::String output;
    };

    Run runQzm (const juce::StringArray& args, int streams = juce::ChildProcess::wantStdOut)
    {
        auto qzm = juce::SystemStats::getEnvironmentVariable ("QZM", {});
        juce::StringArray command { qzm };
        command.addArray (args);
        juce::ChildProcess process;
        Run run;
        if (qzm.isEmpty() || ! process.start (command, streams))
            return run;
        run.output = process.readAllProcessOutput();
        process.waitForProcessToFinish (60000);
        run.exitCode = (int) process.getExitCode();
        return run;
    }

    class QzmSongCommands : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (juce::SystemStats::getEnvironmentVariable ("QZM", {}).isEmpty())
                GTEST_SKIP() << "QZM is not set (run through ctest)";
            for (auto name : { "10 Keys.wav", "02 Bass.wav", "01 Drums.wav" })
                writeWav (stems.getChildFile (name), sines (2, 9000, 44100, 200 + name[1] * 10));
        }

        TempFolder folder;
        juce::File stems = folder.child ("stems");
    };
}

TEST_F (QzmSongCommands, BuildThenInfoListsTheTracksInFileNameOrder)
{
    auto song = folder.child ("song.qzm");
    auto built = runQzm ({ "build", stems.getFullPathName(), song.getFullPathName() });
    ASSERT_EQ (built.exitCode, 0) << built.output;

    auto info = runQzm ({ "info", song.getFullPathName() });
    ASSERT_EQ (info.exitCode, 0);
    auto json = juce::JSON::parse (info.output);
    EXPECT_EQ ((int) json["timeScale"], 44100);
    EXPECT_EQ ((int) json["sampleRate"], 44100);
    EXPECT_NEAR ((double) json["duration"], 9000 / 44100.0, 1e-9);
    auto* tracks = json["tracks"].getArray();
    ASSERT_NE (tracks, nullptr);
    ASSERT_EQ (tracks->size(), 3);
    const char* order[] { "01 Drums.wav", "02 Bass.wav", "10 Keys.wav" };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ ((int) (*tracks)[i]["index"], i + 1);
        EXPECT_EQ ((*tracks)[i]["name"].toString(), stems.getChildFile (order[i]).getFullPathName());
        EXPECT_EQ ((int) (*tracks)[i]["channels"], 2);
    }
}

TEST_F (QzmSongCommands, BuildPcmThenToWavGivesPcmTracksNamedTr)
{
    auto song = folder.child ("song.mov");
    ASSERT_EQ (runQzm ({ "build", stems.getFullPathName(), song.getFullPathName(), "--pcm" }).exitCode, 0);
    auto converted = folder.child ("converted.qzm");
    ASSERT_EQ (runQzm ({ "to-wav", song.getFullPathName(), converted.getFullPathName() }).exitCode, 0);

    juce::String error;
    auto movie = MovieFile::open (converted, error);
    ASSERT_NE (movie, nullptr) << error;
    ASSERT_EQ (movie->getInfo().tracks.size(), 3u);
    EXPECT_EQ (movie->getInfo().tracks[2].name, "tr_3");
}

TEST_F (QzmSongCommands, BadInputExitsNonZeroWithAMessage)
{
    folder.child ("text.qzm").replaceWithText ("not a movie");
    folder.child ("empty").createDirectory();
    auto out = folder.child ("out.qzm").getFullPathName();

    const juce::StringArray cases[] {
        { "info" },
        { "info", folder.child ("missing.qzm").getFullPathName() },
        { "info", folder.child ("text.qzm").getFullPathName() },
        { "info", stems.getChildFile ("01 Drums.wav").getFullPathName() },
        { "build", folder.child ("missing").getFullPathName(), out },
        { "build", folder.child ("empty").getFullPathName(), out },
        { "build", stems.getFullPathName() },
        { "build", stems.getFullPathName(), folder.child ("no/folder/x.qzm").getFullPathName() },
        { "to-wav", folder.child ("text.qzm").getFullPathName(), out },
        { "to-wav", folder.child ("missing.qzm").getFullPathName() },
        { "frobnicate" },
    };

    for (auto& args : cases)
    {
        auto run = runQzm (args, juce::ChildProcess::wantStdErr);
        EXPECT_GT (run.exitCode, 0) << args.joinIntoString (" ");
        EXPECT_LT (run.exitCode, 128) << "a crash: " << args.joinIntoString (" ");
        EXPECT_TRUE (run.output.startsWith ("qzm") || run.output.startsWith ("usage")) << run.output;
    }
    EXPECT_FALSE (folder.child ("out.qzm").exists());
}
