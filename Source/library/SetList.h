#pragma once
#include <juce_gui_basics/juce_gui_basics.h>
#include "CurrentSong.h"
#include "LibraryHost.h"
#include "LibrarySongDownloader.h"
#include "SongListModel.h"
#include "SongMixRestorer.h"

/** The set list: the songs the user will play, in order. Selecting a row loads its song; the list
    is kept in the settings after every change and can be written to and read from a set list file.
    Message thread only. */
class SetList
{
public:
    SetList (SongListModel& model, LibraryHost& host, SongMixRestorer& mix, LibrarySongDownloader& downloader,
             CurrentSong& currentSong);

    /** The settings store; nullptr until it is open (no set list is stored or restored then). */
    void setSettings (juce::PropertiesFile* newSettings) { settings = newSettings; }

    SongListModel& getModel() { return model; }

    /** The total time value label ("--:--" when empty). */
    juce::Label& getTotalTimeLabel() { return totalTimeValue; }
    void updateTotalTime();

    /** Adds a song from its metadata file; nothing happens when the file is missing. Not saved here. */
    bool addSong (const juce::String& path);

    /** addSong, with the row's segue mark. */
    bool addSongMarked (const juce::String& path, bool segue);

    /** Marks or unmarks a row as running straight into the next row's song; saved at once. */
    void toggleSegue (int row);
    bool seguesAfter (int row) const;

    /** Appends a copy of a library row as the last row, makes it current and saves the set list. */
    void appendFromLibrary (const SongRecord& row);

    /** Loads the song of a row: selects it, loads it, restores its mix and shows its data.
        A negative row resets the current song. A song that fails to load leaves the set list
        (only that row) and the user is told which song it was. */
    void selectRow (int row);

    /** A segue ran into the song of a row, which already plays with its own mix: the row is
        selected and its song becomes the current one, as a selection makes it, without loading. */
    void takeOverRow (int row);

    /** The row that plays after a row: the next one, and after the last (or with none selected)
        the first; -1 for an empty list. */
    int rowAfter (int row) const;

    /** The next row (after the last, the first) and the previous row (before the first, the last). */
    void selectNextRow();
    void selectPreviousRow();

    /** Clears the selection and selects the selected row again, which loads its song anew. */
    void reselectCurrentRow();

    /** The table's selection changed: loads the selected row, unless this class made the change. */
    void selectionChanged (int row);

    /** Selects a row in the table without loading it again (the song there is already loaded). */
    void showRowSelected (int row);

    /** After a reorder: the moved song stays selected. */
    void rowMoved (int newRow);

    /** Writes the set list to the settings and saves them. */
    void set_playlist();

    /** Adds the songs stored in the settings (missing files are skipped); false without a stored set list. */
    bool get_playlist();

    /** The start-up restore: get_playlist, then asks about songs whose files are missing
        ("download" or "clear setlist"). Returns whether a set list was restored. */
    bool restoreAtStartup();

    /** Rows whose song files are missing; with download true, fetches them first. */
    int countMissingSongs (bool download);

    /** The row menu's "Remove From Playlist": unloads the song and removes the selected row. */
    void removeSelectedRow();

    /** The action cell of a row that is not playing: removes it, keeping the loaded song selected. */
    void removeRow (int row);

    /** The clear button: asks, then unloads the song and empties the set list. */
    void clearWithQuestion();

    /** Empties the set list, saves it and shows the total. */
    void clearList();

    /** Asks for a file and writes the set list file there. */
    void saveSetlistToFile();
    bool saveToFile (const juce::File& file);

    /** Asks for a set list file and opens it. */
    void openSetlistFile();

    /** Replaces the set list with a set list file's songs and puts their saved mixes into the
        settings. Returns whether the file held a set list. */
    bool openFile (const juce::File& file);

    /** True when the movie of a row's metadata file is in the songs folder. */
    bool songFilesPresent (int row) const;

    /** The row selected in the table, -1 when none. */
    int getSelectedRow() const;

private:
    void songFailedToLoad (int row);
    void unloadSong();
    void emptyWithoutSaving();
    void changed();

    SongListModel& model;
    LibraryHost& host;
    SongMixRestorer& mix;
    LibrarySongDownloader& downloader;
    CurrentSong& current;
    juce::PropertiesFile* settings = nullptr;
    juce::Label totalTimeValue { "totalTimeValue", "--:--" };
    std::unique_ptr<juce::FileChooser> chooser;
    bool selectingHere = false;
};
