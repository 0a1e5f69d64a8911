/*
 * Bridges the song library and SongDownloadService: a request names a row of the library or
 * set-list model, that row's record goes to the service, and the service calls back through
 * DownloadHost to set a row's status, merge arrived song data and report progress. Progress only
 * triggers an async update, so the Status header is redrawn later on the message thread.
 */
#include "LibrarySongDownloads.h"
#include "DownloadState.h"
#include "library/SongLibrary.h"
#include "song/SongDataReader.h"

LibrarySongDownloads::LibrarySongDownloads (OnlinePrompts& p, juce::PropertiesFile* settings)
    : prompts (p), service (std::make_unique<SongDownloadService> (static_cast<DownloadHost&> (*this), p, settings))
{
}

LibrarySongDownloads::~LibrarySongDownloads()
{
    // Cancelled first so that a queued handleAsyncUpdate cannot run while the object is being
    // destroyed.
    cancelPendingUpdate();
    service.reset();   // stops a running download before the library goes away
}

void LibrarySongDownloads::setLibrary (SongLibrary* l)
{
    library = l;
}

void LibrarySongDownloads::setSettings (juce::PropertiesFile* settings)
{
    service = std::make_unique<SongDownloadService> (static_cast<DownloadHost&> (*this), prompts, settings);
}

bool LibrarySongDownloads::downloadSongFromServer (const DownloadRequest& request)
{
    if (library == nullptr)
        return false;

    // Status and data updates below always go to the library model, even when the request came
    // from the set list.
    auto& model = request.isSongLibrary ? library->getLibraryModel() : library->getSetListModel();
    if (! model.isValidRow (request.row))
        return false;

    const auto& record = model.getRow (request.row);
    return service->downloadSongFromServer ({ request.row, record.songId, record.songPath, record.songStatus },
                                            true, request.isSongLibrary, request.songType,
                                            request.showProgress, request.showAlert);
}

void LibrarySongDownloads::setSongStatus (int row, int status)
{
    if (library == nullptr)
        return;
    library->getLibraryModel().setSongStatus (row, status);
    library->getLibraryModel().refreshTable();
}

namespace
{
    // A set-list download names no library row: the song file's name ("song_" + ID + ".js") finds it.
    int libraryRowOfSongFile (const SongListModel& model, const juce::File& songMetaFile)
    {
        // For "song_42.js" this yields "42"; a name without the prefix yields an empty ID.
        const auto songId = songMetaFile.getFileNameWithoutExtension().fromFirstOccurrenceOf ("song_", false, false);
        for (int row = 0; row < model.getNumRecords(); ++row)
            if (model.getRow (row).songId == songId)
                return row;
        return -1;
    }
}

void LibrarySongDownloads::songDataArrived (int row, const juce::File& songMetaFile)
{
    if (library == nullptr)
        return;
    auto& model = library->getLibraryModel();
    // A negative row marks a set-list download; a song that is not in the library gets only the
    // refresh.
    const int libraryRow = row >= 0 ? row : libraryRowOfSongFile (model, songMetaFile);
    if (libraryRow >= 0)
        updateSongData (model, songMetaFile, libraryRow);
    model.refreshTable();
}

void LibrarySongDownloads::downloadPercentageChanged()
{
    triggerAsyncUpdate();
}

void LibrarySongDownloads::handleAsyncUpdate()
{
    // exchange(false) reads and clears the flag in one step, so many progress callbacks collapse
    // into one header update.
    if (downloadState().headerUpdateRequested.exchange (false) && library != nullptr)
        library->showDownloadProgress();
}
