#include <gtest/gtest.h>
#include "DownloadTestHelpers.h"
#include "LocalSongService.h"
#include "OnlineTestState.h"
#include "RecordingPrompts.h"
#include "SongMovieFixture.h"
#include "support/FullDiskCheck.h"
#include "support/TestHome.h"
#include "base/SettingsStore.h"
#include "online/HttpGet.h"
#include "online/LoginProtocol.h"
#include "online/SongDownloadService.h"
#include "online/SongFileNames.h"

namespace
{
    struct RecordingDownloadHost : public DownloadHost
    {
        std::map<int, std::vector<int>> statuses;
        std::vector<juce::File> arrivedSongFiles;
        std::atomic<int> percentageCalls { 0 };

        void setSongStatus (int row, int status) override { statuses[row].push_back (status); }
        void songDataArrived (int, const juce::File& file) override { arrivedSongFiles.push_back (file); }
        void downloadPercentageChanged() override { ++percentageCalls; }
    };

    /** A movie-sized file of recognisable bytes. */
    juce::MemoryBlock movieBytes (size_t size)
    {
        juce::MemoryBlock block (size);
        for (size_t i = 0; i < size; ++i)
            block[i] = (char) ((i * 31 + 7) & 0xff);
        return block;
    }

    using DownloadTestHelpers::songFileText;
    using DownloadTestHelpers::pumpMessagesUntil;

    struct FileNameCase { const char* name; bool plain; };
    void PrintTo (const FileNameCase& c, std::ostream* os) { *os << "\"" << c.name << "\""; }

    class PlainFileNames : public ::testing::TestWithParam<FileNameCase> {};

    TEST_P (PlainFileNames, NothingThatLeavesTheSongsFolder)
    {
        EXPECT_EQ (SongFileNames::isPlainFileName (GetParam().name), GetParam().plain) << GetParam().name;
    }

    INSTANTIATE_TEST_SUITE_P (Names, PlainFileNames, ::testing::Values (
        FileNameCase { "sqzm0089_0301.qzm", true }, FileNameCase { "song_sqzm0089_0301.js", true },
        FileNameCase { "a..b.qzm", true }, FileNameCase { "", false }, FileNameCase { "..", false }, FileNameCase { ".", false },
        FileNameCase { "../../x", false }, FileNameCase { "/etc/passwd", false }, FileNameCase { "a\\b", false },
        FileNameCase { "C:x", false }));

    TEST (SongFileNamesText, UrlAndMovieNamesAreCutAsTheSongFilesWriteThem)
    {
        EXPECT_EQ (SongFileNames::movieNameFromUrl ("songs/a b.qzm"), "a b.qzm");
        EXPECT_EQ (SongFileNames::urlValueFromSongFileText (songFileText ("m1.qzm")), "songs/m1.qzm");
        EXPECT_EQ (SongFileNames::movieNameFromSongFileText (songFileText ("m 1.qzm")), "m1.qzm");
        EXPECT_EQ (SongFileNames::movieNameFromSongFileText ("no url here"), "");
    }

    TEST (DownloadWindowTitle, NamesTheFreeSongOrTheMovie)
    {
        OnlineTestState state;
        EXPECT_EQ (SongDownloadService::progressTitle (1, "m.qzm"), "Downloading free song from server...");
        EXPECT_EQ (SongDownloadService::progressTitle (2, "m.qzm"), "Downloading song m.qzm from server...");
        downloadState().gNumFreeSongs = 3;
        downloadState().gNumFreeSongsToDownload = 2;
        EXPECT_EQ (SongDownloadService::progressTitle (1, "m.qzm"), "Downloading free song 1 of 3 from server...");
    }

    TEST (TransferLoop, StoppedCopyLeavesTheTargetAsItWasAndNoTemporaryFile)
    {
        TestHome home;
        const auto folder = home.path().getChildFile ("copy");
        folder.createDirectory();
        const auto target = folder.getChildFile ("movie.qzm");
        target.replaceWithText ("old");
        const auto bytes = movieBytes (5 * HttpGet::blockSize + 11);

        juce::MemoryInputStream stopped (bytes, false);
        int blocks = 0;
        EXPECT_FALSE (HttpGet::copyToFile (stopped, target, [&] (juce::int64) { return ++blocks < 2; }));
        EXPECT_EQ (target.loadFileAsString(), "old");
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1);

        juce::MemoryInputStream whole (bytes, false);
        std::vector<juce::int64> progress;
        EXPECT_TRUE (HttpGet::copyToFile (whole, target, [&] (juce::int64 n) { progress.push_back (n); return true; }));
        juce::MemoryBlock written;
        target.loadFileAsData (written);
        EXPECT_EQ (written, bytes);
        ASSERT_GE (progress.size(), 6u);
        EXPECT_EQ (progress[0], HttpGet::blockSize);
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1);
    }

    TEST (TransferLoop, AFullDiskFailsTheCopyAndKeepsTheTarget)
    {
        TestHome home;
        const auto folder = home.path().getChildFile ("copy");
        folder.createDirectory();
        const auto target = folder.getChildFile ("movie.qzm");
        target.replaceWithText ("old");
        const auto bytes = movieBytes (5 * HttpGet::blockSize + 11);   // the last 11 bytes are written out by the final flush

        expectFullDiskLeavesTheEarlierFile (target, (juce::int64) bytes.getSize(), [&] (juce::String& error)
        {
            juce::MemoryInputStream in (bytes, false);
            const bool copied = HttpGet::copyToFile (in, target);
            error = copied ? "" : "not copied";
            return copied;
        });
    }

    TEST (TransferLoop, LeftOverTemporaryFileNeitherCorruptsNorGetsLost)
    {
        TestHome home;
        const auto folder = home.path().getChildFile ("copy");
        folder.createDirectory();
        const auto leftOver = folder.getChildFile ("tmp_movie.qzm.tmp");
        leftOver.replaceWithText ("junk from an earlier run");
        const auto bytes = movieBytes (3 * HttpGet::blockSize);
        juce::MemoryInputStream in (bytes, false);

        ASSERT_TRUE (HttpGet::copyToFile (in, folder.getChildFile ("movie.qzm")));
        juce::MemoryBlock written;
        folder.getChildFile ("movie.qzm").loadFileAsData (written);
        EXPECT_EQ (written, bytes);
        EXPECT_EQ (leftOver.loadFileAsString(), "junk from an earlier run");
    }

    class DownloadAgainstService : public ::testing::Test
    {
    protected:
        TestHome home;
        OnlineTestState state;
        LocalSongService service;
        RecordingPrompts prompts;
        RecordingDownloadHost host;
        juce::ApplicationProperties properties;
        std::unique_ptr<SongDownloadService> downloader;
        const juce::MemoryBlock movie = songMovieBytes();

        void SetUp() override
        {
            ASSERT_TRUE (service.isRunning());
            ASSERT_GT (movie.getSize(), 40u * HttpGet::blockSize);
            userState().gHaveNetworkConnection = true;
            songs().createDirectory();
            service.bucket().getChildFile ("sqzm0089_0301.qzm").replaceWithData (movie.getData(), movie.getSize());
            service.writeBucketFile ("song_sqzm0089_0301.js", songFileText ("sqzm0089_0301.qzm"));
            downloader = std::make_unique<SongDownloadService> (host, prompts, SettingsStore::open (properties));
        }

        juce::File songs() const { return home.songsFolder(); }

        SongDownloadService::SongRow libraryRow (const juce::String& url = "songs/sqzm0089_0301.qzm") const
        {
            return { 7, "sqzm0089_0301", url, 3 };
        }

        void startBackgroundDownload (const SongDownloadService::SongRow& row)
        {
            downloadState().gDownloadInProgress = true;
            downloadState().gDownloadPercentage = 0;
            downloadState().lastReportedPercentage = -1;
            EXPECT_TRUE (downloader->downloadSongFromServer (row, true, true, 2, false, false));
            pumpMessagesUntil ([] { return ! downloadState().gDownloadInProgress.load(); });
        }
    };

    TEST_F (DownloadAgainstService, BackgroundDownloadReportsPercentagesAndEndsDownloaded)
    {
        startBackgroundDownload (libraryRow());

        juce::MemoryBlock written;
        songs().getChildFile ("sqzm0089_0301.qzm").loadFileAsData (written);
        EXPECT_EQ (written, movie);
        EXPECT_EQ (songs().getChildFile ("song_sqzm0089_0301.js").loadFileAsString(), songFileText ("sqzm0089_0301.qzm"));
        EXPECT_EQ (host.statuses[7], std::vector<int> ({ 2 }));
        ASSERT_EQ (host.arrivedSongFiles.size(), 1u);
        EXPECT_EQ (host.arrivedSongFiles[0], songs().getChildFile ("song_sqzm0089_0301.js"));
        EXPECT_GE (host.percentageCalls.load(), 10);
        EXPECT_LE (host.percentageCalls.load(), 100);
        EXPECT_EQ (downloadState().gDownloadPercentage.load(), 100);
        EXPECT_TRUE (downloadState().headerUpdateRequested.load());
        EXPECT_LT (downloadState().lastReportedPercentage.load(), 100);   // the final 100 is not announced
        EXPECT_TRUE (prompts.alerts.empty());
        EXPECT_EQ (songs().getNumberOfChildFiles (juce::File::findFiles, "tmp*"), 0);
    }

    TEST_F (DownloadAgainstService, MissingMovieLeavesNoFileAndReturnsTheRowToDownload)
    {
        startBackgroundDownload (libraryRow ("songs/sqzm0999_0301.qzm"));
        EXPECT_FALSE (songs().getChildFile ("sqzm0999_0301.qzm").exists());
        EXPECT_EQ (host.statuses[7], std::vector<int> ({ 1 }));
        EXPECT_EQ (prompts.alertTitles(), juce::StringArray ({ "Cannot download" }));
        EXPECT_FALSE (downloadState().songDownloaded.load());
        EXPECT_EQ (songs().getNumberOfChildFiles (juce::File::findFiles), 0);
    }

    TEST_F (DownloadAgainstService, UrlLeavingTheSongsFolderDownloadsNothing)
    {
        home.path().getChildFile ("Music/x").deleteFile();
        EXPECT_FALSE (downloader->downloadSongFromServer (libraryRow ("songs/../../x"), true, true, 2, false, false));
        pumpMessagesUntil ([] { return false; }, 300);
        EXPECT_FALSE (home.path().getChildFile ("x").exists());
        EXPECT_FALSE (home.path().getChildFile ("Music/x").exists());
        EXPECT_EQ (songs().getNumberOfChildFiles (juce::File::findFiles), 0);
        EXPECT_EQ (host.statuses[7], std::vector<int> ({ 1 }));
        EXPECT_FALSE (downloadState().gDownloadInProgress.load());
        EXPECT_EQ (service.downloadLog(), "");
    }

    TEST_F (DownloadAgainstService, DownloadedRowIsNotFetchedAgain)
    {
        auto row = libraryRow();
        row.songStatus = 2;
        EXPECT_TRUE (downloader->downloadSongFromServer (row, true, true, 2, false, false));
        EXPECT_EQ (songs().getNumberOfChildFiles (juce::File::findFiles), 0);
        EXPECT_EQ (service.downloadLog(), "");
    }

    TEST_F (DownloadAgainstService, PresentSongIsNotFetchedAndAPresenceCheckFetchesNothing)
    {
        EXPECT_FALSE (downloader->downloadSongFromServer (libraryRow(), false, true, 2, false, false));
        songs().getChildFile ("sqzm0089_0301.qzm").replaceWithText ("local movie");
        EXPECT_TRUE (downloader->downloadSongFromServer (libraryRow(), false, true, 2, false, false));

        songs().getChildFile ("song_sqzm0089_0301.js").replaceWithText (songFileText ("sqzm0089_0301.qzm"));
        downloadState().gDownloadInProgress = true;
        EXPECT_TRUE (downloader->downloadSongFromServer (libraryRow(), true, true, 2, false, false));
        EXPECT_EQ (songs().getChildFile ("sqzm0089_0301.qzm").loadFileAsString(), "local movie");
        EXPECT_FALSE (downloadState().gDownloadInProgress.load());
    }

    TEST_F (DownloadAgainstService, DownloadLogCarriesThePlaceholderWithoutAStoredUser)
    {
        startBackgroundDownload (libraryRow());
        const auto entry = juce::JSON::parse (service.downloadLog().trim());
        EXPECT_EQ (entry["username64"].toString(), "bm91c2VyCg==");
        EXPECT_EQ (entry["songid"].toString(), "sqzm0089_0301");
        EXPECT_EQ (entry["playertype"].toString(), "zorl");
    }

    TEST_F (DownloadAgainstService, DownloadLogCarriesTheStoredUser)
    {
        properties.getUserSettings()->setValue ("tavo_username", "demo-pro");
        downloader->sendDownloadLog ("sqzm0090_0301");
        const auto entry = juce::JSON::parse (service.downloadLog().trim());
        EXPECT_EQ (entry["username64"].toString(), LoginProtocol::base64 ("demo-pro"));
        EXPECT_EQ (entry["songid"].toString(), "sqzm0090_0301");
    }

    /** Runs a whole fetch on a thread of its own, as both download threads do. */
    class FetchThread : public juce::Thread
    {
    public:
        explicit FetchThread (DownloadJob job) : juce::Thread ("fetch"), work (std::move (job), *this) {}

        void run() override { outcome = work.fetchAndInstall (steps); }

        SongDownloadWork work;
        SongDownloadWork::Steps steps;
        std::atomic<SongDownloadWork::Outcome> outcome { SongDownloadWork::Outcome::installed };
    };

    TEST_F (DownloadAgainstService, CancelledTransferLeavesNoMovieFile)
    {
        DownloadJob job;
        job.remoteSongPath = service.address() + "bucket/sqzm0089_0301.qzm";
        job.remoteMetaPath = service.address() + "bucket/song_sqzm0089_0301.js";
        job.destFilePath = songs().getChildFile ("sqzm0089_0301.qzm");
        job.destMetaPath = songs().getChildFile ("song_sqzm0089_0301.js");
        job.owner = &host;
        FetchThread thread (job);
        int blocks = 0;
        thread.steps.onMovieProgress = [&] (double) { if (++blocks == 3) thread.signalThreadShouldExit(); };
        thread.startThread();
        EXPECT_TRUE (thread.waitForThreadToExit (20000));
        EXPECT_EQ (thread.outcome.load(), SongDownloadWork::Outcome::stopped);
        EXPECT_FALSE (job.destFilePath.exists());
        EXPECT_EQ (songs().getNumberOfChildFiles (juce::File::findFiles), 0);
    }
}
