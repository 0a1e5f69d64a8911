#include <gtest/gtest.h>
#include "score/ScoreDownloader.h"
#include "online/DeploymentConfig.h"
#include "song/SectionModelData.h"
#include "online/LocalSongService.h"
#include "support/TestHome.h"
#include "score/ScoreFixtures.h"

namespace
{
    class ScoreDownloaderTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE (service.isRunning());
            songs.createDirectory();
        }

        ScoreDownloader downloader() const { return { songs, DeploymentConfig::storageBase(), 5000 }; }

        TestHome home;
        LocalSongService service;
        juce::File songs = home.songsFolder();
    };

    TEST_F (ScoreDownloaderTest, MissingPagesArriveByteIdenticalEachOnce)
    {
        const auto report = downloader().downloadMissing (freeDemoSongWithScore(), true);
        EXPECT_EQ (report.downloaded, juce::StringArray ({ "score_sqzm0089_guitar_1.png", "score_sqzm0089_guitar_2.png",
                                                           "score_sqzm0089_bass_1.png" }));
        EXPECT_TRUE (report.failed.isEmpty());
        for (auto& name : report.downloaded)
        {
            juce::MemoryBlock got, sent;
            ASSERT_TRUE (songs.getChildFile (name).loadFileAsData (got));
            ASSERT_TRUE (service.bucket().getChildFile (name).loadFileAsData (sent));
            EXPECT_GT (sent.getSize(), 1000u);
            EXPECT_EQ (got, sent) << name;
        }
        // Present pages are not fetched again.
        EXPECT_TRUE (downloader().downloadMissing (freeDemoSongWithScore(), true).downloaded.isEmpty());
    }

    TEST_F (ScoreDownloaderTest, ATraversalNameOrAMissingPageWritesNothing)
    {
        SectionModelData song;
        song.appendSection (0, 1, "A");
        song.chapScorePartName.add ("Guitar");
        song.stemPosArray.push_back ({ { 0, 0, 0 }, { "../../escaped.png", "score_not_there.png", "notes.txt" } });
        service.writeBucketFile ("escaped.png", "would escape");

        const auto report = downloader().downloadMissing (song, true);
        EXPECT_TRUE (report.downloaded.isEmpty());
        EXPECT_EQ (report.failed, juce::StringArray ({ "score_not_there.png" }));
        EXPECT_EQ (report.refused, juce::StringArray ({ "../../escaped.png", "notes.txt" }));
        EXPECT_TRUE (songs.findChildFiles (juce::File::findFilesAndDirectories, true).isEmpty());
        EXPECT_FALSE (home.path().getChildFile ("escaped.png").exists());
        EXPECT_FALSE (home.path().getChildFile ("Music/escaped.png").exists());
    }

    TEST_F (ScoreDownloaderTest, AnEmptyAnswerWritesNothingAndIsTriedAgain)
    {
        service.writeBucketFile ("score_empty.png", "");
        EXPECT_FALSE (downloader().fetch ("score_empty.png"));
        EXPECT_FALSE (songs.getChildFile ("score_empty.png").exists());
    }

    TEST_F (ScoreDownloaderTest, NothingIsFetchedOffline)
    {
        const auto report = downloader().downloadMissing (freeDemoSongWithScore(), false);
        EXPECT_TRUE (report.downloaded.isEmpty());
        EXPECT_TRUE (report.failed.isEmpty());
        EXPECT_TRUE (songs.findChildFiles (juce::File::findFiles, false).isEmpty());
    }

    TEST (ScoreDownloaderNames, EachNameOnceInOrderOfFirstUse)
    {
        EXPECT_EQ (ScoreDownloader::namesUsedBy (freeDemoSongWithScore()),
                   juce::StringArray ({ "score_sqzm0089_guitar_1.png", "score_sqzm0089_guitar_2.png", "score_sqzm0089_bass_1.png" }));
    }

    TEST (ScoreDownloaderTimeout, AnUnansweredRequestEndsWithoutAFile)
    {
        TestHome home;
        home.songsFolder().createDirectory();
        // A socket that accepts but never answers.
        juce::StreamingSocket listener;
        ASSERT_TRUE (listener.createListener (0, "127.0.0.1"));
        const ScoreDownloader silent (home.songsFolder(), "http://127.0.0.1:" + juce::String (listener.getBoundPort()) + "/", 300);
        EXPECT_FALSE (silent.fetch ("score_slow.png"));
        EXPECT_FALSE (home.songsFolder().getChildFile ("score_slow.png").exists());
    }
}
