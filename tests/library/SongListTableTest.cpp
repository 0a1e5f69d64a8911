/*
 * Tests SongListTable on a SongLibraryTest library whose set list holds three written songs, named
 * "A_0301", "B_0301" and "C_0301". The tests cover the move-destination arithmetic, column headers
 * and background colours, which drags each table accepts, the file-drag highlight, the set list's
 * drop-row marker, ignored drops, and the confirmation asked before a selection change while an
 * upload is pending. dragFrom builds drag details in the same shape as the model's drag
 * description: the row as an int var.
 */
#include "LibraryFixtures.h"
#include "library/SongLibrary.h"
#include "library/SongListSort.h"

namespace
{
    struct TableTest : SongLibraryTest
    {
        // References into lib's tables; both stay owned by lib.
        SongListTable& libraryTable = lib.getLibraryTable();
        SongListTable& setListTable = lib.getSetListTable();

        TableTest()
        {
            // The upper-cased second value becomes the song name, as the drop test's check of row
            // 0 ("A_0301") shows.
            for (auto id : { "a_0301", "b_0301", "c_0301" })
                lib.getSetList().addSong (writeSong (songs, { id, juce::String (id).toUpperCase() }).getFullPathName());
        }

        juce::DragAndDropTarget::SourceDetails dragFrom (juce::Component& source, int row, juce::Point<int> at)
        {
            // The description is the row as a var, matching what getDragSourceDescription
            // produces, so drops read it back as a row number.
            return { juce::var (row), &source, at };
        }

        juce::Point<int> aboveRow (juce::TableListBox& table, int row)
        {
            // A point 10 px in and 2 px down from the row's top-left, in table coordinates. It
            // sits just inside the top of the row, so the drop lands before that row.
            return table.getRowPosition (row, true).getTopLeft().translated (10, 2);
        }
    };
}

TEST (SongListTableMove, DestinationAccountsForTheDraggedRow)
{
    struct Case { int source, insertion, destination; };
    // Inserting after the dragged row subtracts one, because removing the row shifts later rows
    // up: (0,3) gives 2 and (0,2) gives 1. (1,2) gives 1, so dropping just below itself leaves it
    // in place. Insertions at or before the source keep their index.
    for (auto c : { Case { 2, 0, 0 }, Case { 0, 3, 2 }, Case { 0, 2, 1 }, Case { 1, 1, 1 }, Case { 1, 2, 1 }, Case { 2, 1, 1 } })
        EXPECT_EQ (SongListTable::destinationForMove (c.source, c.insertion), c.destination) << c.source << " -> " << c.insertion;
}

TEST_F (TableTest, TablesHaveTheirColumnsAndColours)
{
    // Lists visible column names in display order, reading each id by visible index.
    auto headers = [] (juce::TableListBox& t) {
        juce::StringArray names;
        for (int i = 0; i < t.getHeader().getNumColumns (true); ++i)
            names.add (t.getHeader().getColumnName (t.getHeader().getColumnIdOfIndex (i, true)));
        return names;
    };
    EXPECT_EQ (headers (libraryTable), juce::StringArray ({ "Title", "Artist", "Genre", "Decade", "Key", "Time", "Status" }));
    EXPECT_EQ (headers (setListTable), juce::StringArray ({ "Title", "", "Artist", "Key", "Time", "" }));   // segue mark, status
    // The two tables use different palette entries for their backgrounds.
    EXPECT_EQ (libraryTable.findColour (juce::ListBox::backgroundColourId), gCol (58));
    EXPECT_EQ (setListTable.findColour (juce::ListBox::backgroundColourId), gCol (59));
}

TEST_F (TableTest, TheSegueMarkIsInSightInThePlayerViewsNarrowSetList)
{
    // At this width the segue column's right edge must still fit in the visible content, with no
    // horizontal scroll needed.
    setListTable.setSize (330, 400);   // the player view's set-list panel
    auto& header = setListTable.getHeader();
    const auto segue = header.getColumnPosition (header.getIndexOfColumnId (SongListSort::segueColumn, true));
    EXPECT_LE (segue.getRight(), setListTable.getVisibleContentWidth());
}

TEST_F (TableTest, OnlyTheSetListTakesRowsAndOnlyTheLibraryTakesFiles)
{
    const auto details = dragFrom (libraryTable, 0, {});
    // Only the set list accepts row drags, here from the library. Only the library accepts files.
    EXPECT_TRUE (setListTable.isInterestedInDragSource (details));
    EXPECT_FALSE (libraryTable.isInterestedInDragSource (details));
    EXPECT_TRUE (libraryTable.isInterestedInFileDrag ({ "/tmp/a.wav" }));
    EXPECT_FALSE (setListTable.isInterestedInFileDrag ({ "/tmp/a.wav" }));
}

TEST_F (TableTest, FilesDraggedOverTheLibraryChangeItsColourOnlyForTheDrag)
{
    const auto ownColour = gCol (58);
    libraryTable.fileDragEnter ({ "/tmp/a.wav" }, 5, 5);
    // While files hover, the library shows a highlight colour in place of its own.
    EXPECT_EQ (libraryTable.findColour (juce::ListBox::backgroundColourId), gCol (63));
    libraryTable.fileDragMove ({ "/tmp/a.wav" }, 6, 6);
    libraryTable.filesDropped ({ "/tmp/a.wav", "/tmp/b.wav" }, 6, 6);

    EXPECT_EQ (libraryTable.findColour (juce::ListBox::backgroundColourId), ownColour);
    // The drop puts back the table's own colour and leaves the palette entry itself unchanged.
    EXPECT_EQ (gCol (58), ownColour);
    EXPECT_FALSE (libraryTable.isFileDragHighlighted());
    // Dropped paths are listed one per line after a fixed prefix.
    EXPECT_EQ (libraryTable.getDroppedFilesText(), "files dropped: /tmp/a.wav\n/tmp/b.wav");
    // The drop only records the paths. No file is copied into the songs folder.
    EXPECT_FALSE (songs.getChildFile ("a.wav").exists());

    libraryTable.fileDragEnter ({ "/tmp/a.wav" }, 5, 5);
    // Leaving without dropping restores the colour too.
    libraryTable.fileDragExit ({ "/tmp/a.wav" });
    EXPECT_EQ (libraryTable.findColour (juce::ListBox::backgroundColourId), ownColour);
}

TEST_F (TableTest, DragOverTheSetListMarksTheDropRowUntilItLeaves)
{
    setListTable.setBounds (0, 0, 500, 300);
    setListTable.itemDragEnter (dragFrom (setListTable, 2, aboveRow (setListTable, 1)));
    // Hovering at the top of row 1 marks row 1 as the drop row in the set-list model. Leaving sets
    // it back to -1.
    EXPECT_EQ (lib.getSetListModel().getDropRow(), 1);
    setListTable.itemDragExit (dragFrom (setListTable, 2, {}));
    EXPECT_EQ (lib.getSetListModel().getDropRow(), -1);
}

TEST_F (TableTest, DropsOnTheLibraryOrWithABadRowChangeNothing)
{
    setListTable.setBounds (0, 0, 500, 300);
    // Three drops that must change nothing: one onto the library, one naming row 7 of a three-row
    // source, and one from an unknown component whose description is not a number.
    libraryTable.itemDropped (dragFrom (setListTable, 0, {}));
    setListTable.itemDropped (dragFrom (libraryTable, 7, aboveRow (setListTable, 0)));
    juce::Label stranger;
    setListTable.itemDropped ({ juce::var ("x"), &stranger, aboveRow (setListTable, 0) });
    EXPECT_EQ (lib.getSetListModel().getNumRecords(), 3);
    EXPECT_EQ (lib.getSetListModel().getRow (0).songName, "A_0301");
}

TEST_F (TableTest, PendingUploadAsksBeforeTheSelectionChanges)
{
    lib.getSetList().selectRow (2);
    host.loaded.clear();
    libraryState().gSongNotUploaded = true;
    // Scripted host answers: 0 is taken as cancel and 1 as ok.
    host.answers = std::vector<int> { 0 };

    setListTable.selectRow (0);

    ASSERT_EQ (host.questions.size(), 1);
    EXPECT_EQ (host.questions[0], "The last song you processed has not yet been uploaded to S3 | "
                                  "Click ok to continue, cancel to abort selection change");
    // With a cancel the selection stays on row 2, nothing loads and the pending flag stays set.
    EXPECT_EQ (setListTable.getSelectedRow(), 2);
    EXPECT_TRUE (host.loaded.isEmpty());
    EXPECT_TRUE (libraryState().gSongNotUploaded);

    host.answers = std::vector<int> { 1 };
    setListTable.selectRow (1);
    EXPECT_EQ (host.questions.size(), 2);
    EXPECT_FALSE (libraryState().gSongNotUploaded);
    // With ok the flag clears and the newly selected row's song loads.
    EXPECT_EQ (host.loaded, juce::StringArray ("song_b_0301.js"));

    setListTable.selectRow (0);
    // With the flag clear, a further selection change asks nothing.
    EXPECT_EQ (host.questions.size(), 2);
}

TEST_F (TableTest, StoppingTheImportedSongKeepsItsPendingUploadWithoutAsking)
{
    lib.getSetList().selectRow (2);
    host.loaded.clear();
    libraryState().gSongNotUploaded = true;

    // Reselecting the current row reloads its song without asking and keeps the pending flag.
    lib.getSetList().reselectCurrentRow();

    EXPECT_TRUE (host.questions.isEmpty());
    EXPECT_TRUE (libraryState().gSongNotUploaded);
    EXPECT_EQ (setListTable.getSelectedRow(), 2);
    EXPECT_EQ (host.loaded, juce::StringArray ("song_c_0301.js"));
}
