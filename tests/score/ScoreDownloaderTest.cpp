/*
 * Tests that the score pages a song names are fetched from storage into the songs folder. The
 * first fixture runs against a local song service that serves real pages, and the second against a
 * scripted server that sends wrong, oversized, empty or slow answers. Each test builds a fresh
 * ScoreDownloader from a temporary home's songs folder, a storage base address and a time-out. It
 * then checks the report's downloaded, failed and refused lists against what ends up on disk.
 * Together they require that only plain names are written, that a page is written only when it
 * arrives whole and valid, and that closing a download job stops a transfer without reporting.
 */
#include <gtest/gtest.h>
#include "score/ScoreDownloader.h"
#include "online/DeploymentConfig.h"
#include "song/SectionModelData.h"
#include "online/LocalSongService.h"
#include "support/TestHome.h"
#include "score/ScoreFixtures.h"
#include "score/ScoreDownloadJob.h"
#include "PageImageBytes.h"
#include "online/DownloadTestHelpers.h"
#include "support/ScriptedHttpServer.h"

namespace
{
    class ScoreDownloaderTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The service must be up before anything else runs, and the songs folder must exist
            // because downloads write straight into it.
            ASSERT_TRUE (service.isRunning());
            songs.createDirectory();
        }

        // Each call returns a new downloader over the same folder, so the second downloadMissing
        // in the first test sees only what the first call left on disk.
        ScoreDownloader downloader() const { return { songs, DeploymentConfig::storageBase(), 5000 }; }

        TestHome home;
        LocalSongService service;
        juce::File songs = home.songsFolder();
    };

    TEST_F (ScoreDownloaderTest, MissingPagesArriveByteIdenticalEachOnce)
    {
        // The song names guitar page 1 twice and bass page 1 three times, yet each of the three
        // names appears once in the report, in order of first use.
        const auto report = downloader().downloadMissing (freeDemoSongWithScore(), true);
        EXPECT_EQ (report.downloaded, juce::StringArray ({ "score_sqzm0089_guitar_1.png", "score_sqzm0089_guitar_2.png",
                                                           "score_sqzm0089_bass_1.png" }));
        EXPECT_TRUE (report.failed.isEmpty());
        for (auto& name : report.downloaded)
        {
            juce::MemoryBlock got, sent;
            ASSERT_TRUE (songs.getChildFile (name).loadFileAsData (got));
            ASSERT_TRUE (service.bucket().getChildFile (name).loadFileAsData (sent));
            // The size floor keeps the identity check from passing on two empty or near-empty
            // files.
            EXPECT_GT (sent.getSize(), 1000u);
            EXPECT_EQ (got, sent) << name;
        }
        // Present pages are not fetched again.
        EXPECT_TRUE (downloader().downloadMissing (freeDemoSongWithScore(), true).downloaded.isEmpty());
    }

    TEST_F (ScoreDownloaderTest, ATraversalNameOrAMissingPageWritesNothing)
    {
        // This part holds three names: one that climbs out of the folder, a plain one the bucket
        // lacks, and one whose extension is neither image nor HTML. The first and last are
        // refused, and the middle one fails.
        SectionModelData song;
        song.appendSection (0, 1, "A");
        song.chapScorePartName.add ("Guitar");
        song.stemPosArray.push_back ({ { 0, 0, 0 }, { "../../escaped.png", "score_not_there.png", "notes.txt" } });
        // The bucket does hold a file the climbing name could reach, so it is the refusal, not a
        // missing file, that keeps it off disk.
        service.writeBucketFile ("escaped.png", "would escape");

        const auto report = downloader().downloadMissing (song, true);
        EXPECT_TRUE (report.downloaded.isEmpty());
        EXPECT_EQ (report.failed, juce::StringArray ({ "score_not_there.png" }));
        EXPECT_EQ (report.refused, juce::StringArray ({ "../../escaped.png", "notes.txt" }));
        // The recursive search shows that not even a subfolder or a temporary was left behind.
        EXPECT_TRUE (songs.findChildFiles (juce::File::findFilesAndDirectories, true).isEmpty());
        EXPECT_FALSE (home.path().getChildFile ("escaped.png").exists());
        EXPECT_FALSE (home.path().getChildFile ("Music/escaped.png").exists());
    }

    TEST_F (ScoreDownloaderTest, AnEmptyAnswerWritesNothingAndIsTriedAgain)
    {
        // A zero-byte answer makes fetch return false and leaves no file, so the page still counts
        // as missing on a later visit.
        service.writeBucketFile ("score_empty.png", "");
        EXPECT_FALSE (downloader().fetch ("score_empty.png"));
        EXPECT_FALSE (songs.getChildFile ("score_empty.png").exists());
    }

    TEST_F (ScoreDownloaderTest, NothingIsFetchedOffline)
    {
        // With false as the second argument nothing is requested, and the report lists neither
        // downloads nor failures.
        const auto report = downloader().downloadMissing (freeDemoSongWithScore(), false);
        EXPECT_TRUE (report.downloaded.isEmpty());
        EXPECT_TRUE (report.failed.isEmpty());
        EXPECT_TRUE (songs.findChildFiles (juce::File::findFiles, false).isEmpty());
    }

    TEST (ScoreDownloaderNames, EachNameOnceInOrderOfFirstUse)
    {
        // namesUsedBy is static and needs no server; repeated names collapse to the place each
        // first appears.
        EXPECT_EQ (ScoreDownloader::namesUsedBy (freeDemoSongWithScore()),
                   juce::StringArray ({ "score_sqzm0089_guitar_1.png", "score_sqzm0089_guitar_2.png", "score_sqzm0089_bass_1.png" }));
    }

    TEST (ScoreDownloaderTimeout, AnUnansweredRequestEndsWithoutAFile)
    {
        TestHome home;
        home.songsFolder().createDirectory();
        // A socket that accepts but never answers.
        juce::StreamingSocket listener;
        // Port 0 lets the system pick a free port. Nothing on it ever replies, so only the 300
        // passed to the downloader can end the fetch.
        ASSERT_TRUE (listener.createListener (0, "127.0.0.1"));
        const ScoreDownloader silent (home.songsFolder(), "http://127.0.0.1:" + juce::String (listener.getBoundPort()) + "/", 300);
        EXPECT_FALSE (silent.fetch ("score_slow.png"));
        EXPECT_FALSE (home.songsFolder().getChildFile ("score_slow.png").exists());
    }
}

namespace
{
    /** A storage that misbehaves as each test scripts it. */
    class ScoreDownloaderFaults : public ::testing::Test
    {
    protected:
        // The scripted server must be running before the songs folder is made and any downloader
        // is built from its base address.
        void SetUp() override
        {
            ASSERT_TRUE (storage.isRunning());
            songs.createDirectory();
        }

        ScoreDownloader downloader() const { return { songs, storage.baseAddress(), 3000 }; }

        // Counts only files directly in the songs folder, which catches both a kept page and a
        // leftover temporary.
        int filesInSongsFolder() const { return songs.getNumberOfChildFiles (juce::File::findFiles); }

        TestHome home;
        ScriptedHttpServer storage;
        juce::File songs = home.songsFolder();
    };

    // One scripted fault: a label for failure messages, the name requested, and the answer the
    // server gives for it.
    struct BadAnswer
    {
        const char* what;
        const char* name;
        ScriptedHttpServer::Answer answer;
    };

    TEST_F (ScoreDownloaderFaults, APageThatIsNotTheImageItClaimsOrTooLargeIsNotKeptAndIsFetchedAgain)
    {
        const auto png = PageImageBytes::png();
        // 16 characters repeated 65536 times give exactly 1,048,576 bytes of text.
        const auto oneMegabyte = PageImageBytes::text (juce::String::repeatedString ("0123456789abcdef", 65536).toRawUTF8());
        // Each answer is wrong in a different way: content of the wrong kind, a truncated image, a
        // header declaring an impossible size, bodies far past any cap with and without an
        // announced length, and an empty HTML score.
        const BadAnswer answers[] = {
            { "an error page served as a PNG", "page.png",
              { PageImageBytes::text ("<html><body>Service unavailable</body></html>"), "text/html" } },
            { "a JPEG served as a PNG", "jpeg.png", { PageImageBytes::jpeg() } },
            { "a PNG cut short", "cut.png", { PageImageBytes::firstBytes (png, png.getSize() / 2) } },
            { "a terapixel PNG", "huge.png", { PageImageBytes::pngDeclaring (1000000, 1000000) } },
            { "1 GB without a length", "endless.png", { oneMegabyte, "image/png", false, (juce::int64) 1 << 30 } },
            { "1 GB announced", "announced.png", { oneMegabyte, "image/png", true, (juce::int64) 1 << 30 } },
            { "an empty HTML score", "empty.html", { {}, "text/html" } },
        };

        for (auto& a : answers)
        {
            storage.serve (a.name, a.answer);
            // Reading the byte count before each fetch lets the cap check below measure only this
            // answer's transfer.
            const auto sentBefore = storage.bytesSent();
            EXPECT_FALSE (downloader().fetch (a.name)) << a.what;
            EXPECT_EQ (filesInSongsFolder(), 0) << a.what;   // neither the page nor a temporary
            // Past the cap the transfer is broken off, not read to its end.
            EXPECT_LT (storage.bytesSent() - sentBefore, 64 * 1024 * 1024) << a.what;
        }

        // The page the song names is missing still, so the next visit asks for it again, and keeps what is right.
        storage.serve ("page.png", { png, "image/png" });
        // The song names only page.png. The failed fetch above left no file, so downloadMissing
        // asks again, which makes two requests for that name in all.
        SectionModelData song;
        song.appendSection (0, 1, "A");
        song.chapScorePartName.add ("Guitar");
        song.stemPosArray.push_back ({ { 0 }, { "page.png" } });
        EXPECT_EQ (downloader().downloadMissing (song, true).downloaded, juce::StringArray ({ "page.png" }));
        EXPECT_EQ (storage.requestsFor ("page.png"), 2);
        juce::MemoryBlock kept;
        ASSERT_TRUE (songs.getChildFile ("page.png").loadFileAsData (kept));
        EXPECT_EQ (kept, png);
    }

    TEST_F (ScoreDownloaderFaults, AnHtmlScoreIsKeptAsItCame)
    {
        // Unlike the empty HTML answer above, a non-empty HTML body is kept byte for byte.
        storage.serve ("score_tab.html", { PageImageBytes::text ("<html>tab</html>"), "text/html" });
        EXPECT_TRUE (downloader().fetch ("score_tab.html"));
        EXPECT_EQ (songs.getChildFile ("score_tab.html").loadFileAsString(), "<html>tab</html>");
    }

    TEST_F (ScoreDownloaderFaults, ClosingBreaksOffASlowPageAtOnce)
    {
        // 200 bytes a second of a 4 KB page: twenty seconds to come, never slow enough for the inactivity time-out.
        ScriptedHttpServer::Answer slow { PageImageBytes::pngDeclaring (100, 100), "image/png" };
        // At 200 bytes a second the page needs many seconds, so the job is sure to be mid-transfer
        // when it is destroyed.
        slow.bytesPerSecond = 200;
        storage.serve ("slow.png", slow);

        bool reported = false;
        auto job = std::make_unique<ScoreDownloadJob> (ScoreDownloader (songs, storage.baseAddress()));
        ASSERT_TRUE (job->start ({ "slow.png" }, [&] (const ScoreDownloader::Report&) { reported = true; }));
        // Waiting for the first bytes to leave the server makes the reset below interrupt a
        // running transfer rather than one not yet begun.
        DownloadTestHelpers::pumpMessagesUntil ([&] { return storage.bytesSent() > 0; });
        ASSERT_GT (storage.bytesSent(), 0);

        const auto closing = juce::Time::getMillisecondCounterHiRes();
        // Destroying the job must end the transfer within two seconds, far short of the time the
        // page would take.
        job.reset();
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - closing, 2000.0);

        // The short dispatch loop gives any queued completion callback a chance to run, so the
        // flag staying false shows none was posted.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_FALSE (reported);
        EXPECT_EQ (filesInSongsFolder(), 0);
    }
}
