/*
 * Fallback downloader: it logs the requested row, tells the user downloads are unavailable and
 * reports that nothing started.
 */
#include "SongDownloader.h"
#include "LibraryHost.h"
#include "app/PlayerLog.h"

bool UnavailableSongDownloader::downloadSongFromServer (const DownloadRequest& request)
{
    plog ("*** downloadSongFromServer unavailable, row = " + juce::String (request.row));
    host.showAlert ("Cannot download", "downloads are not available");
    return false;
}
