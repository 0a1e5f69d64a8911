/*
 * Runs the operator's song file tools: the import flow with this object as its host, conversion
 * and deletion through the maintenance helper, and uploads through the upload service. Each action
 * whose upload outcome is uploaded refetches the remote song list and rebuilds the library, so
 * added or removed songs show at once.
 */
#include "OperatorTools.h"
#include "base/AppFolders.h"
#include "base/PlayerLog.h"
#include "import/DesktopImportPrompts.h"
#include "import/SongImporter.h"
#include "library/LibraryState.h"
#include "online/DesktopPrompts.h"
#include "online/RemoteSongList.h"
#include "song/SongState.h"

OperatorTools::OperatorTools (SongLibrary& libraryToUse, LibraryHost& libraryHost, LoadedSong song)
    : library (libraryToUse), loadedSong (std::move (song)),
      maintenance (library, libraryHost, filePrompts),
      uploads (DesktopPrompts::instance(), S3UploadTool (S3UploadTool::fromConfiguration()))
{
    // A removal from the cloud song list refreshes the local list only when the service reports
    // uploaded; any other outcome leaves the library as it is.
    maintenance.onRemoveFromSongList = [this] (const juce::String& songId)
    {
        if (uploads.removeFromSongList (songId) == SongUploadService::Outcome::uploaded)
            refreshSongList();
    };
}

void OperatorTools::importStemFolder (const juce::Component* mainWindow)
{
    DesktopImportPrompts prompts (mainWindow);
    SongImporter importer (prompts, *this, AppFolders::getSongsFolder(), AppFolders::getImportSettingsFolder());
    importer.convertCorvelMusicFolderToSong();
}

void OperatorTools::convertSelectedSong (bool inLibrary)
{
    maintenance.convertSong (inLibrary ? library.getLibraryModel() : library.getSetListModel());
}

void OperatorTools::uploadLoadedSong()
{
    const auto fields = loadedSong.fields();
    const auto movieName = songState().gSongMovieName;
    juce::String metadataText, entryText;
    // The song data is built twice from the same fields: once as the metadata file text and once
    // as the song-list entry, which is then parsed as JSON. Either build failing stops the upload
    // with a warning.
    const auto built = buildSongData (metadataText, false, fields, movieName, loadedSong.sections(), loadedSong.stemNames());
    if (built.failed() || buildSongData (entryText, true, fields, movieName, loadedSong.sections(), loadedSong.stemNames()).failed())
    {
        DesktopPrompts::instance().showWarning ("Song was not uploaded", built.getErrorMessage());
        return;
    }
    auto& pending = libraryState().gSongNotUploaded;
    if (uploads.uploadImportedSong (pending, fields.songId, metadataText, juce::JSON::parse (entryText))
            == SongUploadService::Outcome::uploaded)
        refreshSongList();
}

void OperatorTools::publishNewSongs()
{
    if (uploads.publishNewSongs() == SongUploadService::Outcome::uploaded)
        refreshSongList();
}

// Refetches the remote song list, then rebuilds the library; within this file it runs only after
// an outcome of uploaded.
void OperatorTools::refreshSongList()
{
    RemoteSongList::fetchSongList (DesktopPrompts::instance());
    library.initSongLib();
}

//==============================================================================
juce::StringArray OperatorTools::getLibrarySongIds()
{
    juce::StringArray ids;
    auto& model = library.getLibraryModel();
    // Collects the song id of every library row, in row order.
    for (int row = 0; row < model.getNumRows(); ++row)
        ids.add (model.getRow (row).songId);
    return ids;
}

void OperatorTools::checkSongIdInCloud (const juce::String& songId)
{
    uploads.confirmSongIdIsFree (songId);
}

void OperatorTools::songImported (const juce::File& songMetadataFile)
{
    plog ("*** imported " + songMetadataFile.getFileName());
    // The library is rebuilt before the file joins the set list; if adding fails, the song stays
    // in the library only.
    library.initSongLib();
    auto& setList = library.getSetList();
    if (! setList.addSong (songMetadataFile.getFullPathName()))
        return;
    // The new song is the last set-list row, so numRows - 1 picks it: with 5 rows after adding,
    // row 4 is selected and then made the playlist.
    setList.selectRow (library.getSetListModel().getNumRows() - 1);
    setList.set_playlist();
}
