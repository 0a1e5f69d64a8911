/*
 * Tests CustomGridModel3, the section table model, against FakeGridOwner, which counts the owner
 * callbacks the model makes and answers its text dialog. fill builds a song of 10-second sections
 * whose last one is stretched to 200, named s0, s1 and so on, so row i starts at 10*i. The tests
 * cover boundary moves where the neighbour follows, adding and deleting rows with their limits,
 * editing cells through the dialog, per-column values, texts and widths, and painting the row
 * background with skin colours. Each accepted change is expected to call sectionsChanged once, and
 * each refused one not at all.
 */
#include <gtest/gtest.h>
#include "FakeGridOwner.h"
#include "player/CustomGridModel3.h"
#include "ui/SkinColours.h"

namespace
{
    class GridModelTest : public testing::Test
    {
    protected:
        /** Sections 0-10, 10-20, ... of a 200-second song. */
        void fill (int count)
        {
            // Clearing first makes fill replace the sections instead of appending to earlier ones;
            // fill (3) gives 0-10, 10-20 and 20-200.
            model.clearSections();
            for (int i = 0; i < count; ++i)
                model.appendSection (10.0f * (float) i, i == count - 1 ? 200.0f : 10.0f * (float) (i + 1),
                                     "s" + juce::String (i));
        }

        FakeGridOwner owner;
        CustomGridModel3 model { &owner, nullptr };
    };

    using C = CustomGridModel3;
}

// Row and column go to moveBoundary, value is the new time, and starts and stops are the whole
// expected arrays afterwards.
struct BoundaryCase
{
    const char* name;
    int row, column;
    float value;
    std::vector<float> starts, stops;
};

static void PrintTo (const BoundaryCase& c, std::ostream* os) { *os << c.name; }

class BoundaryMoves : public GridModelTest, public testing::WithParamInterface<BoundaryCase> {};

// Comparing both arrays whole shows that exactly the moved edge and the touching edge of the
// neighbour changed, with a single sectionsChanged.
TEST_P (BoundaryMoves, NeighbourFollows)
{
    fill (5);
    model.moveBoundary (GetParam().row, GetParam().column, GetParam().value);
    EXPECT_EQ (std::vector<float> (model.startTime.begin(), model.startTime.end()), GetParam().starts);
    EXPECT_EQ (std::vector<float> (model.stopTime.begin(), model.stopTime.end()), GetParam().stops);
    EXPECT_EQ (owner.sectionsChangedCalls, 1);
}

// row3Finish at 42.5 sets stop[3] and start[4]; lastFinish has no next row, so only stop[4]
// becomes 190; row1Start at 7.25 sets start[1] and stop[0]; row0Start has no previous row, so only
// start[0] moves.
INSTANTIATE_TEST_SUITE_P (Cases, BoundaryMoves, testing::Values (
    BoundaryCase { "row3Finish", 3, C::finishColumn, 42.5f, { 0, 10, 20, 30, 42.5f }, { 10, 20, 30, 42.5f, 200 } },
    BoundaryCase { "lastFinish", 4, C::finishColumn, 190.0f, { 0, 10, 20, 30, 40 }, { 10, 20, 30, 40, 190 } },
    BoundaryCase { "row1Start", 1, C::startColumn, 7.25f, { 0, 7.25f, 20, 30, 40 }, { 7.25f, 20, 30, 40, 200 } },
    BoundaryCase { "row0Start", 0, C::startColumn, 1.5f, { 1.5f, 10, 20, 30, 40 }, { 10, 20, 30, 40, 200 } }),
    [] (const testing::TestParamInfo<BoundaryCase>& p) { return std::string (p.param.name); });

// Moves on the play-count and enabled columns, on row 7 past the end and on row -1 are all
// ignored, with no callback.
TEST_F (GridModelTest, CountColumnsAndBadRowsChangeNothing)
{
    fill (3);
    const auto starts = model.startTime;
    const auto stops = model.stopTime;
    model.moveBoundary (1, C::playCountColumn, 5.0);
    model.moveBoundary (1, C::enabledColumn, 0.0);
    model.moveBoundary (7, C::startColumn, 5.0);
    model.moveBoundary (-1, C::finishColumn, 5.0);
    EXPECT_EQ (model.startTime, starts);
    EXPECT_EQ (model.stopTime, stops);
    EXPECT_EQ (owner.sectionsChangedCalls, 0);
}

// From 3 sections one delete succeeds, leaving 2 with maxIndex 2, one sectionsChanged and one
// song-table refresh; a second delete is refused with the message pair and nothing else changes.
TEST_F (GridModelTest, DelRowKeepsAtLeastTwoSections)
{
    fill (3);
    EXPECT_TRUE (model.delRow());
    EXPECT_EQ (model.getNumSections(), 2);
    EXPECT_EQ (model.maxIndex, 2);
    EXPECT_TRUE (model.isConsistent());
    EXPECT_EQ (owner.sectionsChangedCalls, 1);
    EXPECT_EQ (owner.songTableRefreshes, 1);
    EXPECT_TRUE (owner.messages.empty());

    EXPECT_FALSE (model.delRow());
    EXPECT_EQ (model.getNumSections(), 2);
    ASSERT_EQ (owner.messages.size(), 1u);
    EXPECT_EQ (owner.messages[0].first, "Cannot delete this row");
    EXPECT_EQ (owner.messages[0].second, "You must have at least 2 sections for each song");
    EXPECT_EQ (owner.sectionsChangedCalls, 1);
}

TEST_F (GridModelTest, AddRowAppendsXToTheSongsEnd)
{
    fill (2);
    // A hand-set stop of 150 shows that the new row starts where the last one stops, not at the
    // filled value of 200.
    model.stopTime.set (1, 150.0f);
    owner.songLength = 245.7;
    // The new row is named "x", runs from 150 to the owner's length 245.7 stored as float, with
    // score position 0, score file "x", both play counts 1 and enabled set.
    EXPECT_TRUE (model.addRow());

    ASSERT_EQ (model.getNumSections(), 3);
    EXPECT_TRUE (model.isConsistent());
    EXPECT_EQ (model.maxIndex, 3);
    EXPECT_EQ (model.chapName[2], "x");
    EXPECT_EQ (model.startTime[2], 150.0f);
    EXPECT_EQ (model.stopTime[2], 245.7f);
    EXPECT_EQ (model.chapScorePos[2], 0);
    EXPECT_EQ (model.chapScoreFilename[2], "x");
    EXPECT_EQ (model.playCount[2], 1);
    EXPECT_TRUE (model.enabled[2]);
    EXPECT_EQ (model.playCount2[2], 1);
    EXPECT_EQ (owner.sectionsChangedCalls, 1);
}

TEST_F (GridModelTest, AddRowToAnEmptyModelStartsAtZero)
{
    // With no sections the new row starts at 0 and ends at the fake's default length of 200.
    EXPECT_TRUE (model.addRow());
    EXPECT_EQ (model.startTime[0], 0.0f);
    EXPECT_EQ (model.stopTime[0], 200.0f);
}

TEST_F (GridModelTest, AddRowNeedsALoadedSong)
{
    fill (2);
    owner.songLoaded = false;
    // checkSongLoaded is consulted once, and its false answer refuses the add without a callback.
    EXPECT_FALSE (model.addRow());
    EXPECT_EQ (model.getNumSections(), 2);
    EXPECT_EQ (owner.songLoadedChecks, 1);
    EXPECT_EQ (owner.sectionsChangedCalls, 0);
}

// Column to edit, the dialog answer, the expected dialog title and the cell text expected
// afterwards.
struct EditCase
{
    const char* name;
    int column;
    const char* text;
    const char* title;
    const char* expectedCell;
};

static void PrintTo (const EditCase& c, std::ostream* os) { *os << c.name; }

class CellEdits : public GridModelTest, public testing::WithParamInterface<EditCase> {};

TEST_P (CellEdits, OkStoresTheText)
{
    fill (3);
    const auto otherRowBefore = model.getCellText (0, GetParam().column);
    owner.answer = GetParam().text;
    // Editing row 1 must open one dialog with the column's title, store the answer, call
    // sectionsChanged and refreshSectionGrid once each, clear the dialog flag and leave row 0 as
    // it was.
    model.editCellText (1, GetParam().column);

    ASSERT_EQ (owner.dialogs.size(), 1u);
    EXPECT_EQ (owner.dialogs[0].first, GetParam().title);
    EXPECT_EQ (model.getCellText (1, GetParam().column), GetParam().expectedCell);
    EXPECT_EQ (owner.sectionsChangedCalls, 1);
    EXPECT_EQ (owner.gridRefreshes, 1);
    EXPECT_FALSE (model.sectionDialogOpen);
    EXPECT_EQ (model.getCellText (0, GetParam().column), otherRowBefore);
}

// The score position keeps only its leading digits, so "12abc" stores 12 and "abc" stores 0.
INSTANTIATE_TEST_SUITE_P (Cases, CellEdits, testing::Values (
    EditCase { "name", C::nameColumn, "Bridge", "Enter text for section", "Bridge" },
    EditCase { "scoreFile", C::scoreFileColumn, "score_2.png", "Enter name of file", "score_2.png" },
    EditCase { "position", C::scorePosColumn, "640", "Enter position", "640" },
    EditCase { "digitsThenLetters", C::scorePosColumn, "12abc", "Enter position", "12" },
    EditCase { "noDigits", C::scorePosColumn, "abc", "Enter position", "0" }),
    [] (const testing::TestParamInfo<EditCase>& p) { return std::string (p.param.name); });

TEST_F (GridModelTest, CancelChangesNothing)
{
    fill (3);
    // An empty answer acts as cancel: the dialog is still shown with the current text s2, but
    // nothing is stored or reported.
    owner.answer.reset();
    model.editCellText (2, C::nameColumn);
    EXPECT_EQ (model.chapName[2], "s2");
    EXPECT_EQ (owner.dialogs.size(), 1u);
    EXPECT_EQ (owner.dialogs[0].second, "s2");
    EXPECT_EQ (owner.sectionsChangedCalls, 0);
}

TEST_F (GridModelTest, DialogFlagIsSetWhileTheDialogIsOpen)
{
    // Reads sectionDialogOpen from inside the dialog callback, showing the flag is set during the
    // call and cleared afterwards, even on cancel.
    struct PeekingOwner : FakeGridOwner
    {
        CustomGridModel3* m = nullptr;
        bool flagSeen = false;
        std::optional<juce::String> askSectionText (const juce::String&, const juce::String&) override
        {
            flagSeen = m->sectionDialogOpen;
            return std::nullopt;
        }
    } peeking;
    CustomGridModel3 m (&peeking, nullptr);
    peeking.m = &m;
    m.appendSection (0, 1, "a");
    m.editCellText (0, C::scoreFileColumn);
    EXPECT_TRUE (peeking.flagSeen);
    EXPECT_FALSE (m.sectionDialogOpen);
}

TEST_F (GridModelTest, OtherColumnsOpenNoDialog)
{
    fill (2);
    // Columns 1, 2, 3, 5, 6 and 9, and row 5 beyond the two sections, must not open a dialog.
    for (int column : { 1, 2, 3, 5, 6, 9 })
        model.editCellText (0, column);
    model.editCellText (5, C::nameColumn);
    EXPECT_TRUE (owner.dialogs.empty());
}

TEST_F (GridModelTest, SliderValuesAndCellTexts)
{
    fill (3);
    model.enabled.set (1, false);
    model.playCount.set (1, 4);
    model.chapScoreFilename.set (1, "f.png");
    model.chapScorePos.set (1, 77);

    // For row 1, time and count columns give their number as slider value and a prefixed text,
    // while the name, score file and position columns give slider value 0.
    const std::vector<std::tuple<int, float, juce::String>> expected {
        { C::rowixColumn, 1.0f, "row 1" }, { C::startColumn, 10.0f, "sta 10" }, { C::finishColumn, 20.0f, "sto 20" },
        { C::nameColumn, 0.0f, "s1" }, { C::playCountColumn, 4.0f, "plc 4" }, { C::enabledColumn, 0.0f, "ena 0" },
        { C::scoreFileColumn, 0.0f, "f.png" }, { C::scorePosColumn, 0.0f, "77" }
    };
    for (auto& [column, value, text] : expected)
    {
        EXPECT_EQ (model.getSliderVal (1, column), value) << column;
        EXPECT_EQ (model.getCellText (1, column), text) << column;
    }
    EXPECT_EQ (model.getSliderVal (0, C::enabledColumn), 1.0f);
    // Row 9 is out of range, so it gives slider value 0 and empty text.
    EXPECT_EQ (model.getSliderVal (9, C::startColumn), 0.0f);
    EXPECT_EQ (model.getCellText (9, C::nameColumn), "");
}

TEST_F (GridModelTest, RowsFollowTheStartTimes)
{
    fill (4);
    EXPECT_EQ (model.getNumRows(), 4);
    model.delRow();
    EXPECT_EQ (model.getNumRows(), 3);
}

TEST_F (GridModelTest, AutoSizeWidths)
{
    // Fixed widths keyed by the column ids 1 to 8.
    const std::vector<std::pair<int, int>> widths { { 1, 30 }, { 2, 100 }, { 3, 100 }, { 4, 80 }, { 5, 80 },
                                                    { 6, 80 }, { 7, 120 }, { 8, 120 } };
    for (auto& [column, width] : widths)
        EXPECT_EQ (model.getColumnAutoSizeWidth (column), width) << column;
}

TEST_F (GridModelTest, SelectedRowIsPaintedInItsColourAndRecorded)
{
    SkinColours::reset();
    fill (3);
    juce::Image image (juce::Image::ARGB, 20, 10, true);
    {
        juce::Graphics g (image);
        // Painting a selected row fills it with gCol (60) and records that row as the owner's loop
        // section.
        model.paintRowBackground (g, 2, 20, 10, true);
    }
    EXPECT_EQ (owner.loopSection, 2);
    EXPECT_EQ (image.getPixelAt (5, 5).getARGB(), gCol (60).getARGB());

    {
        juce::Graphics g (image);
        // An unselected row is painted with gCol (61) and leaves the recorded loop section at 2.
        model.paintRowBackground (g, 1, 20, 10, false);
    }
    EXPECT_EQ (owner.loopSection, 2);
    EXPECT_EQ (image.getPixelAt (5, 5).getARGB(), gCol (61).getARGB());
}

TEST_F (GridModelTest, TranslucentSkinColoursShowTheBaseColour)
{
    // Making both skin colours fully transparent shows the opaque colour each state draws
    // underneath them; reset at the end keeps this from leaking into later tests.
    SkinColours::parseGraphicsProps ("gCol60 = 00000000;\ngCol61 = 00000000;\n");
    fill (2);
    juce::Image image (juce::Image::ARGB, 4, 4, true);
    {
        juce::Graphics g (image);
        model.paintRowBackground (g, 0, 4, 4, true);
    }
    EXPECT_EQ (image.getPixelAt (1, 1).getARGB(), 0xffffff00u);
    {
        juce::Graphics g (image);
        model.paintRowBackground (g, 0, 4, 4, false);
    }
    EXPECT_EQ (image.getPixelAt (1, 1).getARGB(), 0xffd3d3d3u);
    SkinColours::reset();
}
