#include <gtest/gtest.h>
#include "FullDisk.h"
#include "LocalSongService.h"
#include "OnlineTestState.h"
#include "RecordingPrompts.h"
#include "support/TestHome.h"
#include "online/DeploymentConfig.h"
#include "online/RemoteSongList.h"

namespace
{
    juce::String listOf (const juce::StringArray& songIds)
    {
        juce::Array<juce::var> entries;
        for (auto& id : songIds)
        {
            auto* entry = new juce::DynamicObject();
            entry->setProperty ("songId", id);
            entry->setProperty ("url", "songs/" + id + ".qzm");
            entries.add (juce::var (entry));
        }
        return juce::JSON::toString (juce::var (entries));
    }

    juce::StringArray idsInMemory()
    {
        juce::StringArray ids;
        for (auto& entry : remoteSongListState().gSongMetaArray)
            ids.add (entry["songId"].toString());
        return ids;
    }

    struct NumberCase { const char* songId; int number; };
    void PrintTo (const NumberCase& c, std::ostream* os) { *os << c.songId; }

    class SongNumbers : public ::testing::TestWithParam<NumberCase> {};

    TEST_P (SongNumbers, ReadFromTheFourCharactersAfterTheFirstFour)
    {
        EXPECT_EQ (RemoteSongList::songNumber (GetParam().songId), GetParam().number) << GetParam().songId;
    }

    INSTANTIATE_TEST_SUITE_P (Ids, SongNumbers, ::testing::Values (
        NumberCase { "sqzm0089_0301", 89 }, NumberCase { "sqzm0150_0401", 150 }, NumberCase { "sqzm", 0 },
        NumberCase { "sqzmA089_0301", 0 }, NumberCase { "sqzm12x4_0301", 12 }, NumberCase { "", 0 }));

    TEST (OverrideText, LosesEverySpaceAndTabAndSurroundingLineBreaks)
    {
        EXPECT_EQ (RemoteSongList::cleanOverrideText ("\n \t http://host/ my\tlist .json \t\r\n"), "http://host/mylist.json");
        EXPECT_EQ (RemoteSongList::cleanOverrideText (""), "");
    }

    class SongListAgainstService : public ::testing::Test
    {
    protected:
        TestHome home;
        OnlineTestState state;
        LocalSongService service;
        RecordingPrompts prompts;

        void SetUp() override
        {
            ASSERT_TRUE (service.isRunning());
            userState().gHaveNetworkConnection = true;
            home.songsFolder().createDirectory();
        }

        juce::File localCopy() const { return home.songsFolder().getChildFile ("song_list_qzm.json"); }
        juce::String bucketAddress (const juce::String& name) const { return DeploymentConfig::storageBase() + name; }
    };

    TEST_F (SongListAgainstService, FetchFillsTheListLinksAndLocalCopy)
    {
        service.writeBucketFile ("song_list_qzm.json", listOf ({ "sqzm0150_0301", "sqzm0089_0301" }));
        EXPECT_TRUE (RemoteSongList::fetchSongList (prompts));

        auto& list = remoteSongListState();
        EXPECT_EQ (list.gSongListPath, bucketAddress ("song_list_qzm.json"));
        EXPECT_EQ (idsInMemory(), juce::StringArray ({ "sqzm0150_0301", "sqzm0089_0301" }));
        EXPECT_EQ (list.gLocalSongListPath, localCopy().getFullPathName());
        EXPECT_EQ (localCopy().loadFileAsString(), service.bucket().getChildFile ("song_list_qzm.json").loadFileAsString());
        EXPECT_EQ (list.scoreLinks["SQZM0089_0301"], DeploymentConfig::serviceWebAddress() + "song-score-links/?songid=sqzm0089_0301");
        EXPECT_EQ (list.tutorialLinks["sqzm0150_0301"], DeploymentConfig::serviceWebAddress() + "song-tutorial-links/?songid=sqzm0150_0301");
        EXPECT_EQ (list.gMaxLiveSongId, 150);
    }

    struct CapabilityCase { int playerType; bool cap1, cap2; const char* expectedFile; };
    void PrintTo (const CapabilityCase& c, std::ostream* os) { *os << "player type " << c.playerType << (c.cap1 ? " cap1" : "") << (c.cap2 ? " cap2" : ""); }

    class CapabilityChoice : public SongListAgainstService, public ::testing::WithParamInterface<CapabilityCase> {};

    TEST_P (CapabilityChoice, PlayerTypeTwoFetchesTheCapabilityList)
    {
        const auto& c = GetParam();
        appShell().gPlayerType = c.playerType;
        userState().gCap1 = c.cap1;
        userState().gCap2 = c.cap2;
        int songNumber = 1;
        for (auto* name : { "song_list_qzm.json", "song_list_ZORL_qzm_cap_0.json", "song_list_ZORL_qzm_cap_1.json", "song_list_ZORL_qzm_cap_2.json" })
            service.writeBucketFile (name, listOf ({ "sqzm" + juce::String (songNumber++).paddedLeft ('0', 4) + "_0301" }));

        EXPECT_TRUE (RemoteSongList::fetchSongList (prompts));
        EXPECT_EQ (remoteSongListState().gSongListPath, bucketAddress (c.expectedFile));
        EXPECT_EQ (localCopy().loadFileAsString(), service.bucket().getChildFile (c.expectedFile).loadFileAsString());
    }

    INSTANTIATE_TEST_SUITE_P (Flags, CapabilityChoice, ::testing::Values (
        CapabilityCase { 3, true, true, "song_list_qzm.json" },
        CapabilityCase { 2, false, false, "song_list_ZORL_qzm_cap_0.json" },
        CapabilityCase { 2, true, false, "song_list_ZORL_qzm_cap_1.json" },
        CapabilityCase { 2, true, true, "song_list_ZORL_qzm_cap_2.json" }));

    TEST_F (SongListAgainstService, CapabilityListAlsoAfterSwitchingToTheTestList)
    {
        appShell().gPlayerType = 2;
        EXPECT_TRUE (RemoteSongList::doSwitchSongList (prompts));
        EXPECT_EQ (remoteSongListState().gSongListPath, bucketAddress ("song_list_ZORL_qzm_cap_0.json"));
        EXPECT_TRUE (home.songsFolder().getChildFile ("song_list_upload_test.json").existsAsFile());
    }

    TEST_F (SongListAgainstService, OverrideFileWithSpacesAndTabsNamesTheAddress)
    {
        service.writeBucketFile ("my list.json", "[]");
        service.writeBucketFile ("mine.json", listOf ({ "sqzm0007_0301" }));
        const auto address = bucketAddress ("mine.json");
        home.songsFolder().getChildFile ("xyz.jsn").replaceWithText ("\n  \t" + address.substring (0, 10) + " \t" + address.substring (10) + "  \n");

        EXPECT_TRUE (RemoteSongList::fetchSongList (prompts));
        EXPECT_EQ (remoteSongListState().gSongListPath, address);
        EXPECT_EQ (idsInMemory(), juce::StringArray ({ "sqzm0007_0301" }));
    }

    TEST_F (SongListAgainstService, EmptyOverrideFileMakesTheReadFailAndKeepsTheLocalCopy)
    {
        localCopy().replaceWithText (listOf ({ "sqzm0003_0301" }));
        home.songsFolder().getChildFile ("xyz.jsn").replaceWithText (" \t\n");
        EXPECT_FALSE (RemoteSongList::fetchSongList (prompts));
        EXPECT_EQ (remoteSongListState().gSongListPath, "");
        EXPECT_EQ (localCopy().loadFileAsString(), listOf ({ "sqzm0003_0301" }));
    }

    TEST_F (SongListAgainstService, EmptyListKeepsThePreviousListAndLinks)
    {
        service.writeBucketFile ("song_list_qzm.json", listOf ({ "sqzm0150_0301" }));
        ASSERT_TRUE (RemoteSongList::fetchSongList (prompts));
        service.writeBucketFile ("song_list_qzm.json", "[]");
        EXPECT_TRUE (RemoteSongList::fetchSongList (prompts));
        EXPECT_EQ (idsInMemory(), juce::StringArray ({ "sqzm0150_0301" }));
        EXPECT_EQ (remoteSongListState().scoreLinks.size(), 1u);
        EXPECT_EQ (localCopy().loadFileAsString(), "[]");
    }

    TEST_F (SongListAgainstService, HighestSongNumberNeverDecreases)
    {
        service.writeBucketFile ("song_list_qzm.json", listOf ({ "sqzm0150_0301", "sqzm0089_0301" }));
        ASSERT_TRUE (RemoteSongList::fetchSongList (prompts));
        service.writeBucketFile ("song_list_qzm.json", listOf ({ "sqzm0090_0301" }));
        ASSERT_TRUE (RemoteSongList::fetchSongList (prompts));
        EXPECT_EQ (remoteSongListState().gMaxLiveSongId, 150);
        EXPECT_EQ (idsInMemory(), juce::StringArray ({ "sqzm0090_0301" }));
    }

    TEST_F (SongListAgainstService, FailedFetchKeepsTheOldLocalCopyAndList)
    {
        service.writeBucketFile ("song_list_qzm.json", listOf ({ "sqzm0011_0301" }));
        ASSERT_TRUE (RemoteSongList::fetchSongList (prompts));
        const auto before = localCopy().loadFileAsString();

        service.bucket().getChildFile ("song_list_qzm.json").deleteFile();   // the bucket answers 404
        EXPECT_FALSE (RemoteSongList::fetchSongList (prompts));
        EXPECT_EQ (localCopy().loadFileAsString(), before);
        EXPECT_EQ (idsInMemory(), juce::StringArray ({ "sqzm0011_0301" }));
        EXPECT_TRUE (prompts.alerts.empty());
        EXPECT_FALSE (prompts.exitCode.has_value());
        EXPECT_EQ (home.songsFolder().getNumberOfChildFiles (juce::File::findFiles, "tmp*"), 0);
    }

    TEST_F (SongListAgainstService, NoListAnywhereOnlineTellsTheUserAndEndsWithZero)
    {
        service.bucket().getChildFile ("song_list_qzm.json").deleteFile();
        EXPECT_FALSE (RemoteSongList::fetchSongList (prompts));
        EXPECT_EQ (prompts.alertTitles(), juce::StringArray ({ "The player cannot download the song library." }));
        EXPECT_EQ (prompts.exitCode, 0);
    }

    TEST_F (SongListAgainstService, OfflineUsesTheLocalCopyOrEndsWith234)
    {
        userState().gHaveNetworkConnection = false;
        EXPECT_FALSE (RemoteSongList::fetchSongList (prompts));
        EXPECT_EQ (prompts.alertTitles(), juce::StringArray ({ "You do not have a connection and there is no song library file." }));
        EXPECT_EQ (prompts.exitCode, 234);

        RecordingPrompts second;
        localCopy().replaceWithText (listOf ({ "sqzm0021_0301" }));
        EXPECT_TRUE (RemoteSongList::fetchSongList (second));
        EXPECT_EQ (idsInMemory(), juce::StringArray ({ "sqzm0021_0301" }));
        EXPECT_FALSE (second.exitCode.has_value());
    }

    TEST_F (SongListAgainstService, ScoreGroupTwoWinsAndAccessFollowsTheFlags)
    {
        userState().gScoreGroup1 = userState().gScoreGroup2 = true;
        ASSERT_TRUE (RemoteSongList::fetchSongList (prompts));
        EXPECT_EQ (remoteSongListState().gScoreGroup, 2);
        EXPECT_TRUE (remoteSongListState().gHaveScoreAccess);

        userState().gScoreGroup1 = userState().gScoreGroup2 = false;
        ASSERT_TRUE (RemoteSongList::fetchSongList (prompts));
        EXPECT_EQ (remoteSongListState().gScoreGroup, 2);
        EXPECT_FALSE (remoteSongListState().gHaveScoreAccess);
    }

    TEST_F (SongListAgainstService, SwitchingTwiceReturnsToTheLiveListAndLeavesTheTestCopy)
    {
        service.writeBucketFile ("song_list_upload_test.json", listOf ({ "sqzm0200_0301" }));
        EXPECT_TRUE (RemoteSongList::doSwitchSongList (prompts));
        EXPECT_EQ (songListState().gCurrentSongListFilename, "song_list_upload_test.json");
        const auto testCopy = home.songsFolder().getChildFile ("song_list_upload_test.json").loadFileAsString();

        EXPECT_FALSE (RemoteSongList::doSwitchSongList (prompts));
        EXPECT_EQ (songListState().gCurrentSongListFilename, "song_list_qzm.json");
        EXPECT_EQ (remoteSongListState().gSongListPath, bucketAddress ("song_list_qzm.json"));
        EXPECT_EQ (home.songsFolder().getChildFile ("song_list_upload_test.json").loadFileAsString(), testCopy);
    }

    TEST_F (SongListAgainstService, PublishingAppendsTheTestEntriesOnce)
    {
        service.writeBucketFile ("song_list_qzm.json", listOf ({ "sqzm0001_0301" }));
        home.songsFolder().getChildFile ("song_list_upload_test.json").replaceWithText (listOf ({ "sqzm0300_0301", "sqzm0301_0301" }));
        int uploads = 0;
        const auto upload = [&]
        {
            ++uploads;
            service.writeBucketFile ("song_list_qzm.json", localCopy().loadFileAsString());
        };

        EXPECT_TRUE (RemoteSongList::SyncSongLists (prompts, upload));
        const auto merged = juce::JSON::parse (localCopy().loadFileAsString());
        ASSERT_EQ (merged.size(), 3);
        EXPECT_EQ (merged[2]["songId"].toString(), "sqzm0301_0301");
        EXPECT_EQ (home.songsFolder().getChildFile ("song_list_upload_test.json").loadFileAsString(), "[]");

        EXPECT_FALSE (RemoteSongList::SyncSongLists (prompts, upload));
        EXPECT_EQ (uploads, 1);
    }

    TEST_F (SongListAgainstService, PublishingOnAFullDiskKeepsTheTestSongsAndUploadsNothing)
    {
        FullDisk disk (home.songsFolder());
        if (! disk.isMounted())
            GTEST_SKIP() << "mounting a small file system needs root";
        service.writeBucketFile ("song_list_qzm.json", listOf ({ "sqzm0001_0301" }));
        const auto testCopy = home.songsFolder().getChildFile ("song_list_upload_test.json");
        const auto testSongs = listOf ({ "sqzm0300_0301" });
        testCopy.replaceWithText (testSongs);
        disk.fill();

        bool uploaded = false;
        EXPECT_FALSE (RemoteSongList::SyncSongLists (prompts, [&] { uploaded = true; }));
        EXPECT_FALSE (uploaded);
        EXPECT_EQ (testCopy.loadFileAsString(), testSongs);
        EXPECT_EQ (prompts.alertTitles(), juce::StringArray ({ "The song lists cannot be written." }));
    }
}
