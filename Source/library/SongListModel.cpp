/*
 * Keeps a song table's rows as a vector of whole SongRecord values and serves them to a JUCE
 * TableListBox as its model. Row edits (add, remove, move, sort) change only the vector; the
 * caller, or addSong itself, then calls refreshTable, which reaches the table that SongListTable
 * registers through setTable. User gestures that need decisions beyond the rows (action cell,
 * double click, row-menu choice, segue click, set-list selection) are passed to the SongListOwner
 * when one is set, and ignored when none is. listType turns on the library-only behaviours (header
 * sorting, sortByCurrentColumn) and the set-list-only ones (extra menu items, selection reports).
 */
#include "SongListModel.h"
#include "SegueCell.h"
#include "LibraryState.h"
#include "NoStemStrips.h"
#include "SongListSort.h"
#include "SongStatusColumnComponent.h"
#include "base/PlayerLog.h"
#include "online/UserState.h"
#include "song/SongDataReader.h"
#include "ui/UiColours.h"

namespace
{
    juce::String fileNameOf (const juce::String& path)
    {
        // Cuts at the last '/' and then at the last '\', so both separators work: "a/b\song_x.js"
        // gives "song_x.js". A path with no separator is returned whole.
        return path.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
    }

    /** Relative paths ("./", "../" or a plain name) are taken from the working directory. */
    juce::File resolveSongPath (const juce::String& path)
    {
        // JUCE's getChildFile keeps an absolute path as it is, so only relative paths depend on
        // the working directory.
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }
}

SongListModel::SongListModel (int type) : listType (type) {}

SongListModel::~SongListModel() = default;

void SongListModel::setSongStatus (int row, int status)
{
    // Out-of-range rows are ignored here, as in setSegue and setRecord, so a stale row index
    // changes nothing.
    if (isValidRow (row))
        rows[(size_t) row].songStatus = status;
}

void SongListModel::setSegue (int row, bool segue)
{
    if (isValidRow (row))
        rows[(size_t) row].segue = segue;
}

void SongListModel::segueCellClicked (int row)
{
    if (owner != nullptr && isValidRow (row))
        owner->segueToggled (row);
}

void SongListModel::resetList()
{
    rows.clear();
    // -1 means no current row.
    currentRow = -1;
}

bool SongListModel::addSong (const juce::String& path)
{
    const auto file = resolveSongPath (path);
    if (! file.existsAsFile())
    {
        plog ("*** addSong: no such file " + path);
        return false;
    }

    NoStemStrips noStrips;
    // readSongData appends the new row, so the last index is the added song; currentRow marks it
    // for later selection.
    readSongData (*this, file, noStrips);
    currentRow = getLastRowIndex();
    refreshTable();
    return true;
}

void SongListModel::appendRow (const SongRecord& row)
{
    rows.push_back (row);
}

bool SongListModel::removeRow (int row)
{
    if (! isValidRow (row))
        return false;
    rows.erase (rows.begin() + row);
    return true;
}

void SongListModel::moveRow (int fromRow, int toRow)
{
    if (! isValidRow (fromRow))
        return;
    // The destination is clamped against the size before removal, which is still a valid insert
    // position afterwards. Example: with 4 rows, moveRow (0, 9) clamps to 3, and inserting at
    // index 3 of the remaining 3 rows puts the row at the end. A negative toRow becomes 0.
    const int destination = juce::jlimit (0, getLastRowIndex(), toRow);
    // A copy is taken because the erase below would invalidate a reference into the vector.
    auto moved = rows[(size_t) fromRow];
    rows.erase (rows.begin() + fromRow);
    rows.insert (rows.begin() + destination, moved);
}

bool SongListModel::songFilesExist (int row) const
{
    return isValidRow (row) && rows[(size_t) row].songPath.endsWith (".js");
}

int SongListModel::findFreeSong (int numberToSkip) const
{
    for (int row = 0; row < getNumRecords(); ++row)
        if (freeSongID().contains (rows[(size_t) row].songId) && numberToSkip-- == 0)
            return row;
    return -1;
}

int SongListModel::findSongPath (const juce::String& path) const
{
    const auto name = fileNameOf (path);
    // Only file names are compared, so the same metadata name in different folders matches, and
    // the first matching row wins.
    for (int row = 0; row < getNumRecords(); ++row)
        if (fileNameOf (rows[(size_t) row].songPath) == name)
            return row;
    return -1;
}

int SongListModel::findSongId (const juce::String& songId) const
{
    for (int row = 0; row < getNumRecords(); ++row)
        if (rows[(size_t) row].songId == songId)
            return row;
    return -1;
}

int SongListModel::findTitleStartingWith (const juce::String& text) const
{
    for (int row = 0; row < getNumRecords(); ++row)
        if (rows[(size_t) row].songName.startsWith (text))
            return row;
    return -1;
}

int SongListModel::findTitleContaining (const juce::String& text) const
{
    // Both sides are lowercased. An empty text is contained in every title, so it finds row 0
    // whenever the list has rows.
    const auto wanted = text.toLowerCase();
    for (int row = 0; row < getNumRecords(); ++row)
        if (rows[(size_t) row].songName.toLowerCase().contains (wanted))
            return row;
    return -1;
}

void SongListModel::sortBy (int columnId, bool forwards)
{
    // The column and direction are stored before sorting so that sortByCurrentColumn can repeat
    // them; the defaults are title, ascending.
    sortColumn = columnId;
    sortForwards = forwards;
    SongListSort::bubbleSort (rows, columnId, forwards);
}

bool SongListModel::isSongAllowed (const juce::String& songId)
{
    // The shared user state is read on every call, so a change of level applies to the next check
    // at once.
    return freeSongID().contains (songId) || userState().gUserLevel >= 1;
}

bool SongListModel::isSongPlayable (const juce::String& songId)
{
    return isSongAllowed (songId) || userState().gOfflinePlayLevel >= 1;
}

void SongListModel::actionCellPressed (int row)
{
    if (owner != nullptr)
        owner->actionCellPressed (*this, row);
}

bool SongListModel::isInSetList (int row) const
{
    // No owner or an invalid row gives false without asking the owner.
    return owner != nullptr && isValidRow (row) && owner->isInSetList (rows[(size_t) row].songPath);
}

void SongListModel::refreshTable()
{
    // The table is null until a SongListTable registers itself and again after it is destroyed;
    // refreshes in those periods do nothing.
    if (table != nullptr)
    {
        table->updateContent();
        table->repaint();
    }
}

void SongListModel::setRecord (int row, const SongRecord& record)
{
    if (isValidRow (row))
        rows[(size_t) row] = record;
}

void SongListModel::appendRecord (const SongRecord& record)
{
    rows.push_back (record);
}

void SongListModel::sortByCurrentColumn()
{
    // The set list keeps the order the user gave it, so only the library re-sorts.
    if (listType == libraryList)
        sortBy (sortColumn, sortForwards);
}

void SongListModel::paintRowBackground (juce::Graphics& g, int rowNumber, int width, int height, bool rowIsSelected)
{
    // The selection tint is drawn first so the drop marker stays visible on top of it.
    if (rowIsSelected)
        g.fillAll (UiColours::accent.withAlpha (0.45f));

    // The insertion marker of a row being dragged over the table.
    if (dropRow == rowNumber)
    {
        g.setColour (UiColours::menuTextOn);
        g.fillRect (0, 0, width, 2);
    }
    else if (dropRow == rowNumber + 1 && rowNumber == getLastRowIndex())
    {
        g.setColour (UiColours::menuTextOn);
        g.fillRect (0, height - 2, width, 2);
    }
}

juce::String SongListModel::cellText (int rowNumber, int columnId) const
{
    if (! isValidRow (rowNumber))
        return "!";

    using namespace SongListSort;
    const auto& row = rows[(size_t) rowNumber];
    switch (columnId)
    {
        case titleColumn:     return row.songName;
        case keyColumn:       return row.key;
        case timeColumn:      return row.time;
        case artistColumn:    return row.songArtist;
        case albumColumn:     return row.album;
        case dateAddedColumn: return row.dateAdded;
        case genreColumn:     return row.songGenre;
        case decadeColumn:    return row.songDecade;
        case songIdColumn:    return row.songId;
        // The segue column has text here and a component below, so it has both text and a
        // clickable cell.
        case segueColumn:     return SegueCell::markText (row.segue);
        default:              return {};
    }
}

void SongListModel::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool)
{
    g.setColour (juce::Colours::white);
    g.setFont ((float) height * 0.6f);
    g.drawText (cellText (rowNumber, columnId), 4, 0, width - 6, height, juce::Justification::centredLeft, true);
}

juce::Component* SongListModel::refreshComponentForCell (int rowNumber, int columnId, bool isRowSelected,
                                                         juce::Component* existing)
{
    // JUCE hands back the previous component for reuse, and the model must delete any it does not
    // return. A component of the wrong type is therefore deleted and replaced.
    if (columnId == SongListSort::segueColumn)
    {
        auto* cell = dynamic_cast<SegueCell*> (existing);
        if (cell == nullptr)
        {
            delete existing;
            cell = new SegueCell (*this);
        }
        cell->update (rowNumber);
        return cell;
    }
    // Every column without a component of its own deletes any old one and returns nullptr, so
    // paintCell draws it instead.
    if (columnId != SongListSort::statusColumn)
    {
        delete existing;
        return nullptr;
    }

    auto* cell = dynamic_cast<SongStatusColumnComponent*> (existing);
    if (cell == nullptr)
    {
        delete existing;
        cell = new SongStatusColumnComponent (*this);
    }
    // A reused component may have shown another row, so it is always updated with the current row
    // and selection.
    cell->update (rowNumber, isRowSelected);
    return cell;
}

void SongListModel::cellClicked (int rowNumber, int, const juce::MouseEvent& e)
{
    // Only the right button opens the row menu; other clicks are left to the table's own selection
    // handling.
    if (e.mods.isRightButtonDown())
        showRowMenu (rowNumber);
}

void SongListModel::cellDoubleClicked (int rowNumber, int, const juce::MouseEvent&)
{
    if (owner != nullptr && isValidRow (rowNumber))
        owner->rowDoubleClicked (*this, rowNumber);
}

void SongListModel::sortOrderChanged (int newSortColumnId, bool isForwards)
{
    // Column 0 means no sort column; header clicks on the set list never reorder it.
    if (listType != libraryList || newSortColumnId == 0)
        return;
    sortBy (newSortColumnId, isForwards);
    refreshTable();
}

void SongListModel::selectedRowsChanged (int lastRowSelected)
{
    if (listType == setList && owner != nullptr)
        owner->setListSelectionChanged (lastRowSelected);
}

juce::var SongListModel::getDragSourceDescription (const juce::SparseSet<int>& currentlySelectedRows)
{
    if (currentlySelectedRows.isEmpty())
        return {};
    // Only the first selected row index travels with the drag; SongListTable::itemDropped reads it
    // back as an int.
    return currentlySelectedRows[0];
}

juce::PopupMenu SongListModel::rowMenu (int row) const
{
    juce::PopupMenu menu;
    // The item IDs are what rowMenuItemChosen receives. Item 4 is enabled only for an existing row
    // and ticked when that row has its segue mark.
    menu.addItem (1, "Delete Song Files");
    if (listType == setList)
    {
        menu.addItem (2, "Remove From Playlist");
        menu.addItem (3, "Convert Song to WAV");
        menu.addItem (4, "Segue Into Next Song", isValidRow (row), isValidRow (row) && rows[(size_t) row].segue);
    }
    return menu;
}

void SongListModel::showRowMenu (int row)
{
    // The menu is asynchronous, so the table may be gone before a choice arrives; the SafePointer
    // turns that case into a null check.
    juce::Component::SafePointer<juce::TableListBox> safeTable (table);
    rowMenu (row).showMenuAsync (juce::PopupMenu::Options(), [this, row, safeTable] (int item)
    {
        // Item 0 means the menu was dismissed without a choice.
        if (item != 0 && safeTable != nullptr && owner != nullptr)
            owner->rowMenuItemChosen (*this, row, item);
    });
}
