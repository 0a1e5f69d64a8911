#pragma once
#include <juce_core/juce_core.h>

class LibraryHost;

/** One call of the song download: which row and how to show it. */
struct DownloadRequest
{
    int row = -1;
    bool isSongLibrary = true;   ///< the row is a library row (else a set-list row)
    int songType = 2;            ///< 1 the free song, 2 any other
    bool showProgress = false;   ///< modal progress window instead of a background thread
    bool showAlert = false;
};

/** The song download of the online services. The library calls it on the message thread. */
class SongDownloader
{
public:
    virtual ~SongDownloader() = default;

    /** Fetches the song of the request's row (downloadSongFromServer with doDownload true).
        A background download returns true once started and reports its outcome through the row's
        status; false when nothing was started or the modal download failed. */
    virtual bool downloadSongFromServer (const DownloadRequest& request) = 0;
};

/** Stands in until the online services provide the download: says so and fetches nothing. */
class UnavailableSongDownloader : public SongDownloader
{
public:
    explicit UnavailableSongDownloader (LibraryHost& alertHost) : host (alertHost) {}

    bool downloadSongFromServer (const DownloadRequest& request) override;

private:
    LibraryHost& host;
};
