#pragma once
#include "LibraryHost.h"
#include "SongListModel.h"

/** The table that shows a song list model: the library or the set list. Beyond the framework's
    table it confirms a selection change while an imported song waits to be uploaded, takes library
    rows dropped on the set list, reorders the set list by dragging and shows files dragged over
    the library. Message thread only. */
class SongListTable : public juce::TableListBox,
                      public juce::DragAndDropTarget,
                      public juce::FileDragAndDropTarget
{
public:
    SongListTable (SongListModel& model, LibraryHost& host);
    ~SongListTable() override;

    SongListModel& getSongModel() { return songModel; }

    /** A row of another table was dropped on the set list. */
    std::function<void (const SongRecord& row)> onRowDroppedFromOtherTable;

    /** A set-list row was moved to a new index. */
    std::function<void (int newRow)> onRowMoved;

    /** The table's own background colour: the library's or the set list's skin colour. */
    juce::Colour ownBackgroundColour() const;

    /** The background takes the skin's colour for this list again. */
    void applySkinColour();

    /** The colour while files are dragged over the library. */
    static juce::Colour fileDragColour();

    bool isFileDragHighlighted() const { return fileDragHighlight; }
    const juce::String& getDroppedFilesText() const { return droppedFilesText; }

    /** Where a dragged set-list row ends up when dropped at an insertion index. */
    static int destinationForMove (int sourceRow, int insertionIndex);

    void selectedRowsChanged (int row) override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

private:
    void addColumns();
    bool confirmSelectionChange();
    void setDropRowAt (juce::Point<int> position);
    void restoreOwnColour();
    void dropFromOtherTable (const SourceDetails&, int sourceRow);
    void moveWithinSetList (int sourceRow, int insertionIndex);

    SongListModel& songModel;
    LibraryHost& host;
    bool reselecting = false;
    bool fileDragHighlight = false;
    juce::String droppedFilesText;
};
