/*
 * Runs the start-up work on each timer tick. While free songs remain to download, it finds the
 * next free library row whose files are not local, downloads it with a modal progress window and
 * adds it to the set list. Each tick then selects set-list row 0, resets the player and reselects
 * the current row. Ticks do nothing while a dialog is open, or while a free download runs and
 * songs remain.
 */
#include "SelectTimer.h"
#include "LibraryState.h"
#include "online/DownloadState.h"
#include "base/AppFolders.h"
#include "base/PlayerLog.h"
#include "online/UserState.h"
#include "player/PlayerState.h"

SelectTimer::SelectTimer (SongListModel& lib, SetList& list, LibraryHost& h, LibrarySongDownloader& d)
    : library (lib), setList (list), host (h), downloader (d)
{
}

int SelectTimer::findFreeSongToDownload (bool& missing)
{
    auto& state = downloadState();
    missing = false;
    // Counts down from the last free song: with two to download it asks for free song 1, then 0. A
    // song already on disk lowers the count without a download.
    while (state.gNumFreeSongsToDownload > 0)
    {
        const int row = library.findFreeSong (state.gNumFreeSongsToDownload - 1);
        if (row < 0)
        {
            // A free song absent from the library stops the search for this tick.
            missing = true;
            return -1;
        }
        if (! library.songFilesExist (row))
            return row;
        --state.gNumFreeSongsToDownload;
    }
    return -1;
}

void SelectTimer::reportMissingFreeSong()
{
    if (missingReported)
        return;
    missingReported = true;
    // The title depends on how many free songs exist in all, not on how many remain to download.
    host.showAlert (downloadState().gNumFreeSongs > 1 ? "one or more of the free songs is missing" : "no free song",
                    "something is wrong !");
}

void SelectTimer::downloadFreeSong (int row)
{
    auto& freeSongDownload = libraryState().gFreeSongDownloadInProgress;
    // The count drops before the download starts, so a failed download is not retried on later
    // ticks.
    --downloadState().gNumFreeSongsToDownload;
    // Set for the duration of the modal download so an overlapping tick returns early; cleared
    // whatever the outcome.
    freeSongDownload = true;

    DownloadRequest request;
    request.row = row;
    request.isSongLibrary = true;
    request.songType = 1;
    request.showProgress = true;
    request.showAlert = true;
    const auto songId = library.getRow (row).songId;

    if (downloader.downloadSongFromServer (request))
    {
        library.setSongStatus (row, statusDownloaded);
        // The downloaded song file is looked up as "song_" plus its ID plus ".js" in the songs
        // folder. It is added, the list is saved and row 0 is loaded.
        setList.addSong (AppFolders::getSongsFolder().getChildFile ("song_" + songId + ".js").getFullPathName());
        setList.set_playlist();
        setList.selectRow (0);
    }
    freeSongDownload = false;
}

void SelectTimer::selectFirstSetListRow()
{
    setList.selectRow (0);
    playerState().gLoopCurSectionSet = true;
}

void SelectTimer::tick()
{
    auto& state = downloadState();
    if (userState().gShowingAlert)
        return;
    if (state.gNumFreeSongsToDownload > 0 && libraryState().gFreeSongDownloadInProgress)
        return;

    bool missing = false;
    const int row = findFreeSongToDownload (missing);
    plog ("*** selectTimer free song row = " + juce::String (row) + ", to download = "
          + juce::String (state.gNumFreeSongsToDownload));
    if (missing)
        reportMissingFreeSong();
    else if (row >= 0)
        downloadFreeSong (row);

    selectFirstSetListRow();
    // Stops once nothing remains to download or a free song is missing; missingReported keeps the
    // alert to one showing.
    if (state.gNumFreeSongsToDownload <= 0 || missing)
        stopTimer();

    // Runs after the possible stop, so the last tick still resets the player and reloads the
    // selected row.
    host.resetCurrentSong();
    host.showSectionsOnTimeBar();
    setList.reselectCurrentRow();
}
