/*
 * Drives the library's real download path against the local song service. SetUp seeds the service
 * bucket with one movie and its song file, fetches the live song list, then builds the library and
 * links the downloads object to it. Each test starts a download and pumps messages while the
 * global in-progress flag is set. It then checks the row status, the files in the songs folder,
 * the service's download log and any alerts.
 */
#include "library/LibraryFixtures.h"
#include "LocalSongService.h"
#include "OnlineTestState.h"
#include "RecordingPrompts.h"
#include "library/SongLibrary.h"
#include "online/LibrarySongDownloads.h"
#include "online/RemoteSongList.h"

namespace
{
    /** The library with the real downloads against the local song service and its live list. */
    struct LibraryDownloads : LibraryTest
    {
        OnlineTestState state;
        LocalSongService service;
        RecordingPrompts prompts;
        FakeLibraryHost host;
        FakeMix mix;
        // Built before lib and linked to it only in SetUp. Members are destroyed in reverse order,
        // so lib dies first. TearDown clears the link so downloads is never left pointing at a
        // destroyed library.
        LibrarySongDownloads downloads { prompts, nullptr };
        std::unique_ptr<SongLibrary> lib;

        void SetUp() override
        {
            ASSERT_TRUE (service.isRunning());
            // About 240,000 bytes of movie text (20000 repeats of a 12-byte phrase), so the
            // download takes more than one read.
            service.writeBucketFile ("sqzm0089_0301.qzm", juce::String::repeatedString ("movie bytes ", 20000));
            // The song file is made with writeSong in a scratch "remote" folder and its text
            // copied into the bucket under the song_ name the download expects.
            service.writeBucketFile ("song_sqzm0089_0301.js",
                                     writeSong (home.path().getChildFile ("remote"), { "sqzm0089_0301", "Free Demo Song" }).loadFileAsString());
            userState().gHaveNetworkConnection = true;
            // The list is fetched before the library is built and initialised; the row lookups in
            // each test rely on the remote song being in it.
            ASSERT_TRUE (RemoteSongList::fetchSongList (prompts));
            lib = std::make_unique<SongLibrary> (host, mix, downloads);
            lib->getSetList().setSettings (settings.get());
            downloads.setLibrary (lib.get());
            downloads.setSettings (settings.get());
            lib->initSongLib();
        }

        void TearDown() override { downloads.setLibrary (nullptr); }

        // Linear scan of the model; -1 when the song is not listed. The row is looked up again
        // after a download because the model may reorder.
        int rowOf (const juce::String& songId) const
        {
            auto& model = lib->getLibraryModel();
            for (int row = 0; row < model.getNumRecords(); ++row)
                if (model.getRow (row).songId == songId)
                    return row;
            return -1;
        }

        // At most 1000 passes of 20 ms, about 20 seconds, so a stuck download ends the wait
        // instead of hanging the test.
        static void pumpMessagesWhile (const std::function<bool()>& busy)
        {
            for (int i = 0; i < 1000 && busy(); ++i)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        }
    };

    TEST_F (LibraryDownloads, FreeSongDownloadsInTheBackgroundAndTheRowBecomesDownloaded)
    {
        const int row = rowOf ("sqzm0089_0301");
        ASSERT_GE (row, 0);
        // Status 1 is the row waiting to be downloaded; after a finished download it becomes 2.
        EXPECT_EQ (lib->getLibraryModel().getSongStatus (row), 1);

        lib->downloadSongIfAllowed (row);
        pumpMessagesWhile ([] { return libraryState().gDownloadInProgress.load(); });

        const int after = rowOf ("sqzm0089_0301");
        EXPECT_EQ (lib->getLibraryModel().getSongStatus (after), 2);
        EXPECT_TRUE (lib->getLibraryModel().getRow (after).songPath.endsWith ("song_sqzm0089_0301.js"));
        EXPECT_TRUE (songs.getChildFile ("sqzm0089_0301.qzm").existsAsFile());
        EXPECT_TRUE (service.downloadLog().contains ("sqzm0089_0301"));
        EXPECT_TRUE (host.alerts.isEmpty());
    }

    TEST_F (LibraryDownloads, MissingMovieReturnsTheRowToDownload)
    {
        // Removing the movie from the bucket makes the service unable to serve it. The row must go
        // back to status 1 with no partial movie left and exactly one alert.
        service.bucket().getChildFile ("sqzm0089_0301.qzm").deleteFile();
        const int row = rowOf ("sqzm0089_0301");
        lib->downloadSongIfAllowed (row);
        pumpMessagesWhile ([] { return libraryState().gDownloadInProgress.load(); });
        EXPECT_EQ (lib->getLibraryModel().getSongStatus (row), 1);
        EXPECT_FALSE (songs.getChildFile ("sqzm0089_0301.qzm").exists());
        EXPECT_EQ (prompts.alertTitles(), juce::StringArray ({ "Cannot download" }));
    }
}
