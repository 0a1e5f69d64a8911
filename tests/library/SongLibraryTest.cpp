/*
 * Tests SongLibrary, which holds the library and set list models and tables, the set list, an
 * alphabet index, a search field and a startup select timer. Tests reach each of these through
 * getters. The cases cover adding songs by action cell and double click, whether a download may
 * start given the user level, network and a download already running, download progress in the
 * status header, the startup timer that finds or fetches the free song, and song data arriving
 * after a download. Much of the state lives in global structs (userState, downloadState,
 * libraryState, playerState) that tests set directly before acting.
 */
#include "LibraryFixtures.h"
#include "library/SetListStore.h"
#include "library/SongLibrary.h"
#include "library/SongListSort.h"
#include <thread>

namespace
{
    struct SongLibraryFixture : SongLibraryTest
    {
        // References into the library's own models, so checks see exactly what the library
        // changed.
        SongListModel& library = lib.getLibraryModel();
        SongListModel& setListModel = lib.getSetListModel();

        int rowTitled (const juce::String& title) const
        {
            for (int row = 0; row < library.getNumRecords(); ++row)
                if (library.getRow (row).songName == title)
                    return row;
            return -1;
        }

        void pressLibraryCell (int row) { library.actionCellPressed (row); }

        // A synthetic double click on the title column: the 2 is the click count and false means
        // not dragged, with the library table as both event component and originator.
        void doubleClick (SongListModel& model, int row)
        {
            model.cellDoubleClicked (row, SongListSort::titleColumn,
                                     juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, juce::ModifierKeys(), 1.0f,
                                                       0.0f, 0.0f, 0.0f, 0.0f, &lib.getLibraryTable(), &lib.getLibraryTable(),
                                                       juce::Time(), {}, juce::Time(), 2, false));
        }
    };
}

TEST_F (SongLibraryFixture, AddToSetListThenViewSwitchesToThePlayer)
{
    writeSong (songs, { "imp0001_0301", "Mine" });
    lib.initSongLib();
    const int row = rowTitled ("Mine");
    ASSERT_GE (row, 0);

    // The first press adds the song and saves the playlist.
    pressLibraryCell (row);
    EXPECT_EQ (setListModel.getNumRecords(), 1);
    EXPECT_EQ (SetListStore::readPlaylist (*settings).size(), 1);
    EXPECT_TRUE (library.isInSetList (row));

    // A second press on a song already in the set list adds nothing and switches to the player
    // view once.
    pressLibraryCell (row);
    EXPECT_EQ (setListModel.getNumRecords(), 1);
    EXPECT_EQ (host.playerViews, 1);
}

TEST_F (SongLibraryFixture, DoubleClickAddsEvenTwiceWithoutSavingAndIgnoresDownloadingRows)
{
    writeSong (songs, { "imp0001_0301", "Mine" });
    writeSongListCopy (songs, { remoteEntry ("sqzm0200_0301", "Busy") });
    lib.initSongLib();

    doubleClick (library, rowTitled ("Mine"));
    doubleClick (library, rowTitled ("Mine"));
    // Two double clicks add two rows but save no playlist, unlike the action cell.
    EXPECT_EQ (setListModel.getNumRecords(), 2);
    EXPECT_EQ (SetListStore::readPlaylist (*settings).size(), 0);

    // A row marked as downloading ignores a double click: no request and no alert.
    library.setSongStatus (rowTitled ("Busy"), statusDownloading);
    doubleClick (library, rowTitled ("Busy"));
    EXPECT_TRUE (downloader.requests.empty());
    EXPECT_TRUE (host.alerts.isEmpty());
}

TEST_F (SongLibraryFixture, FreeSongDownloadsWithoutALogin)
{
    userState().gHaveNetworkConnection = true;
    writeSongListCopy (songs, { remoteEntry ("sqzm0089_0301", "Free") });
    lib.initSongLib();

    // This song needs no login. The press requests a download for row 0 as song type 2 without
    // progress, marks the row downloading, sets the global in-progress flag and resets the last
    // reported percentage to -1.
    pressLibraryCell (0);

    ASSERT_EQ (downloader.requests.size(), 1u);
    EXPECT_EQ (downloader.requests[0].row, 0);
    EXPECT_EQ (downloader.requests[0].songType, 2);
    EXPECT_FALSE (downloader.requests[0].showProgress);
    EXPECT_EQ (library.getSongStatus (0), statusDownloading);
    EXPECT_TRUE (downloadState().gDownloadInProgress);
    EXPECT_EQ (downloadState().lastReportedPercentage, -1);
}

TEST_F (SongLibraryFixture, OtherSongsAskForTheUserLevel)
{
    userState().gHaveNetworkConnection = true;
    writeSongListCopy (songs, { remoteEntry ("sqzm0300_0301", "Paid") });
    lib.initSongLib();

    struct Case { int level; int grantedLevel; const char* alert; bool downloads; int subscriptionAnswer; };
    // Level -3 gets the no-connection alert and -1 the login alert. Level 0 is told access is not
    // allowed and, with answer 1, opens the subscription page once. Level 2 downloads.
    const Case cases[] {
        { -3, -1, "You do not have an internet connection right now. | Please check your connection and try again.", false, 0 },
        { -1, -1, "You need to be logged in to do this | Please log in and try again", false, 0 },
        { 0, 0, "", false, 1 },
        { 2, 2, "", true, 0 },
    };
    for (const auto& c : cases)
    {
        // Each case resets alerts, questions, requests, the download flag, the row status and the
        // user level so the cases stay independent.
        host.alerts.clear();
        host.questions.clear();
        host.subscriptionPages = 0;
        downloader.requests.clear();
        downloadState().gDownloadInProgress = false;
        library.setSongStatus (0, statusRemote);
        userState().gUserLevel = -1;
        host.userLevel = c.level;
        host.answers = { c.subscriptionAnswer };
        // What the login would do: the level it reports becomes the user's level.
        if (c.level >= 0)
            userState().gUserLevel = c.grantedLevel;

        lib.downloadSongIfAllowed (0);

        EXPECT_EQ (host.alerts.joinIntoString (""), c.alert) << c.level;
        EXPECT_EQ (downloader.requests.size(), c.downloads ? 1u : 0u) << c.level;
        if (c.level == 0)
        {
            ASSERT_EQ (host.questions.size(), 1);
            EXPECT_TRUE (host.questions[0].startsWith ("Sorry - You are logged in but your account settings do not allow access to this song."));
            EXPECT_EQ (host.subscriptionPages, 1);
        }
    }
}

TEST_F (SongLibraryFixture, ASecondDownloadWaitsForTheFirst)
{
    userState().gHaveNetworkConnection = true;
    // A download already in progress blocks this one with an alert and leaves the row remote.
    downloadState().gDownloadInProgress = true;
    writeSongListCopy (songs, { remoteEntry ("sqzm0089_0301", "Free") });
    lib.initSongLib();

    lib.downloadSongIfAllowed (0);

    EXPECT_EQ (host.alerts, juce::StringArray ("You are already downloading a song | Please wait for it to complete before downloading another one."));
    EXPECT_TRUE (downloader.requests.empty());
    EXPECT_EQ (library.getSongStatus (0), statusRemote);
}

TEST_F (SongLibraryFixture, WithoutANetworkTheRowStaysDownloading)
{
    writeSongListCopy (songs, { remoteEntry ("sqzm0089_0301", "Free") });
    lib.initSongLib();

    // The network flag is left false, so the row is still marked downloading and the flag set, but
    // no request goes out and the user is told why.
    lib.downloadSongIfAllowed (0);

    EXPECT_EQ (library.getSongStatus (0), statusDownloading);
    EXPECT_TRUE (downloadState().gDownloadInProgress);
    EXPECT_TRUE (downloader.requests.empty());
    EXPECT_EQ (host.alerts, juce::StringArray ("Sorry - you cannot download songs because you don't have an internet connection"
                                               " | To download, quit the player, connect to the internet and try again"));
}

TEST_F (SongLibraryFixture, ADownloadThatCannotStartLeavesTheRowDownloadableAgain)
{
    userState().gHaveNetworkConnection = true;
    writeSongListCopy (songs, { remoteEntry ("sqzm0089_0301", "Free") });
    lib.initSongLib();
    // A library built with only host and mix has no downloader, so the attempt alerts and puts the
    // row and the global flag back.
    SongLibrary withoutDownloads { host, mix };
    withoutDownloads.initSongLib();

    withoutDownloads.downloadSongIfAllowed (0);

    EXPECT_EQ (host.alerts, juce::StringArray ("Cannot download | downloads are not available"));
    EXPECT_EQ (withoutDownloads.getLibraryModel().getSongStatus (0), statusRemote);
    EXPECT_FALSE (downloadState().gDownloadInProgress);
}

TEST_F (SongLibraryFixture, SetListCellPlaysTheSelectedRowAndRemovesOthers)
{
    for (auto id : { "a_0301", "b_0301" })
        lib.getSetList().addSong (writeSong (songs, { id, id }).getFullPathName());
    lib.getSetList().selectRow (0);

    // On the selected row the action cell toggles between playing and in-set-list, and the host
    // plays each time.
    setListModel.actionCellPressed (0);
    EXPECT_EQ (setListModel.getSongStatus (0), statusPlaying);
    setListModel.actionCellPressed (0);
    EXPECT_EQ (setListModel.getSongStatus (0), statusInSetList);
    EXPECT_EQ (host.plays, 2);

    // On a row that is not selected the action cell removes the row and saves the shorter
    // playlist.
    setListModel.actionCellPressed (1);
    EXPECT_EQ (setListModel.getNumRecords(), 1);
    EXPECT_EQ (SetListStore::readPlaylist (*settings).size(), 1);
}

TEST_F (SongLibraryFixture, LetterIndexAndSearchSelectLibraryRows)
{
    for (auto t : { "beatles song", "Bohemian", "Angie", "Hotel" })
        writeSong (songs, { juce::String (t).removeCharacters (" ") + "_0301", t });
    lib.initSongLib();

    // Lowercase beatles song is not matched by B, so the letter match is case-sensitive. A letter
    // with no match returns -1 and keeps the selection.
    EXPECT_EQ (lib.getAlphabetList().selectFirstTitleStartingWith ("B"), rowTitled ("Bohemian"));
    EXPECT_EQ (lib.getLibraryTable().getSelectedRow(), rowTitled ("Bohemian"));
    EXPECT_EQ (lib.getAlphabetList().selectFirstTitleStartingWith ("C"), -1);
    EXPECT_EQ (lib.getLibraryTable().getSelectedRow(), rowTitled ("Bohemian"));

    // The search HOT selects Hotel, so search ignores case.
    lib.getSearchField().setText ("HOT", true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);   // the change message is posted
    EXPECT_EQ (lib.getLibraryTable().getSelectedRow(), rowTitled ("Hotel"));
    EXPECT_EQ (lib.getSearchField().getName(), "songSearchField");
    EXPECT_EQ (lib.getSearchField().getTextToShowWhenEmpty(), "Search Song Title");
}

TEST_F (SongLibraryFixture, FindsSongsInEitherList)
{
    const auto file = writeSong (songs, { "imp0001_0301", "Mine" });
    lib.initSongLib();
    // Before the song is added to the set list it is not found there. Afterwards it is at index 0
    // in both lists.
    EXPECT_EQ (lib.findSongIndex (file.getFullPathName(), setList), -1);
    lib.getSetList().addSong (file.getFullPathName());
    EXPECT_EQ (lib.findSongIndex (file.getFullPathName(), setList), 0);
    EXPECT_EQ (lib.findSongIndex (file.getFullPathName(), libraryList), 0);
}

TEST_F (SongLibraryFixture, DownloadProgressShowsInTheStatusHeaderUntilAnAddCellRefreshes)
{
    writeSong (songs, { "imp0001_0301", "Mine" });
    lib.initSongLib();
    // A percentage shows as the status column's header text.
    downloadState().gDownloadPercentage = 42;
    lib.showDownloadProgress();
    auto& header = lib.getLibraryTable().getHeader();
    EXPECT_EQ (header.getColumnName (SongListSort::statusColumn), "42% Downloaded");

    // Refreshing a status cell puts the header back to Status. The caller owns the returned
    // component, so the test deletes it.
    delete library.refreshComponentForCell (0, SongListSort::statusColumn, false, nullptr);
    EXPECT_EQ (header.getColumnName (SongListSort::statusColumn), "Status");
}

namespace
{
    struct StartupTimerTest : SongLibraryFixture
    {
        // The library's startup timer, ticked by hand so each test controls when it runs.
        SelectTimer& timer = lib.getSelectTimer();
    };
}

TEST_F (StartupTimerTest, MissingFreeSongIsReportedOnceAndTheTimerStops)
{
    // A song is in the set list but the free song exists neither locally nor remotely.
    lib.getSetList().addSong (writeSong (songs, { "a_0301", "A" }).getFullPathName());
    lib.initSongLib();
    lib.restoreSetList (settings.get());
    timer.start();

    // One tick alerts, stops the timer, selects row 0 and sets the loop-section flag. A second
    // tick adds no alert.
    timer.tick();
    EXPECT_EQ (host.alerts, juce::StringArray ("no free song | something is wrong !"));
    EXPECT_FALSE (timer.isRunning());
    EXPECT_EQ (lib.getSetList().getSelectedRow(), 0);
    EXPECT_TRUE (playerState().gLoopCurSectionSet);

    timer.tick();
    EXPECT_EQ (host.alerts.size(), 1);
}

TEST_F (StartupTimerTest, LocalFreeSongCountsAsDoneAndStopsTheTimer)
{
    writeSong (songs, { "sqzm0089_0301", "Free" });
    lib.initSongLib();
    // Restoring the set list starts the timer.
    lib.restoreSetList (settings.get());
    EXPECT_TRUE (timer.isRunning());

    // With the free song already local, the tick counts it as done and stops without a download.
    timer.tick();
    EXPECT_EQ (downloadState().gNumFreeSongsToDownload, 0);
    EXPECT_FALSE (timer.isRunning());
    EXPECT_TRUE (downloader.requests.empty());
    EXPECT_TRUE (host.alerts.isEmpty());
}

TEST_F (StartupTimerTest, RemoteFreeSongIsDownloadedAndAddedToTheSetList)
{
    writeSongListCopy (songs, { remoteEntry ("sqzm0089_0301", "Free") });
    lib.initSongLib();
    // The download hook writes the song file straight away, so the download finishes during the
    // tick.
    downloader.onDownload = [this] (const DownloadRequest&) { writeSong (songs, { "sqzm0089_0301", "Free" }); };

    timer.tick();

    ASSERT_EQ (downloader.requests.size(), 1u);
    // The startup download uses song type 1 with progress shown, unlike type 2 from a user press.
    // The row becomes downloaded, is added, saved and selected, and the free-download flag is
    // cleared.
    EXPECT_EQ (downloader.requests[0].songType, 1);
    EXPECT_TRUE (downloader.requests[0].showProgress);
    EXPECT_EQ (library.getSongStatus (0), statusDownloaded);
    ASSERT_EQ (setListModel.getNumRecords(), 1);
    EXPECT_EQ (SetListStore::readPlaylist (*settings).size(), 1);
    EXPECT_EQ (lib.getSetList().getSelectedRow(), 0);
    EXPECT_FALSE (libraryState().gFreeSongDownloadInProgress);
}

TEST_F (StartupTimerTest, WaitsWhileAnAlertIsOpen)
{
    writeSongListCopy (songs, { remoteEntry ("sqzm0089_0301", "Free") });
    lib.initSongLib();
    // While an alert is showing, a tick does nothing and the free song is still counted as
    // pending.
    userState().gShowingAlert = true;
    timer.tick();
    EXPECT_TRUE (downloader.requests.empty());
    EXPECT_EQ (downloadState().gNumFreeSongsToDownload, 1);
}

TEST_F (SongLibraryFixture, ArrivedSongDataFillsTheLibraryRowFoundByRowOrByFileName)
{
    writeSongListCopy (songs, { remoteEntry ("sqzm0401_0301", "Remote A"), remoteEntry ("sqzm0402_0301", "Remote B") });
    lib.initSongLib();
    const int rowA = rowTitled ("Remote A");

    lib.setSongStatus (rowA, statusDownloading);
    EXPECT_EQ (library.getSongStatus (rowA), statusDownloading);
    // Data arriving with a row index fills that row: downloaded status and the new file's path.
    lib.songDataArrived (rowA, writeSong (songs, { "sqzm0401_0301", "Remote A" }));
    EXPECT_EQ (library.getSongStatus (rowA), statusDownloaded);
    EXPECT_TRUE (library.getRow (rowA).songPath.endsWith ("song_sqzm0401_0301.js"));

    // A set-list download names no library row.
    const int rowB = rowTitled ("Remote B");
    const auto fileB = writeSong (songs, { "sqzm0402_0301", "Remote B" });
    // With row -1 the row is found by file name. Only B changes and A stays downloaded.
    lib.songDataArrived (-1, fileB);
    EXPECT_EQ (library.getSongStatus (rowB), statusDownloaded);
    EXPECT_EQ (library.getRow (rowB).songPath, fileB.getFullPathName());
    EXPECT_EQ (library.getSongStatus (rowA), statusDownloaded);
}

TEST_F (SongLibraryFixture, DownloadProgressFromTheWorkerReachesTheHeaderOnTheMessageThread)
{
    downloadState().gDownloadPercentage = 17;
    // The progress call is made off the message thread. The header only changes once the message
    // loop has run.
    std::thread worker ([this] { lib.downloadPercentageChanged(); });
    worker.join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (lib.getLibraryTable().getHeader().getColumnName (SongListSort::statusColumn), "17% Downloaded");
}

TEST_F (SongLibraryFixture, OfflineEntitlementLetsASongPlayButNeverDownload)
{
    userState().gHaveNetworkConnection = true;
    writeSongListCopy (songs, { remoteEntry ("sqzm0300_0301", "Paid") });
    lib.initSongLib();
    // Level -3 marks the login service unreachable, so the offline play level decides.
    userState().gUserLevel = -3;   // the login service could not be reached
    host.userLevel = -3;

    struct Case { int offlineLevel; bool plays; };
    // Offline levels 1 and 2 may play and 0 and -1 may not. No case downloads, and the row stays
    // remote.
    for (const auto& c : { Case { 2, true }, Case { 1, true }, Case { 0, false }, Case { -1, false } })
    {
        host.alerts.clear();
        downloader.requests.clear();
        downloadState().gDownloadInProgress = false;
        library.setSongStatus (0, statusRemote);
        userState().gOfflinePlayLevel = c.offlineLevel;

        EXPECT_EQ (lib.mayPlaySong ("sqzm0300_0301"), c.plays) << c.offlineLevel;
        lib.downloadSongIfAllowed (0);
        EXPECT_TRUE (downloader.requests.empty()) << c.offlineLevel;
        EXPECT_EQ (library.getSongStatus (0), statusRemote) << c.offlineLevel;
    }
}
