/*
 * Connects the library table and the set list table to the download path and to the set list
 * operations. Cell presses, double clicks and row menu items arrive with their model and are
 * dispatched by its list type. Library rows download or join the set list; set list rows play, are
 * removed or toggle their segue. A library download must pass the one-at-a-time check and the
 * permission check in mayUseSong. It then marks the row as downloading and hands a request to the
 * downloader, undoing those marks when nothing started.
 */
#include "SongLibrary.h"
#include "LibraryState.h"
#include "online/DownloadState.h"
#include "SetListStore.h"
#include "SongLibraryReader.h"
#include "SongListSort.h"
#include "base/PlayerLog.h"
#include "song/SongDataReader.h"
#include "online/UserState.h"
#include "ui/ButtonFaces.h"

SongLibrary::SongLibrary (LibraryHost& h, SongMixRestorer& mix)
    : host (h),
      setListOps (setListModel, h, mix, downloads, currentSong),
      selectTimer (libraryModel, setListOps, h, downloads)
{
    // Both models report back to this object; the destructor clears these links.
    libraryModel.setOwner (this);
    setListModel.setOwner (this);

    // A row dropped from the library is appended as a copy, made current and saved by the set
    // list.
    setListTable.onRowDroppedFromOtherTable = [this] (const SongRecord& row) { setListOps.appendFromLibrary (row); };
    setListTable.onRowMoved = [this] (int newRow) { setListOps.rowMoved (newRow); };

    songSearchField.setTextToShowWhenEmpty ("Search Song Title", juce::Colours::grey);
    songSearchField.onTextChange = [this] { searchTitle (songSearchField.getText()); };
    searchIconButton = ButtonFaces::makeButton ("searchIconButton", "search");
    searchIconButton->onClick = [this] { songSearchField.grabKeyboardFocus(); };

    libraryTable.getHeader().setSortColumnId (SongListSort::titleColumn, true);
}

SongLibrary::~SongLibrary()
{
    // Pending asynchronous updates are cancelled first, so none runs after the owner links are
    // cleared.
    cancelPendingUpdate();
    libraryModel.setOwner (nullptr);
    setListModel.setOwner (nullptr);
}

void SongLibrary::useOnlineDownloads (SongDownloadService& online)
{
    onlineDownloads = std::make_unique<OnlineSongDownloader> (online, libraryModel, setListModel);
    // From here on, downloads forwards its requests to the online downloader.
    downloads.setTarget (*onlineDownloads);
}

void SongLibrary::setSongStatus (int row, int status)
{
    libraryModel.setSongStatus (row, status);
    libraryModel.refreshTable();
}

void SongLibrary::songDataArrived (int row, const juce::File& songMetaFile)
{
    // A download for the set list names no library row: the song ID in the file's name finds it.
    const int libraryRow = row >= 0 ? row : libraryModel.findSongId (SetListStore::songKeyForPath (songMetaFile.getFileName()));
    if (libraryRow >= 0)
        updateSongData (libraryModel, songMetaFile, libraryRow);
    libraryModel.refreshTable();
}

void SongLibrary::initSongLib()
{
    SongLibraryReader::initSongLib (libraryModel);
}

void SongLibrary::restoreSetList (juce::PropertiesFile* settings)
{
    // The settings must be set before the restore, because without them no set list is restored.
    setListOps.setSettings (settings);
    const bool restored = setListOps.restoreAtStartup();
    const bool freeSongListed = libraryModel.findFreeSong (downloadState().gNumFreeSongsToDownload - 1) >= 0;
    // The select timer starts only when there is something to select: a restored set list or a
    // listed free song.
    if (restored || freeSongListed)
        selectTimer.start();
}

int SongLibrary::searchTitle (const juce::String& text)
{
    const int row = libraryModel.findTitleContaining (text);
    if (row >= 0)
    {
        libraryTable.selectRow (row);
        libraryTable.scrollToEnsureRowIsOnscreen (row);
    }
    return row;
}

int SongLibrary::findSongIndex (const juce::String& path, int listType) const
{
    // Any list type other than setList searches the library.
    return (listType == setList ? setListModel : libraryModel).findSongPath (path);
}

bool SongLibrary::isInSetList (const juce::String& songPath)
{
    return setListModel.findSongPath (songPath) >= 0;
}

void SongLibrary::showDownloadProgress()
{
    libraryTable.getHeader().setColumnName (SongListSort::statusColumn,
                                            juce::String (downloadState().gDownloadPercentage.load()) + "% Downloaded");
}

void SongLibrary::actionCellPressed (SongListModel& model, int row)
{
    if (! model.isValidRow (row))
        return;
    if (model.getListType() == libraryList)
        libraryActionCellPressed (row);
    else
        setListActionCellPressed (row);
    model.refreshTable();
}

void SongLibrary::libraryActionCellPressed (int row)
{
    const auto& song = libraryModel.getRow (row);
    switch (song.songStatus)
    {
        case statusRemote:
            downloadSongIfAllowed (row);
            break;
        case statusDownloaded:
            // A downloaded song already in the set list presses the player button. Otherwise it is
            // added and the set list is saved at once, because addSong does not save.
            if (isInSetList (song.songPath))
            {
                host.pressPlayerButton();
            }
            else
            {
                setListOps.addSong (song.songPath);
                setListOps.set_playlist();
            }
            break;
        default:
            break;
    }
}

void SongLibrary::setListActionCellPressed (int row)
{
    const int status = setListModel.getSongStatus (row);
    if (row == setListOps.getSelectedRow())
    {
        // Only the selected row toggles between in-set-list and playing before the play button is
        // pressed. An unselected row is removed only when it is merely in the set list; other
        // statuses do nothing.
        if (status == statusInSetList || status == statusPlaying)
            setListModel.setSongStatus (row, status == statusInSetList ? (int) statusPlaying : (int) statusInSetList);
        host.pressPlayButton();
    }
    else if (status == statusInSetList)
    {
        setListOps.removeRow (row);
    }
}

void SongLibrary::rowDoubleClicked (SongListModel& model, int row)
{
    if (model.getListType() == setList)
    {
        host.pressPlayButton();
        return;
    }

    const auto& song = libraryModel.getRow (row);
    if (song.songStatus == statusDownloaded)
        setListOps.addSong (song.songPath);
    else if (song.songStatus == statusRemote)
        downloadSongIfAllowed (row);
}

void SongLibrary::rowMenuItemChosen (SongListModel& model, int row, int item)
{
    switch (item)
    {
        // Deleting files works for either list; the other items act only on set list rows.
        case 1:  host.deleteSongFiles (model.getListType(), row); break;
        case 2:  if (model.getListType() == setList) setListOps.removeSelectedRow(); break;
        case 3:  if (model.getListType() == setList) host.convertSongToWav (row); break;
        case 4:  if (model.getListType() == setList) setListOps.toggleSegue (row); break;
        default: break;
    }
}

void SongLibrary::segueToggled (int row)
{
    setListOps.toggleSegue (row);
}

void SongLibrary::setListSelectionChanged (int row)
{
    setListOps.selectionChanged (row);
}

bool SongLibrary::mayUseSong (const juce::String& songId)
{
    if (SongListModel::isSongAllowed (songId))
        return true;

    // A level of -3 means no connection and any other negative level means not logged in, as the
    // alerts show; after showLoggedIn the permission is checked again.
    const int level = host.askUserLevel();
    if (level == -3)
    {
        host.showAlert ("You do not have an internet connection right now.", "Please check your connection and try again.");
        return false;
    }
    if (level < 0)
    {
        host.showAlert ("You need to be logged in to do this", "Please log in and try again");
        return false;
    }

    host.showLoggedIn();
    if (SongListModel::isSongAllowed (songId))
        return true;

    // The question's first button opens the subscription page; either way, access is refused this
    // time.
    if (host.askQuestion ("Sorry - You are logged in but your account settings do not allow access to this song.",
                          "To get access to this song, subscribe on our web site: press the first button to go there.",
                          "Go To quorvane.com", "Cancel") == 1)
        host.openSubscriptionPage();
    return false;
}

bool SongLibrary::mayPlaySong (const juce::String& songId)
{
    // A playable song skips the permission prompts entirely.
    return SongListModel::isSongPlayable (songId) || mayUseSong (songId);
}

void SongLibrary::downloadSongIfAllowed (int row)
{
    plog ("*** downloadSongIfAllowed row = " + juce::String (row));
    auto& state = downloadState();
    // Only one download may run at a time; startDownload sets this flag and clears it again when
    // nothing starts.
    if (state.gDownloadInProgress)
    {
        host.showAlert ("You are already downloading a song", "Please wait for it to complete before downloading another one.");
        return;
    }
    if (libraryModel.isValidRow (row) && mayUseSong (libraryModel.getRow (row).songId))
        startDownload (row);
}

void SongLibrary::startDownload (int row)
{
    auto& state = downloadState();
    // Status and progress are reset before the network check, so the table already shows the row
    // as downloading.
    libraryModel.setSongStatus (row, statusDownloading);
    state.gDownloadInProgress = true;
    state.gDownloadPercentage = 0;
    state.lastReportedPercentage = -1;
    libraryModel.refreshTable();

    if (! userState().gHaveNetworkConnection)
    {
        // The row stays "Downloading..." and no other download starts until the player restarts.
        host.showAlert ("Sorry - you cannot download songs because you don't have an internet connection",
                        "To download, quit the player, connect to the internet and try again");
        return;
    }

    DownloadRequest request;
    // Only the row is set, so the request keeps its defaults: a library row, song type 2, a
    // background download and no alert.
    request.row = row;
    if (! downloads.downloadSongFromServer (request))
    {
        // Nothing was started: the row can be downloaded again later.
        libraryModel.setSongStatus (row, statusRemote);
        state.gDownloadInProgress = false;
        libraryModel.refreshTable();
    }
}

juce::String SongLibrary::getSelectedLibrarySongId() const
{
    const int row = libraryTable.getSelectedRow();
    // Empty when no library row is selected.
    return libraryModel.isValidRow (row) ? libraryModel.getRow (row).songId : juce::String();
}
