/*
 * Implements two downloaders. One only reports that downloads are unavailable. The other copies
 * the requested row's ID, path and status from the library or set-list model into the online
 * service's row record and starts the download.
 */
#include "LibrarySongDownloader.h"
#include "LibraryHost.h"
#include "SongListModel.h"
#include "base/PlayerLog.h"
#include "online/SongDownloadService.h"

bool UnavailableSongDownloader::downloadSongFromServer (const DownloadRequest& request)
{
    // Logs and alerts on every call, then returns false so callers count the song as not
    // downloaded.
    plog ("*** downloadSongFromServer unavailable, row = " + juce::String (request.row));
    host.showAlert ("Cannot download", "downloads are not available");
    return false;
}

OnlineSongDownloader::OnlineSongDownloader (SongDownloadService& o, SongListModel& lib, SongListModel& list)
    : online (o), library (lib), setList (list)
{
}

bool OnlineSongDownloader::downloadSongFromServer (const DownloadRequest& request)
{
    const auto& model = request.isSongLibrary ? library : setList;
    // An invalid row starts nothing and returns false without reaching the service.
    if (! model.isValidRow (request.row))
        return false;

    const auto& song = model.getRow (request.row);
    SongDownloadService::SongRow row;
    row.row = request.row;
    row.songId = song.songId;
    row.songPath = song.songPath;
    row.songStatus = song.songStatus;
    // The request's song type and its progress and alert flags are passed through unchanged.
    return online.downloadSongFromServer (row, true, request.isSongLibrary, request.songType,
                                         request.showProgress, request.showAlert);
}
