#pragma once
#include <juce_core/juce_core.h>

class LibraryHost;
class SongDownloadService;
class SongListModel;

/** One call of the song download: which row and how to show it. */
struct DownloadRequest
{
    int row = -1;
    bool isSongLibrary = true;   ///< the row is a library row (else a set-list row)
    int songType = 2;            ///< 1 the free song, 2 any other
    bool showProgress = false;   ///< modal progress window instead of a background thread
    bool showAlert = false;
};

/** The song download as the library and the set list call it, on the message thread. */
class LibrarySongDownloader
{
public:
    virtual ~LibrarySongDownloader() = default;

    /** Fetches the song of the request's row. A background download returns true once started and
        reports its outcome through the row's status; false when nothing was started or the modal
        download failed. */
    virtual bool downloadSongFromServer (const DownloadRequest& request) = 0;
};

/** Stands in while no song download is wired: says so and fetches nothing. */
class UnavailableSongDownloader : public LibrarySongDownloader
{
public:
    explicit UnavailableSongDownloader (LibraryHost& alertHost) : host (alertHost) {}

    bool downloadSongFromServer (const DownloadRequest& request) override;

private:
    LibraryHost& host;
};

/** The online services' download, fed with the requested row of the library or the set list. */
class OnlineSongDownloader : public LibrarySongDownloader
{
public:
    OnlineSongDownloader (SongDownloadService& online, SongListModel& library, SongListModel& setList);

    bool downloadSongFromServer (const DownloadRequest& request) override;

private:
    SongDownloadService& online;
    SongListModel& library;
    SongListModel& setList;
};

/** The downloader the library holds: forwards to whichever download is wired now. */
class SwitchableSongDownloader : public LibrarySongDownloader
{
public:
    explicit SwitchableSongDownloader (LibrarySongDownloader& initial) : target (&initial) {}

    void setTarget (LibrarySongDownloader& newTarget) { target = &newTarget; }

    bool downloadSongFromServer (const DownloadRequest& request) override
    {
        return target->downloadSongFromServer (request);
    }

private:
    LibrarySongDownloader* target;
};
