/*
 * Builds the TableListBox that shows one SongListModel, choosing its columns, header flags and
 * background by the model's list type, and adds drag handling. The set list accepts row drags: a
 * drop from another SongListTable goes to onRowDroppedFromOtherTable, and a drop from itself
 * reorders the model and reports the new index through onRowMoved. During a drag, the model's
 * dropRow drives the insertion marker. The library accepts file drags, which only recolour its
 * background and log the names. A change of the library's selection passes through a confirmation
 * while a processed song is flagged as not uploaded.
 */
#include "SongListTable.h"
#include "LibraryState.h"
#include "SongListSort.h"
#include "base/PlayerLog.h"
#include "ui/SkinColours.h"

namespace
{
    // Indices handed to gCol for each table's background and for the file-drag highlight.
    constexpr int libraryColourIndex = 58;
    constexpr int setListColourIndex = 59;
    constexpr int fileDragColourIndex = 63;

    struct ColumnSpec
    {
        int id;
        const char* header;
        int width, minWidth, maxWidth;
    };

    // A maxWidth of -1 leaves a column with no upper width limit.
    const ColumnSpec libraryColumns[] {
        { SongListSort::titleColumn, "Title", 275, 40, -1 },
        { SongListSort::artistColumn, "Artist", 195, 40, -1 },
        { SongListSort::genreColumn, "Genre", 145, 40, -1 },
        { SongListSort::decadeColumn, "Decade", 65, 65, -1 },
        { SongListSort::keyColumn, "Key", 45, 45, -1 },
        { SongListSort::timeColumn, "Time", 55, 55, -1 },
        { SongListSort::statusColumn, "Status", 150, 90, -1 },
    };

    const ColumnSpec setListColumns[] {
        // The segue mark beside the title: the player view's panel shows little more than the title.
        { SongListSort::titleColumn, "Title", 250, 100, -1 },
        { SongListSort::segueColumn, "", 22, 16, 40 },
        { SongListSort::artistColumn, "Artist", 150, 100, -1 },
        { SongListSort::keyColumn, "Key", 50, 20, 60 },
        { SongListSort::timeColumn, "Time", 65, 30, 80 },
        { SongListSort::statusColumn, "", 25, 10, 80 },
    };
}

SongListTable::SongListTable (SongListModel& shownModel, LibraryHost& h)
    : juce::TableListBox (shownModel.getListType() == setList ? "setListTable" : "libraryTable", &shownModel),
      songModel (shownModel), host (h)
{
    // The model refreshes and paints through this pointer; the destructor clears it again so the
    // model never reaches a destroyed table.
    songModel.setTable (this);
    addColumns();
    applySkinColour();
    setRowHeight (26);
}

SongListTable::~SongListTable()
{
    songModel.setTable (nullptr);
}

void SongListTable::addColumns()
{
    const bool library = songModel.getListType() == libraryList;
    // The library gets JUCE's default header flags, which include sorting. The set list gets only
    // visible and resizable, so its headers give no sort clicks.
    const int columnFlags = library ? juce::TableHeaderComponent::defaultFlags
                              : (juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable);
    auto add = [this, columnFlags] (const ColumnSpec& c) {
        getHeader().addColumn (c.header, c.id, c.width, c.minWidth, c.maxWidth, columnFlags);
    };
    if (library)
        for (const auto& c : libraryColumns) add (c);
    else
        for (const auto& c : setListColumns) add (c);
}

juce::Colour SongListTable::ownBackgroundColour() const
{
    return gCol (songModel.getListType() == setList ? setListColourIndex : libraryColourIndex);
}

void SongListTable::applySkinColour()
{
    setColour (juce::ListBox::backgroundColourId, ownBackgroundColour());
    repaint();
}

juce::Colour SongListTable::fileDragColour()
{
    return gCol (fileDragColourIndex);
}

int SongListTable::destinationForMove (int sourceRow, int insertionIndex)
{
    // The insertion index counts the dragged row itself when it lies above the drop point.
    return insertionIndex > sourceRow ? insertionIndex - 1 : insertionIndex;
}

bool SongListTable::confirmSelectionChange()
{
    auto& state = libraryState();
    if (! state.gSongNotUploaded)
        return true;

    if (host.askQuestion ("The last song you processed has not yet been uploaded to S3",
                          "Click ok to continue, cancel to abort selection change", "ok", "cancel") == 1)
    {
        // Clearing the flag lets later selection changes pass without asking again.
        state.gSongNotUploaded = false;
        return true;
    }

    // Back to the imported song in the last row; that re-selection is not confirmed again.
    const int lastRow = getNumRows() - 1;
    // Reselects only when the selection is not already the last row alone.
    if (lastRow >= 0 && ! (isRowSelected (lastRow) && getNumSelectedRows() == 1))
    {
        // Set before selectRow so that the selectedRowsChanged it triggers is swallowed: no new
        // question, and no base-class handling.
        reselecting = true;
        selectRow (lastRow);
    }
    return false;
}

void SongListTable::selectedRowsChanged (int row)
{
    if (reselecting)
    {
        reselecting = false;
        return;
    }
    // Stop deselects and selects the imported song again: staying on it is no change to confirm.
    const bool staysOnImportedSong = row < 0 || row == getNumRows() - 1;
    // Only a confirmed change reaches the base class, which passes it on to the model; a refused
    // change is never reported to the model.
    if (staysOnImportedSong || confirmSelectionChange())
        juce::TableListBox::selectedRowsChanged (row);
}

bool SongListTable::isInterestedInDragSource (const SourceDetails&)
{
    return songModel.getListType() == setList;
}

void SongListTable::setDropRowAt (juce::Point<int> position)
{
    songModel.setDropRow (getInsertionIndexForPosition (position.x, position.y));
    repaint();
}

void SongListTable::itemDragEnter (const SourceDetails& details)
{
    setDropRowAt (details.localPosition);
}

void SongListTable::itemDragMove (const SourceDetails& details)
{
    setDropRowAt (details.localPosition);
}

void SongListTable::itemDragExit (const SourceDetails&)
{
    songModel.setDropRow (-1);
    repaint();
}

void SongListTable::itemDropped (const SourceDetails& details)
{
    songModel.setDropRow (-1);
    const int insertionIndex = getInsertionIndexForPosition (details.localPosition.x, details.localPosition.y);
    // The description comes from the model's getDragSourceDescription. Anything that is not an int
    // becomes -1, which both handlers below reject.
    const int sourceRow = details.description.isInt() ? (int) details.description : -1;
    plog ("*** itemDropped source row = " + juce::String (sourceRow) + ", insertion = " + juce::String (insertionIndex));

    if (songModel.getListType() == setList)
    {
        // Drags from the same table are told apart by component identity.
        if (details.sourceComponent.get() != this)
            dropFromOtherTable (details, sourceRow);
        else
            moveWithinSetList (sourceRow, insertionIndex);
    }
    updateContent();
    repaint();
}

void SongListTable::dropFromOtherTable (const SourceDetails& details, int sourceRow)
{
    auto* source = dynamic_cast<SongListTable*> (details.sourceComponent.get());
    if (source == nullptr || ! source->songModel.isValidRow (sourceRow))
        return;
    if (onRowDroppedFromOtherTable)
        onRowDroppedFromOtherTable (source->songModel.getRow (sourceRow));
}

void SongListTable::moveWithinSetList (int sourceRow, int insertionIndex)
{
    // A negative insertion index or a stale source row leaves the list unchanged.
    if (! songModel.isValidRow (sourceRow) || insertionIndex < 0)
        return;
    const int destination = destinationForMove (sourceRow, insertionIndex);
    songModel.moveRow (sourceRow, destination);
    if (onRowMoved)
        onRowMoved (destination);
}

bool SongListTable::isInterestedInFileDrag (const juce::StringArray&)
{
    return songModel.getListType() == libraryList;
}

void SongListTable::fileDragEnter (const juce::StringArray&, int, int)
{
    plog ("*** fileDragEnter");
    fileDragHighlight = true;
    // The highlight colour replaces the background until restoreOwnColour puts the skin colour
    // back on exit or drop.
    setColour (juce::ListBox::backgroundColourId, fileDragColour());
    repaint();
}

void SongListTable::fileDragMove (const juce::StringArray&, int x, int y)
{
    plog ("*** fileDragMove " + juce::String (x) + ", " + juce::String (y));
}

void SongListTable::restoreOwnColour()
{
    fileDragHighlight = false;
    setColour (juce::ListBox::backgroundColourId, ownBackgroundColour());
    repaint();
}

void SongListTable::fileDragExit (const juce::StringArray&)
{
    plog ("*** fileDragExit");
    restoreOwnColour();
}

void SongListTable::filesDropped (const juce::StringArray& files, int, int)
{
    // The dropped names are only logged and stored as text, one per line; no song is added to the
    // library here.
    droppedFilesText = "files dropped: " + files.joinIntoString ("\n");
    plog (droppedFilesText);
    restoreOwnColour();
}
