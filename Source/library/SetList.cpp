/*
 * Drives the set list. It edits the rows of its SongListModel, loads the selected row's song
 * through the LibraryHost and records it in CurrentSong. After changes, set_playlist writes the
 * row paths and segue marks to the settings. Selection runs one way: selectRow loads a song, while
 * showRowSelected only moves the table highlight and sets selectingHere, so the table's
 * selectionChanged echo does not load again. A row whose song fails to load is removed with an
 * alert. Start-up restore, set-list files and downloads of missing songs go through SetListStore
 * and the downloader.
 */
#include "SetList.h"
#include "LibraryState.h"
#include "SetListStore.h"
#include "base/AppFolders.h"
#include "base/PlayerLog.h"
#include "song/SongFileText.h"
#include "song/SongLoader.h"

SetList::SetList (SongListModel& m, LibraryHost& h, SongMixRestorer& mixRestorer, LibrarySongDownloader& d, CurrentSong& c)
    : model (m), host (h), mix (mixRestorer), downloader (d), current (c)
{
}

namespace
{
    CurrentSong::Song songOf (const SongRecord& record)
    {
        return { record.songId, record.songName, juce::File (record.songPath) };
    }
}

void SetList::updateTotalTime()
{
    totalTimeValue.setText (SetListStore::totalTimeText (model), juce::dontSendNotification);
}

void SetList::changed()
{
    // Refreshes the table, saves the list to the settings and updates the total time. The editing
    // methods below end with it.
    model.refreshTable();
    set_playlist();
    updateTotalTime();
}

bool SetList::addSong (const juce::String& path)
{
    const bool added = model.addSong (path);
    updateTotalTime();
    return added;
}

bool SetList::addSongMarked (const juce::String& path, bool segue)
{
    if (! addSong (path))
        return false;
    // A path that addSong refuses gets no row, so no mark is set. Otherwise the new row is the
    // last one.
    model.setSegue (model.getLastRowIndex(), segue);
    return true;
}

void SetList::toggleSegue (int row)
{
    if (! model.isValidRow (row))
        return;
    const bool on = ! model.getRow (row).segue;
    model.setSegue (row, on);
    plog ("segue " + juce::String (on ? "on" : "off") + " after set-list row " + juce::String (row) + ": "
          + model.getRow (row).songName);
    // The segue mark is part of what set_playlist saves, so a toggle is written at once.
    model.refreshTable();
    set_playlist();
}

bool SetList::seguesAfter (int row) const
{
    return model.isValidRow (row) && model.getRow (row).segue;
}

void SetList::appendFromLibrary (const SongRecord& row)
{
    model.appendRow (row);
    // The appended row becomes the model's current row before changed saves the list.
    model.setCurrentRow (model.getLastRowIndex());
    changed();
}

int SetList::getSelectedRow() const
{
    if (auto* table = model.getTable())
        return table->getSelectedRow();
    return -1;
}

void SetList::showRowSelected (int row)
{
    // selectingHere is true only for this scope; ScopedValueSetter restores it on return. Table
    // selection callbacks fired by the calls below therefore do not start a load.
    const juce::ScopedValueSetter<bool> here (selectingHere, true);
    if (auto* table = model.getTable())
    {
        if (row >= 0)
            table->selectRow (row);
        else
            table->deselectAllRows();
    }
    // gCurrentSongSel follows the table's actual selection, so it is -1 after a deselect.
    libraryState().gCurrentSongSel = getSelectedRow();
}

void SetList::selectionChanged (int row)
{
    // Only selections made in the table by the user reach selectRow; those made by showRowSelected
    // are ignored.
    if (! selectingHere)
        selectRow (row);
}

void SetList::selectRow (int row)
{
    plog ("*** selectRow " + juce::String (row));
    // A negative row clears the current song and resets the player and time bar without touching
    // the highlight.
    if (row < 0)
    {
        current.clear();
        host.resetCurrentSong();
        host.showSectionsOnTimeBar();
        return;
    }

    showRowSelected (row);
    // The highlight moves even for a row the model lacks, but nothing loads.
    if (! model.isValidRow (row))
        return;

    const auto song = model.getRow (row);
    host.setCurrentSongTitle (song.songName);
    if (! host.loadSong (juce::File (song.songPath)))
    {
        songFailedToLoad (row);
        return;
    }

    // The current song is set only after loadSong succeeds, so listeners never hear of a song that
    // failed. Its mix is restored before the player reset.
    current.set (songOf (song));
    mix.restoreSongMix (song.songId);
    host.resetCurrentSong();
    host.showSectionsOnTimeBar();
    libraryState().gCurrentSongSel = getSelectedRow();
    host.showSongData (song);
}

// Makes a row current without loadSong or a player reset; the mix adopts the playing song instead
// of restoring a saved one.
void SetList::takeOverRow (int row)
{
    showRowSelected (row);
    const auto song = model.getRow (row);
    host.setCurrentSongTitle (song.songName);
    current.set (songOf (song));
    mix.adoptPlayingSong (song.songId);
    host.showSongData (song);
}

void SetList::songFailedToLoad (int row)
{
    // The title is read before removeRow, because the row is gone afterwards.
    const auto title = model.getRow (row).songName;
    plog ("*** song failed to load, leaves the set list: " + title);
    current.clear();
    model.removeRow (row);
    showRowSelected (-1);
    changed();
    host.setCurrentSongTitle ({});
    host.resetCurrentSong();
    host.showSectionsOnTimeBar();
    host.showAlert ("A song could not be loaded",
                    "\"" + title + "\" could not be loaded and was removed from the set list.");
}

void SetList::reselectCurrentRow()
{
    // Clears the highlight first so that selectRow selects and loads the same row again. With
    // nothing selected, the current song is cleared.
    const int row = getSelectedRow();
    showRowSelected (-1);
    selectRow (row);
}

int SetList::rowAfter (int row) const
{
    const int n = model.getNumRecords();
    if (n == 0)
        return -1;
    // Wraps around: in 4 rows, row 3 gives 0, and so does -1 when nothing is selected. An empty
    // list gives -1.
    return row >= 0 && row < n - 1 ? row + 1 : 0;
}

void SetList::selectNextRow()
{
    selectRow (rowAfter (getSelectedRow()));
}

void SetList::selectPreviousRow()
{
    const int r = getSelectedRow();
    const int n = model.getNumRecords();
    // Row 0 wraps to the last row, n - 1.
    selectRow (r != 0 ? r - 1 : n - 1);
}

void SetList::rowMoved (int newRow)
{
    model.setCurrentRow (newRow);
    showRowSelected (newRow);
    set_playlist();
}

void SetList::set_playlist()
{
    // Without settings nothing is saved. Paths and segue marks are written from the same rows,
    // then saved together.
    if (settings == nullptr)
        return;
    SetListStore::writePlaylist (*settings, SetListStore::setListPaths (model));
    SetListStore::writeSegueMarks (*settings, SetListStore::setListSegues (model));
    settings->save();
}

bool SetList::get_playlist()
{
    if (settings == nullptr)
        return false;

    const auto rows = SetListStore::readPlaylistRows (*settings);
    for (const auto& row : rows)
        addSongMarked (row.path, row.segue);
    // True when the saved list held rows, even if addSongMarked refused some of them.
    return ! rows.empty();
}

bool SetList::restoreAtStartup()
{
    if (! get_playlist())
        return false;

    // The first pass only counts; the answer then decides between downloading the missing songs
    // and clearing the list.
    const int missing = countMissingSongs (false);
    if (missing > 0)
    {
        const bool one = missing == 1;
        const auto title = "The setlist contains " + (one ? juce::String (" a song that is not on your hard drive")
                                                          : juce::String (missing) + " songs that are not on your hard drive");
        const auto message = one ? "Click 'download' to try to download it from the server; click 'clear' to clear the setlist"
                                 : "Click 'download' to try to download them from the server; click 'clear' to clear the setlist";
        if (host.askQuestion (title, message, "download", "clear setlist") == 1)
        {
            // The second pass downloads each missing row with a modal progress window; its count
            // of failures is not used.
            countMissingSongs (true);
        }
        else
        {
            unloadSong();
            clearList();
        }
    }
    return true;
}

bool SetList::songFilesPresent (int row) const
{
    if (! model.isValidRow (row))
        return false;
    const juce::File songFile (model.getRow (row).songPath);
    // A row counts as present only when the movie file named in its song file's text exists.
    const auto movie = movieFileFor (songFile, movieNameFromText (SongFileText::loadText (songFile)));
    return movie.existsAsFile();
}

int SetList::countMissingSongs (bool download)
{
    int missing = 0;
    for (int row = 0; row < model.getNumRecords(); ++row)
    {
        if (songFilesPresent (row))
            continue;

        DownloadRequest request;
        request.row = row;
        request.isSongLibrary = false;
        request.songType = 2;
        request.showProgress = true;
        request.showAlert = false;
        // Without download every missing row counts; with download only rows whose download fails
        // count.
        if (! download || ! downloader.downloadSongFromServer (request))
            ++missing;
    }
    return missing;
}

// Empties the rows and the highlight without calling changed, so the settings keep the old list
// until a caller saves.
void SetList::emptyWithoutSaving()
{
    model.resetList();
    showRowSelected (-1);
}

void SetList::clearList()
{
    emptyWithoutSaving();
    changed();
    host.setCurrentSongTitle ({});
}

void SetList::removeSelectedRow()
{
    unloadSong();
    host.resetCurrentSong();

    // With one row or none, the list is emptied instead of removing just the selected row.
    if (model.getNumRecords() <= 1)
    {
        emptyWithoutSaving();
        host.setCurrentSongTitle ({});
    }
    else
    {
        model.removeRow (getSelectedRow());
    }

    changed();
    // Loads whatever the table now has selected, or clears the current song when that is -1.
    selectRow (getSelectedRow());
}

void SetList::removeRow (int row)
{
    // The selection is read before removal so the highlight can follow its song: removing row 1
    // while row 3 is selected moves the highlight to row 2.
    const int selected = getSelectedRow();
    if (model.getNumRecords() <= 1)
        emptyWithoutSaving();
    else
        model.removeRow (row);

    changed();

    // The loaded song stays the selected one.
    if (row < selected)
        showRowSelected (selected - 1);
}

void SetList::clearWithQuestion()
{
    // Anything but the ok button (1) leaves the list untouched.
    if (host.askQuestion ("Are you sure ?", "You are about to remove all songs from your set list.", "ok", "cancel") != 1)
        return;
    unloadSong();
    clearList();
}

bool SetList::saveToFile (const juce::File& file)
{
    if (settings == nullptr)
        return false;
    // Without settings no file is written and false is returned.
    return SetListStore::writeSetListFile (file, SetListStore::setListPaths (model), *settings,
                                           SetListStore::setListSegues (model));
}

void SetList::saveSetlistToFile()
{
    // The chooser is held in a member because launchAsync returns at once and the dialog must
    // outlive this call.
    chooser = std::make_unique<juce::FileChooser> ("File to save setlist...",
                                                   juce::File::getSpecialLocation (juce::File::userDocumentsDirectory),
                                                   "*.qzmsl");
    chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                              | juce::FileBrowserComponent::warnAboutOverwriting,
                          [this] (const juce::FileChooser& fc)
                          {
                              const auto file = fc.getResult();
                              // A cancelled dialog gives an empty File. Any other result is saved
                              // with the qzmsl extension forced, so "set" becomes "set.qzmsl".
                              if (file != juce::File())
                                  saveToFile (file.hasFileExtension ("qzmsl") ? file : file.withFileExtension ("qzmsl"));
                          });
}

void SetList::openSetlistFile()
{
    chooser = std::make_unique<juce::FileChooser> ("Open Setlist File...",
                                                   juce::File::getSpecialLocation (juce::File::userDocumentsDirectory),
                                                   "*.qzmsl");
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [this] (const juce::FileChooser& fc)
                          {
                              if (fc.getResult() != juce::File())
                                  openFile (fc.getResult());
                          });
}

bool SetList::openFile (const juce::File& file)
{
    const auto contents = SetListStore::readSetListFile (file, AppFolders::getSongsFolder());
    // A file with no paths leaves the current list and song untouched.
    if (contents.paths.isEmpty())
    {
        host.showAlert ("Cannot open the setlist file", "The file holds no set list: " + file.getFullPathName());
        return false;
    }

    // The file's mix entries are copied into the settings and saved before the list is replaced.
    if (settings != nullptr)
    {
        for (const auto& key : contents.mixEntries.getAllKeys())
            settings->setValue (key, contents.mixEntries[key]);
        settings->save();
    }

    unloadSong();
    emptyWithoutSaving();
    int skipped = 0;
    for (int i = 0; i < contents.paths.size(); ++i)
        skipped += addSongMarked (contents.paths[i], contents.segues[(size_t) i]) ? 0 : 1;
    changed();

    if (skipped > 0)
        host.showAlert ("Some songs of the setlist are missing",
                        juce::String (skipped) + " of its songs are not in your songs folder and were left out.");
    // Loads the first row, or clears the current song when every path was skipped.
    selectRow (model.getNumRecords() > 0 ? 0 : -1);
    return true;
}

void SetList::unloadSong()
{
    // Unloads the player first, then clears the current song so listeners hear that no song is
    // current.
    host.unloadCurrentSong();
    current.clear();
}
