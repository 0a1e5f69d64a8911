/*
 * Drives a SectionGridComponent against a fake host that records every call the grid makes back to
 * the main component. The grid's model holds the section arrays (startTime, stopTime, chapName,
 * chapScorePos), and the table builds spin-control editors from it for the time and count columns.
 * Edits made through those editors, and row adds and deletes, are checked both in the model and in
 * what the host was told. Modal name and position dialogs are answered by a timer that polls for
 * the modal window. The save tests share the global songState(), so they reset it before and
 * after.
 */
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "../support/TestHome.h"
#include "player/SectionGridComponent.h"
#include "song/SongFileText.h"
#include "song/SongState.h"

namespace
{
    using C = CustomGridModel3;
    using Editor = CustomGridModel3::IntegerColumnCustomComponent3;

    /** The main component's side of the grid, recording the calls. */
    class FakeGridHost : public SectionGridHost
    {
    public:
        // Defaults to a loaded song so that saving goes ahead unless a test clears this flag.
        bool checkSongLoaded() override           { return songLoaded; }
        SongDataFields getSongDataFields() override { return fields; }
        void setLoopSection (int row) override    { loopSection = row; }
        void moveToSongStart() override           { ++movesToStart; }
        void refreshSongTable() override          { ++songTableRefreshes; }

        // Copies every array and counts the calls, so a test can compare what the time bar
        // received with the model's own arrays.
        void setTimeBarSections (const juce::Array<float>& starts, const juce::Array<float>& stops,
                                 const juce::StringArray& names, int count) override
        {
            timeBarStarts = starts;
            timeBarStops = stops;
            timeBarNames = names;
            timeBarCount = count;
            ++timeBarUpdates;
        }

        bool songLoaded = true;
        SongDataFields fields;
        // loopSection and timeBarCount start at -1 so a test can tell that the grid never set
        // them.
        int loopSection = -1, movesToStart = 0, songTableRefreshes = 0, timeBarUpdates = 0, timeBarCount = -1;
        juce::Array<float> timeBarStarts, timeBarStops;
        juce::StringArray timeBarNames;
    };

    /** Runs the action while a modal window is up; the handler answers the window. */
    void whileModal (std::function<void (juce::Component&)> handler, std::function<void()> action)
    {
        // The poll re-arms itself every 10 ms until a modal component exists, then calls the
        // handler once. Timers only fire while messages are dispatched, so handled becomes true
        // only if action() itself runs a message loop, as a modal dialog's loop does, before it
        // returns.
        bool handled = false;
        std::function<void()> poll;
        poll = [&] {
            if (auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent (0))
            {
                handled = true;
                handler (*modal);
            }
            else
            {
                juce::Timer::callAfterDelay (10, poll);
            }
        };
        juce::Timer::callAfterDelay (10, poll);
        action();
        EXPECT_TRUE (handled);
    }

    juce::TextButton* findButton (juce::Component& window, const juce::String& text)
    {
        // Only the window's direct children are searched; the first button with matching text
        // wins, and nullptr means none matched.
        for (auto* child : window.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                if (button->getButtonText() == text)
                    return button;
        return nullptr;
    }

    juce::MouseEvent clickOn (juce::Component& c)
    {
        const auto now = juce::Time::getCurrentTime();
        // A single left click at the component's origin, with c as both the event component and
        // the originator; it is not a long press.
        return { juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 &c, &c, now, {}, now, 1, false };
    }

    class SectionGridTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // The length field is what a newly added row takes as its finish time.
            host.fields.length = "200";
            grid.setBounds (0, 0, 900, 400);
            // Five sections s0 to s4, each 40 long. For example, i = 2 gives 80 to 120, the values
            // checked in TimeCellsHoldSpinControls.
            for (int i = 0; i < 5; ++i)
                grid.getModel().appendSection (40.0f * (float) i, 40.0f * (float) (i + 1), "s" + juce::String (i));
            // Refreshes the grid so the table has its rows, and their cell components, before any
            // test looks them up.
            grid.refreshSectionGrid();
        }

        Editor* editorAt (int row, int column)
        {
            // The table's lookup takes the column first and then the row; editorAt swaps them into
            // row, column order. It gives nullptr for a cell without an Editor.
            return dynamic_cast<Editor*> (grid.getTable().getCellComponent (column, row));
        }

        FakeGridHost host;
        SectionGridComponent grid { host, nullptr };
    };
}

TEST_F (SectionGridTest, TableAndColumns)
{
    auto& table = grid.getTable();
    EXPECT_EQ (table.getName(), "TableName");
    EXPECT_EQ (table.getNumRows(), 5);

    auto& header = table.getHeader();
    // All eight columns exist, but only five are visible; the hidden ones are rowix, playCount and
    // enabled.
    ASSERT_EQ (header.getNumColumns (false), 8);
    const std::vector<std::pair<const char*, bool>> columns {
        { "rowix", false }, { "Section start point", true }, { "Section finish point", true }, { "Section name", true },
        { "playCount", false }, { "enabled", false }, { "scorefile", true }, { "scorepos", true }
    };
    // Column ids start at 1, so id maps to vector index id - 1.
    for (int id = 1; id <= 8; ++id)
    {
        EXPECT_EQ (header.getColumnName (id), columns[(size_t) id - 1].first);
        EXPECT_EQ (header.isColumnVisible (id), columns[(size_t) id - 1].second) << id;
    }
    EXPECT_EQ (header.getNumColumns (true), 5);
}

TEST_F (SectionGridTest, TimeCellsHoldSpinControls)
{
    // The start and finish columns share the same spin settings: a 0 to 999 range, a step of
    // 0.0001 and a 2 px inset.
    for (int column : { C::startColumn, C::finishColumn })
    {
        auto* editor = editorAt (2, column);
        ASSERT_NE (editor, nullptr) << column;
        EXPECT_EQ (editor->getKind(), Editor::timeKind);
        EXPECT_EQ (editor->getRow(), 2);
        auto& slider = editor->getSlider();
        EXPECT_EQ (slider.getSliderStyle(), juce::Slider::IncDecButtons);
        EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::TextBoxLeft);
        EXPECT_EQ (slider.getMinimum(), 0.0);
        EXPECT_EQ (slider.getMaximum(), 999.0);
        EXPECT_EQ (slider.getInterval(), 0.0001);
        EXPECT_EQ (slider.getBounds(), editor->getLocalBounds().reduced (2));
    }
    EXPECT_FLOAT_EQ ((float) editorAt (2, C::startColumn)->getSlider().getValue(), 80.0f);
    EXPECT_FLOAT_EQ ((float) editorAt (2, C::finishColumn)->getSlider().getValue(), 120.0f);
    EXPECT_EQ (editorAt (2, C::nameColumn), nullptr);
    // Building the editors must not notify the time bar; only edits do.
    EXPECT_EQ (host.timeBarUpdates, 0);
}

// Calls refreshComponentForCell directly, with no table involved. The caller owns the components
// that come back, which is why they are held in unique_ptr.
TEST (SectionGridCells, CountEditorRangeAndReuse)
{
    FakeGridHost host;
    SectionGridComponent grid (host, nullptr);
    auto& model = grid.getModel();
    model.appendSection (0, 10, "a");

    std::unique_ptr<juce::Component> first (model.refreshComponentForCell (0, C::playCountColumn, false, nullptr));
    auto* counter = dynamic_cast<Editor*> (first.get());
    ASSERT_NE (counter, nullptr);
    EXPECT_EQ (counter->getKind(), Editor::countKind);
    EXPECT_EQ (counter->getSlider().getMaximum(), 99.0);
    EXPECT_EQ (counter->getSlider().getInterval(), 1.0);
    EXPECT_EQ (counter->getSlider().getValue(), 1.0);

    // Passing an existing count editor for another count column returns that same object, now
    // pointed at the new column.
    EXPECT_EQ (model.refreshComponentForCell (0, C::enabledColumn, false, counter), counter);
    EXPECT_EQ (counter->getColumn(), C::enabledColumn);

    // A count editor cannot serve a time column, so a new component comes back; the old counter
    // stays owned by first.
    std::unique_ptr<juce::Component> timeEditor (model.refreshComponentForCell (0, C::startColumn, false, counter));
    ASSERT_NE (timeEditor.get(), counter);
    EXPECT_EQ (dynamic_cast<Editor*> (timeEditor.get())->getKind(), Editor::timeKind);
    // The name column gets no component at all; it is edited through a dialog instead.
    EXPECT_EQ (model.refreshComponentForCell (0, C::nameColumn, false, nullptr), nullptr);
}

TEST_F (SectionGridTest, MovingAFinishMovesTheNextStartAndTellsTheTimeBar)
{
    // playState is set to a nonzero value so the test can see the edit reset it to 0.
    grid.getModel().playState = 2;
    auto* editor = editorAt (3, C::finishColumn);
    ASSERT_NE (editor, nullptr);
    // A synchronous notification makes the change handler run before the assertions below.
    editor->getSlider().setValue (42.5, juce::sendNotificationSync);

    auto& model = grid.getModel();
    EXPECT_FLOAT_EQ (model.stopTime[3], 42.5f);
    // The finish of row 3 is also written to the start of row 4: both become 42.5. This holds even
    // though 42.5 is below row 3's start of 120.
    EXPECT_FLOAT_EQ (model.startTime[4], 42.5f);
    EXPECT_EQ (model.playState, 0);
    EXPECT_EQ (host.timeBarUpdates, 1);
    EXPECT_EQ (host.timeBarCount, 5);
    EXPECT_EQ (host.timeBarStarts, model.startTime);
    EXPECT_EQ (host.timeBarStops, model.stopTime);
    EXPECT_EQ (host.timeBarNames, model.chapName);
    EXPECT_EQ (host.movesToStart, 1);
    EXPECT_FLOAT_EQ ((float) editorAt (4, C::startColumn)->getSlider().getValue(), 42.5f);
}

TEST_F (SectionGridTest, SpinControlStopsAtItsRange)
{
    auto* editor = editorAt (4, C::finishColumn);
    ASSERT_NE (editor, nullptr);
    // 5000 is beyond the slider's maximum, so the slider clamps it and 999 reaches the model.
    editor->getSlider().setValue (5000.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (grid.getModel().stopTime[4], 999.0f);
}

TEST_F (SectionGridTest, AddAndDeleteRows)
{
    // The new row's finish comes from the host's length field, parsed from "245.7".
    host.fields.length = "245.7";
    grid.addRowClicked();
    EXPECT_EQ (grid.getTable().getNumRows(), 6);
    EXPECT_EQ (grid.getModel().chapName[5], "x");
    EXPECT_FLOAT_EQ (grid.getModel().stopTime[5], 245.7f);
    EXPECT_EQ (host.timeBarCount, 6);

    // A delete also asks the host to refresh the song table once.
    grid.delRowClicked();
    EXPECT_EQ (grid.getTable().getNumRows(), 5);
    EXPECT_EQ (host.songTableRefreshes, 1);
}

TEST_F (SectionGridTest, DeletingBelowTwoShowsTheMessage)
{
    // Three deletes take the five rows down to two. The fourth delete below is refused with a
    // message box.
    grid.delRowClicked();
    grid.delRowClicked();
    grid.delRowClicked();
    EXPECT_EQ (grid.getModel().getNumSections(), 2);

    whileModal ([] (juce::Component& window) {
                    EXPECT_EQ (window.getName(), "Cannot delete this row");
                    auto* ok = findButton (window, "ok");
                    ASSERT_NE (ok, nullptr);
                    ok->triggerClick();
                },
                [&] { grid.delRowClicked(); });
    EXPECT_EQ (grid.getModel().getNumSections(), 2);
}

TEST_F (SectionGridTest, NameDialogStoresTheEnteredText)
{
    whileModal ([] (juce::Component& window) {
                    EXPECT_EQ (window.getName(), "Enter text for section");
                    auto* alert = dynamic_cast<juce::AlertWindow*> (&window);
                    ASSERT_NE (alert, nullptr);
                    auto* editor = alert->getTextEditor ("text");
                    ASSERT_NE (editor, nullptr);
                    EXPECT_EQ (editor->getText(), "s1");
                    editor->setText ("Bridge");
                    auto* ok = findButton (window, "ok");
                    ASSERT_NE (ok, nullptr);
                    // Return is registered as a shortcut for ok, and Escape is registered for
                    // cancel in the next test.
                    EXPECT_TRUE (ok->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::returnKey)));
                    ok->triggerClick();
                },
                [&] { grid.getModel().cellClicked (1, C::nameColumn, clickOn (grid)); });

    EXPECT_EQ (grid.getModel().chapName[1], "Bridge");
    // The new name is also pushed to the time bar through setTimeBarSections.
    EXPECT_EQ (host.timeBarNames[1], "Bridge");
}

TEST_F (SectionGridTest, CancelledDialogChangesNothing)
{
    whileModal ([] (juce::Component& window) {
                    EXPECT_EQ (window.getName(), "Enter position");
                    // Text is typed but the dialog is cancelled, so the score position stays at
                    // its default of 0 and the time bar is not updated.
                    dynamic_cast<juce::AlertWindow&> (window).getTextEditor ("text")->setText ("999");
                    auto* cancel = findButton (window, "cancel");
                    ASSERT_NE (cancel, nullptr);
                    EXPECT_TRUE (cancel->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::escapeKey)));
                    cancel->triggerClick();
                },
                [&] { grid.getModel().cellClicked (1, C::scorePosColumn, clickOn (grid)); });

    EXPECT_EQ (grid.getModel().chapScorePos[1], 0);
    EXPECT_EQ (host.timeBarUpdates, 0);
}

TEST_F (SectionGridTest, SaveToFileWritesTheSections)
{
    TestHome home;
    const auto file = home.path().getChildFile ("song_t_0301.js");
    // A minimal song file. The save must keep its stem lines and write the mix, url, chapName and
    // chapTime entries around them.
    ASSERT_TRUE (file.replaceWithText ("songlib.mixes.push({\n'numStems': '1',\n't1': ['Only,m0'],\n});\n"));
    // songState() is shared by every test, so it is reset before this one and again at the end.
    songState().reset();
    songState().gSongFile = file;
    songState().gSongMovieName = "t_0301.qzm";
    host.fields.title = "Saved";
    host.fields.songId = "t_0301";
    grid.getModel().chapName.set (0, "Count in");

    EXPECT_TRUE (grid.saveToFileClicked());
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.contains ("'mix': 'Saved',\n'url':\"songs/t_0301.qzm\",\n"));
    // chapTime lists the section starts 0, 40, 80 and so on from SetUp. Both lists begin with a
    // space after the opening quote.
    EXPECT_TRUE (text.contains ("'chapName':' Count in,s1,s2,s3,s4',\n'chapTime':' 0,40,80,120,160',\n"));
    // The existing stem lines survive unchanged and are followed by an 'ix' entry.
    EXPECT_TRUE (text.contains ("\n'numStems': '1',\n't1': ['Only,m0'],\n'ix': 0,\n"));
    songState().reset();
}

TEST_F (SectionGridTest, SaveWithoutASongDoesNothing)
{
    host.songLoaded = false;
    songState().reset();
    // With no song loaded, saveToFileClicked returns false.
    EXPECT_FALSE (grid.saveToFileClicked());
}
