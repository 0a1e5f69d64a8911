#include <gtest/gtest.h>
#include "DownloadTestHelpers.h"
#include "LocalSongService.h"
#include "OnlineTestState.h"
#include "RecordingPrompts.h"
#include "SongMovieFixture.h"
#include "support/TestHome.h"
#include "app/StartupFiles.h"
#include "base/AppShellState.h"
#include "base/SettingsStore.h"
#include "library/SongLibraryReader.h"
#include "online/HttpGet.h"
#include "online/SongDownloadService.h"
#include "online/SongFileNames.h"
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    struct NameCase { const char* name; bool movie, songFile, scoreImage; };
    void PrintTo (const NameCase& c, std::ostream* os) { *os << "\"" << c.name << "\""; }

    class NetworkNames : public ::testing::TestWithParam<NameCase> {};

    TEST_P (NetworkNames, OnlyASongsOwnFilesMayBeWritten)
    {
        const auto& c = GetParam();
        EXPECT_EQ (SongFileNames::isSongMovieName (c.name), c.movie) << c.name;
        EXPECT_EQ (SongFileNames::isSongFileName (c.name), c.songFile) << c.name;
        EXPECT_EQ (SongFileNames::isScoreImageName (c.name), c.scoreImage) << c.name;
    }

    INSTANTIATE_TEST_SUITE_P (Names, NetworkNames, ::testing::Values (
        NameCase { "sqzm0089_0301.qzm", true, false, false }, NameCase { "sqzm0089_0401.MOV", true, false, false },
        NameCase { "my-song_two_0101.mov", true, false, false }, NameCase { "song_sqzm0089_0301.js", false, true, false },
        NameCase { "score page 1.png", false, false, true }, NameCase { "tab.JPEG", false, false, true },
        NameCase { "xyz.jsn", false, false, false }, NameCase { "xyz.ggg", false, false, false },
        NameCase { "xyz.png", false, false, false }, NameCase { "songjournal.txt", false, false, false },
        NameCase { "song_list_qzm.json", false, false, false }, NameCase { "song_list_0001.json", false, false, false },
        NameCase { "Quorvane_v_1_0.settings", false, false, false }, NameCase { "gig.qzmsl", false, false, false },
        NameCase { "help.html", false, false, false }, NameCase { "tmp_sqzm0089_0301.qzm.tmp", false, false, false },
        NameCase { "sqzm0089_301.qzm", false, false, false }, NameCase { "_0301.qzm", false, false, false },
        NameCase { "../sqzm0089_0301.qzm", false, false, false }, NameCase { "a/sqzm0089_0301.qzm", false, false, false },
        NameCase { "song_../x_0301.js", false, false, false }, NameCase { "../score.png", false, false, false },
        NameCase { "sqzm0089_0301.qzm.js", false, false, false }, NameCase { "", false, false, false }));

    struct LogAddressCase { const char* address; const char* logged; };
    void PrintTo (const LogAddressCase& c, std::ostream* os) { *os << c.logged; }

    class LoggedAddresses : public ::testing::TestWithParam<LogAddressCase> {};

    TEST_P (LoggedAddresses, CarryNoUserDetailsNorQuery)
    {
        EXPECT_EQ (HttpGet::addressForLog (GetParam().address), GetParam().logged);
    }

    INSTANTIATE_TEST_SUITE_P (Addresses, LoggedAddresses, ::testing::Values (
        LogAddressCase { "http://127.0.0.1:8917/api/login", "http://127.0.0.1:8917/api/login" },
        LogAddressCase { "https://ann:secret@login.example/api?username64=YQ==&password64=cA==", "https://login.example/api" },
        LogAddressCase { "HTTP://h/p#frag", "HTTP://h/p" },
        LogAddressCase { "file:///etc/passwd", "(not an http address)" },
        LogAddressCase { "ftp://h/x", "(not an http address)" }, LogAddressCase { "", "(not an http address)" }));

    struct RecordingDownloadHost : public DownloadHost
    {
        std::map<int, std::vector<int>> statuses;
        std::vector<juce::File> arrivedSongFiles;

        void setSongStatus (int row, int status) override { statuses[row].push_back (status); }
        void songDataArrived (int, const juce::File& file) override { arrivedSongFiles.push_back (file); }
        void downloadPercentageChanged() override {}
    };

    using DownloadTestHelpers::songFileText;
    using DownloadTestHelpers::pumpMessagesUntil;

    constexpr const char* movieName = "sqzm0089_0301.qzm";
    constexpr const char* songFileName = "song_sqzm0089_0301.js";

    class DownloadSafety : public ::testing::Test
    {
    protected:
        TestHome home;
        OnlineTestState state;
        LocalSongService service;
        RecordingPrompts prompts;
        RecordingDownloadHost host;
        juce::ApplicationProperties properties;
        std::unique_ptr<SongDownloadService> downloader;
        const juce::String oldSongFile = songFileText (movieName) + "// the copy from an earlier download\n";

        void SetUp() override
        {
            ASSERT_TRUE (service.isRunning());
            ASSERT_GT (songMovieBytes().getSize(), 0u);
            userState().gHaveNetworkConnection = true;
            songs().createDirectory();
            service.bucket().getChildFile (movieName).replaceWithData (songMovieBytes().getData(), songMovieBytes().getSize());
            service.writeBucketFile (songFileName, songFileText (movieName));
            downloader = std::make_unique<SongDownloadService> (host, prompts, SettingsStore::open (properties));
        }

        juce::File songs() const { return home.songsFolder(); }

        SongDownloadService::SongRow libraryRow (const juce::String& url = juce::String ("songs/") + movieName,
                                                 const juce::String& songId = "sqzm0089_0301") const
        {
            return { 7, songId, url, 3 };
        }

        bool startBackgroundDownload (const SongDownloadService::SongRow& row)
        {
            downloadState().gDownloadInProgress = true;
            return downloader->downloadSongFromServer (row, true, true, 2, false, false);
        }

        void downloadInBackground (const SongDownloadService::SongRow& row)
        {
            EXPECT_TRUE (startBackgroundDownload (row));
            pumpMessagesUntil ([] { return ! downloadState().gDownloadInProgress.load(); });
            EXPECT_FALSE (downloadState().gDownloadInProgress.load());
        }

        int temporaryFiles() const { return songs().getNumberOfChildFiles (juce::File::findFiles, "tmp*"); }

        /** Waits until part of a transfer has reached the songs folder. */
        void waitForPartialArrival() const
        {
            pumpMessagesUntil ([this] { return temporaryFiles() > 0; });
            ASSERT_EQ (temporaryFiles(), 1);
        }
    };

    //==============================================================================
    struct FaultCase { const char* file; const char* fault; const char* alertTitle; };
    void PrintTo (const FaultCase& c, std::ostream* os) { *os << c.fault << " on " << c.file; }

    class DownloadFaults : public DownloadSafety, public ::testing::WithParamInterface<FaultCase> {};

    TEST_P (DownloadFaults, LeaveTheOldStateTellTheUserAndReportNothing)
    {
        const ScopedNetworkTimeout timeout (2000);
        songs().getChildFile (songFileName).replaceWithText (oldSongFile, false, false, "\n");
        service.setFault (GetParam().file, GetParam().fault);

        downloadInBackground (libraryRow());

        EXPECT_FALSE (songs().getChildFile (movieName).exists());
        EXPECT_EQ (songs().getChildFile (songFileName).loadFileAsString(), oldSongFile);
        EXPECT_EQ (temporaryFiles(), 0);
        EXPECT_EQ (host.statuses[7], std::vector<int> ({ 1 }));
        EXPECT_TRUE (host.arrivedSongFiles.empty());
        EXPECT_EQ (prompts.alertTitles(), juce::StringArray ({ GetParam().alertTitle }));
        EXPECT_FALSE (downloadState().songDownloaded.load());
        EXPECT_EQ (service.downloadLog(), "");
    }

    INSTANTIATE_TEST_SUITE_P (Faults, DownloadFaults, ::testing::Values (
        FaultCase { movieName, "html", "Song download did not complete" },
        FaultCase { movieName, "cut-chunked", "Song download did not complete" },
        FaultCase { movieName, "cut-close", "Song download did not complete" },
        FaultCase { movieName, "stall-body", "Song download did not complete" },
        FaultCase { movieName, "stall", "Cannot download" },
        FaultCase { songFileName, "html", "Song download did not complete" },
        FaultCase { songFileName, "cut-chunked", "Song download did not complete" },
        FaultCase { songFileName, "stall", "Song download did not complete" }));

    TEST_F (DownloadSafety, SongFileNamingAnotherMovieIsNotInstalled)
    {
        service.writeBucketFile (songFileName, songFileText ("sqzm0666_0301.qzm"));
        downloadInBackground (libraryRow());
        EXPECT_FALSE (songs().getChildFile (movieName).exists());
        EXPECT_FALSE (songs().getChildFile (songFileName).exists());
        EXPECT_EQ (host.statuses[7], std::vector<int> ({ 1 }));
    }

    TEST_F (DownloadSafety, WholeSongIsInstalledAndReportedOnceAfterwards)
    {
        downloadInBackground (libraryRow());
        juce::MemoryBlock written;
        songs().getChildFile (movieName).loadFileAsData (written);
        EXPECT_EQ (written, songMovieBytes());
        EXPECT_EQ (host.statuses[7], std::vector<int> ({ 2 }));
        pumpMessagesUntil ([this] { return service.downloadLog().isNotEmpty(); });
        EXPECT_EQ (juce::StringArray::fromLines (service.downloadLog().trim()).size(), 1);
    }

    //==============================================================================
    struct ForeignNameCase { const char* url; const char* songId; const char* victim; };
    void PrintTo (const ForeignNameCase& c, std::ostream* os) { *os << c.url; }

    class NamesFromTheSongList : public DownloadSafety, public ::testing::WithParamInterface<ForeignNameCase> {};

    TEST_P (NamesFromTheSongList, NeverReplaceTheProgramsOwnFiles)
    {
        const auto& c = GetParam();
        const auto victim = songs().getChildFile (c.victim);
        victim.replaceWithText ("the program's own file");
        service.writeBucketFile (c.victim, "written by the network");
        service.writeBucketFile (juce::String ("song_") + c.songId + ".js", "written by the network");

        EXPECT_FALSE (startBackgroundDownload (libraryRow (c.url, c.songId)));
        pumpMessagesUntil ([] { return false; }, 300);

        EXPECT_EQ (victim.loadFileAsString(), "the program's own file");
        EXPECT_EQ (songs().getNumberOfChildFiles (juce::File::findFiles), 1);
        EXPECT_EQ (host.statuses[7], std::vector<int> ({ 1 }));
        EXPECT_FALSE (downloadState().gDownloadInProgress.load());
        EXPECT_EQ (service.downloadLog(), "");
    }

    INSTANTIATE_TEST_SUITE_P (Names, NamesFromTheSongList, ::testing::Values (
        ForeignNameCase { "songs/xyz.jsn", "sqzm0089_0301", "xyz.jsn" },
        ForeignNameCase { "songs/songjournal.txt", "sqzm0089_0301", "songjournal.txt" },
        ForeignNameCase { "songs/song_list_qzm.json", "sqzm0089_0301", "song_list_qzm.json" },
        ForeignNameCase { "songs/xyz.cst", "sqzm0089_0301", "xyz.cst" },
        ForeignNameCase { "songs/gig.qzmsl", "sqzm0089_0301", "gig.qzmsl" }));

    //==============================================================================
    /** Runs a whole fetch on a thread of its own, as both download threads do. */
    class FetchThread : public juce::Thread
    {
    public:
        explicit FetchThread (DownloadJob job) : juce::Thread ("fetch"), work (std::move (job), *this) {}

        void run() override { outcome = work.fetchAndInstall ({}); }

        SongDownloadWork work;
        std::atomic<SongDownloadWork::Outcome> outcome { SongDownloadWork::Outcome::installed };
    };

    class StopWhileTheServerIsSilent : public DownloadSafety, public ::testing::WithParamInterface<const char*> {};

    TEST_P (StopWhileTheServerIsSilent, EndsTheWorkerAtOnceAndRemovesTheTemporaryFile)
    {
        const ScopedNetworkTimeout timeout (120000);
        service.setFault (movieName, GetParam());
        DownloadJob job;
        job.remoteSongPath = service.address() + "bucket/" + movieName;
        job.remoteMetaPath = service.address() + "bucket/" + songFileName;
        job.destFilePath = songs().getChildFile (movieName);
        job.destMetaPath = songs().getChildFile (songFileName);
        job.owner = &host;
        FetchThread thread (job);
        thread.startThread();
        if (juce::String (GetParam()) == "stall-body")
            waitForPartialArrival();
        else
            juce::Thread::sleep (500);   // the request is out and waits for an answer that never comes

        thread.signalThreadShouldExit();
        EXPECT_TRUE (thread.waitForThreadToExit (5000));
        EXPECT_EQ (thread.outcome.load(), SongDownloadWork::Outcome::stopped);
        EXPECT_EQ (songs().getNumberOfChildFiles (juce::File::findFiles), 0);
    }

    INSTANTIATE_TEST_SUITE_P (Silences, StopWhileTheServerIsSilent, ::testing::Values ("stall", "stall-body"));

    TEST_F (DownloadSafety, QuittingDuringAStalledBackgroundDownloadStopsItCleanlyAndReportsNothing)
    {
        const ScopedNetworkTimeout timeout (120000);
        service.setFault (movieName, "stall-body");
        ASSERT_TRUE (startBackgroundDownload (libraryRow()));
        waitForPartialArrival();
        EXPECT_EQ (service.downloadLog(), "");   // started is not downloaded

        auto* thread = downloader->getBackgroundThread();
        ASSERT_NE (thread, nullptr);
        EXPECT_TRUE (thread->stopThread (5000));   // false would mean the thread had to be killed
        downloader.reset();

        EXPECT_EQ (songs().getNumberOfChildFiles (juce::File::findFiles), 0);
        EXPECT_EQ (service.downloadLog(), "");
        EXPECT_TRUE (prompts.alerts.empty());
    }

    //==============================================================================
    TEST_F (DownloadSafety, ProgramKilledMidDownloadLeavesNoSongAndTheNextStartCleansUp)
    {
        const ScopedNetworkTimeout timeout (120000);
        service.setFault (movieName, "stall-body");
        DownloadJob job;
        job.remoteSongPath = service.address() + "bucket/" + movieName;
        job.remoteMetaPath = service.address() + "bucket/" + songFileName;
        job.destFilePath = songs().getChildFile (movieName);
        job.destMetaPath = songs().getChildFile (songFileName);

        const auto child = fork();
        ASSERT_GE (child, 0);
        if (child == 0)
        {
            FetchThread thread (job);
            thread.startThread();
            thread.waitForThreadToExit (-1);
            _exit (0);
        }
        waitForPartialArrival();
        kill (child, SIGKILL);
        int status = 0;
        waitpid (child, &status, 0);
        ASSERT_TRUE (WIFSIGNALED (status));

        EXPECT_FALSE (songs().getChildFile (movieName).exists());
        EXPECT_FALSE (songs().getChildFile (songFileName).exists());
        EXPECT_FALSE (downloader->downloadSongFromServer (libraryRow(), false, true, 2, false, false));
        SongListModel library (1);
        SongLibraryReader::initSongLib (library, songs(), "song_list_qzm.json", appShell().gSongWildcard);
        EXPECT_EQ (library.getNumRows(), 0);

        EXPECT_EQ (StartupFiles::deleteTemporaryFiles (songs()), 1);
        EXPECT_EQ (songs().getNumberOfChildFiles (juce::File::findFiles), 0);

        service.setFault (movieName, "none");
        downloadInBackground (libraryRow());
        EXPECT_TRUE (songs().getChildFile (movieName).existsAsFile());
        EXPECT_TRUE (songs().getChildFile (songFileName).existsAsFile());
    }
}
