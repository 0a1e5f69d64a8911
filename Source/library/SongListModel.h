#pragma once
#include <juce_gui_basics/juce_gui_basics.h>
#include "song/SongRecordList.h"
#include <vector>

class SongListModel;

/** Statuses beyond those the readers set. */
enum LibraryStatus
{
    statusDownloading = 3,
    statusPlaying = 5
};

/** What a song table's rows ask of the component that owns both tables: the actions behind
    the action cell, the double click, the row menu and the set list's selection. */
class SongListOwner
{
public:
    virtual ~SongListOwner() = default;

    virtual void actionCellPressed (SongListModel& model, int row) = 0;
    virtual void rowDoubleClicked (SongListModel& model, int row) = 0;
    virtual void rowMenuItemChosen (SongListModel& model, int row, int item) = 0;
    virtual void setListSelectionChanged (int row) = 0;
    /** The set list's segue cell or menu item of a row was used. */
    virtual void segueToggled (int /*row*/) {}

    /** True when a set-list row has the same metadata file name as the path. */
    virtual bool isInSetList (const juce::String& songPath) = 0;
};

/** The rows of a song table, the library (list type 1) or the set list (list type 2), and the
    table model that shows them: cells, sorting, the action cell, clicks and the drag source.
    Each row is one song record, so every field of a row moves with it. Message thread only. */
class SongListModel : public juce::TableListBoxModel,
                      public SongRecordList
{
public:
    explicit SongListModel (int listType = 0);
    ~SongListModel() override;

    void setListType (int type) { listType = type; }
    void setOwner (SongListOwner* newOwner) { owner = newOwner; }
    void setTable (juce::TableListBox* newTable) { table = newTable; }
    juce::TableListBox* getTable() const { return table; }

    /** Index of the last row; -1 when empty. */
    int getLastRowIndex() const { return (int) rows.size() - 1; }

    const SongRecord& getRow (int row) const { return rows.at ((size_t) row); }
    bool isValidRow (int row) const { return row >= 0 && row < (int) rows.size(); }
    void setSongStatus (int row, int status);
    /** The set-list mark: the row's song runs straight into the next row's. */
    void setSegue (int row, bool segue);
    int getSongStatus (int row) const { return isValidRow (row) ? rows[(size_t) row].songStatus : 0; }

    /** Empties every list of the model. */
    void resetList();

    /** Adds the song of a metadata file: a relative path not starting with "./" or "../" is resolved
        against the working directory. A missing file changes nothing. Returns whether a row was added. */
    bool addSong (const juce::String& path);

    /** Appends a copy of a row of another table (the set-list row keeps the library row's status). */
    void appendRow (const SongRecord& row);

    /** Removes one row; false when the row does not exist. */
    bool removeRow (int row);

    /** Moves a row to a new index in every list (the framework's array move). */
    void moveRow (int fromRow, int toRow);

    /** The row added or selected last (the set list re-selects it after a reorder). */
    int getCurrentRow() const { return currentRow; }
    void setCurrentRow (int row) { currentRow = row; }

    /** The row before which a dragged row would be inserted; -1 when no drag is over the table. */
    int getDropRow() const { return dropRow; }
    void setDropRow (int row) { dropRow = row; }

    /** True when the row's song is local (its path is a metadata file). */
    bool songFilesExist (int row) const;

    /** The row of a free song, skipping the first numberToSkip matches; -1 when none. */
    int findFreeSong (int numberToSkip) const;

    /** The row whose songPath has the same file name as path; -1 when none. */
    int findSongPath (const juce::String& path) const;

    /** The row of a song ID; -1 when none. */
    int findSongId (const juce::String& songId) const;

    /** The first row, in the current order, whose title starts with the text (case-sensitive); -1 when none. */
    int findTitleStartingWith (const juce::String& text) const;

    /** The first row whose title contains the text, ignoring case; an empty text finds row 0; -1 when none. */
    int findTitleContaining (const juce::String& text) const;

    /** The sort column the library keeps its order by, and the sort itself. */
    int getSortColumn() const { return sortColumn; }
    bool isSortedForwards() const { return sortForwards; }
    void sortBy (int columnId, bool forwards);

    /** The access rule: a free song, or a user level of 1 or more. */
    static bool isSongAllowed (const juce::String& songId);

    /** The right to play: the access rule, or while the login service is out of reach, a stored
        offline entitlement of level 1 or more. Never used for downloads. */
    static bool isSongPlayable (const juce::String& songId);

    /** The action cell's work for a row, and whether the row's song is in the set list. */
    void actionCellPressed (int row);
    bool isInSetList (int row) const;

    /** Refreshes the table after a change of the rows. */
    void refreshTable();

    // SongRecordList
    int getListType() const override { return listType; }
    int getNumRecords() const override { return (int) rows.size(); }
    SongRecord getRecord (int row) const override { return rows.at ((size_t) row); }
    void setRecord (int row, const SongRecord& record) override;
    void appendRecord (const SongRecord& record) override;
    void sortByCurrentColumn() override;

    // TableListBoxModel
    int getNumRows() override { return (int) rows.size(); }
    void paintRowBackground (juce::Graphics&, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics&, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForCell (int rowNumber, int columnId, bool isRowSelected,
                                              juce::Component* existingComponentToUpdate) override;
    void cellClicked (int rowNumber, int columnId, const juce::MouseEvent&) override;
    void cellDoubleClicked (int rowNumber, int columnId, const juce::MouseEvent&) override;
    void sortOrderChanged (int newSortColumnId, bool isForwards) override;
    void selectedRowsChanged (int lastRowSelected) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& currentlySelectedRows) override;

    /** The text a cell shows; "!" for a row beyond the lists. */
    juce::String cellText (int rowNumber, int columnId) const;

    /** The segue cell was clicked: the owner toggles the row's mark. */
    void segueCellClicked (int row);

    /** The row menu's items for this list type (item IDs 1 to 4). */
    juce::PopupMenu rowMenu (int row = -1) const;

private:
    void showRowMenu (int row);

    int listType = 0;
    std::vector<SongRecord> rows;
    int currentRow = -1;
    int dropRow = -1;
    int sortColumn = 1;
    bool sortForwards = true;
    juce::TableListBox* table = nullptr;
    SongListOwner* owner = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SongListModel)
};
