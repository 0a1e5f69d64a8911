/*
 * Tests ImportStemsDialog against an ImportDialogModel that the fixture fills with seven field
 * values, a folder name, a stem option and three stem rows. Edits made through the dialog's text
 * fields, combo box and table cells are expected to land back in that same model. Each button
 * press is expected to reach the callback, which appends it to pressed, so both order and count
 * can be checked. Table cells are fetched by column and row, and changes that travel through the
 * message loop are awaited with pumpUntil.
 */
#include <gtest/gtest.h>
#include "import/ImportStemsDialog.h"

namespace
{
    // Polls the condition between 5 ms runs of the dispatch loop, at most 200 rounds (about one
    // second), and checks it once more after the last round.
    bool pumpUntil (const std::function<bool()>& condition)
    {
        for (int i = 0; i < 200 && ! condition(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        return condition();
    }

    // Builds a row whose path is "/stems/<name>.wav" and whose name and newname both start as the
    // given name; for example row ("Bass", 3.0) has path "/stems/Bass.wav" and length 3.0.
    StemRow row (const char* name, double length)
    {
        StemRow r;
        r.path = juce::String ("/stems/") + name + ".wav";
        r.name = r.newname = name;
        r.length = length;
        return r;
    }

    struct ImportStemsDialogFixture : public ::testing::Test
    {
        ImportStemsDialogFixture()
        {
            // The seven values fill the dialog's fields in order; the first test expects the
            // fourth, "G", in the Song Key field.
            model.fields = { "XXXX", "Title", "Artist", "G", "72", "Pop", "1990" };
            model.folderName = "Some folder";
            model.highestOption = 4;
            model.stemOption = 4;
            model.table.rows = { row ("Bass", 3.0), row ("Drums", 3.0), row ("Keys", 2.5) };
            // The dialog is built after the model is filled, because it is expected to show these
            // values and write edits back into this model.
            dialog = std::make_unique<ImportStemsDialog> (model, [this] (ImportPrompts::DialogButton b) { pressed.push_back (b); });
            // Makes the table build its rows from the model so that the cell lookups below find
            // components.
            dialog->getTable().updateContent();
        }

        template <typename CellType>
        CellType* cell (int column, int rowNumber)
        {
            // Returns nullptr when there is no cell at that position or it is not of the requested
            // type; every caller checks with ASSERT_NE before using it.
            return dynamic_cast<CellType*> (dialog->getTable().getCellComponent (column, rowNumber));
        }

        ImportDialogModel model;
        std::vector<ImportPrompts::DialogButton> pressed;
        std::unique_ptr<ImportStemsDialog> dialog;
    };
}

TEST_F (ImportStemsDialogFixture, ShowsEveryFieldTheOptionsAndTheStemColumns)
{
    EXPECT_EQ (dialog->getWidth(), 1100);
    EXPECT_EQ (dialog->getHeight(), 760);
    for (auto name : { "Song ID", "Song Title", "Artist", "Song Key", "BPM", "Genre", "Decade", "Folder" })
        ASSERT_NE (dialog->getField (name), nullptr) << name;
    EXPECT_EQ (dialog->getField ("Song Key")->getText(), "G");
    EXPECT_EQ (dialog->getField ("Folder")->getText(), "Some folder");

    auto& choice = dialog->getStemNameChoice();
    EXPECT_EQ (choice.getNumItems(), 4);
    EXPECT_EQ (choice.getSelectedId(), 4);
    EXPECT_EQ (choice.getItemText (3), "Use table to manage stem import");

    auto& header = dialog->getTable().getHeader();
    EXPECT_EQ (header.getNumColumns (true), 7);
    juce::StringArray titles;
    for (int i = 0; i < 7; ++i)
        titles.add (header.getColumnName (header.getColumnIdOfIndex (i, true)));
    EXPECT_EQ (titles, juce::StringArray ({ "name", "newname", "origpos", "length", "isoffset", "offset", "import" }));
    // The table is expected at x 350, y 50, 700 wide and 400 high inside the 1100 by 760 dialog.
    EXPECT_EQ (dialog->getTable().getBounds(), juce::Rectangle<int> (350, 50, 700, 400));
    EXPECT_TRUE (dialog->getWarningText().isEmpty());
}

TEST_F (ImportStemsDialogFixture, FillingTheDialogAndPressingOkHandsBackTheEdits)
{
    dialog->getField ("Song ID")->setText ("sqzm0123");
    dialog->getField ("Song Title")->setText ("My Song");
    dialog->getStemNameChoice().setSelectedId (2);

    // Row 2 is Keys, renamed here to Piano; row 0, Bass, gets an offset of 1.5 below.
    auto* newname = cell<juce::Label> (ImportStemsDialog::newnameColumn, 2);
    ASSERT_NE (newname, nullptr);
    newname->setText ("Piano", juce::sendNotificationSync);
    auto* offset = cell<juce::Label> (ImportStemsDialog::offsetColumn, 0);
    ASSERT_NE (offset, nullptr);
    offset->setText ("1.5", juce::sendNotificationSync);

    auto* importToggle = cell<juce::Button> (ImportStemsDialog::importColumn, 1);
    ASSERT_NE (importToggle, nullptr);
    importToggle->triggerClick();
    // The toggle's change reaches the model through the message loop, so the test waits for row 1
    // (Drums) to be cleared before pressing OK.
    ASSERT_TRUE (pumpUntil ([this] { return ! model.table.rows[1].import; }));

    dialog->getButton (ImportPrompts::DialogButton::ok).triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return ! pressed.empty(); }));
    EXPECT_EQ (pressed.front(), ImportPrompts::DialogButton::ok);
    EXPECT_EQ (model.fields.songId, "sqzm0123");
    EXPECT_EQ (model.fields.title, "My Song");
    EXPECT_EQ (model.stemOption, 2);
    EXPECT_EQ (model.table.rows[2].newname, "Piano");
    EXPECT_EQ (model.table.rows[0].offset, 1.5);
    // With Drums unchecked, two of the three rows remain marked for import.
    ASSERT_EQ (model.table.importedRows().size(), 2u);
}

TEST_F (ImportStemsDialogFixture, DroppingARowMovesItAndTogglesShowWarnings)
{
    auto* target = dynamic_cast<juce::DragAndDropTarget*> (&dialog->getTable());
    ASSERT_NE (target, nullptr);
    // The description names row 2 (Keys), dropped at y 35 near the top of the table; the test
    // expects it to move to the first place and the others to shift down.
    juce::DragAndDropTarget::SourceDetails drop ("stemrow:2", &dialog->getTable(), { 20, 35 });
    ASSERT_TRUE (target->isInterestedInDragSource (drop));
    target->itemDropped (drop);
    EXPECT_EQ (model.table.rows[0].name, "Keys");
    EXPECT_EQ (model.table.rows[1].name, "Bass");
    EXPECT_EQ (model.table.rows[2].name, "Drums");

    // A description with a different prefix must be refused, so only rows of this table can be
    // dropped.
    EXPECT_FALSE (target->isInterestedInDragSource ({ "song:1", &dialog->getTable(), {} }));

    // Unchecking all three rows leaves none to import, which the dialog is expected to report in
    // its warning text.
    for (int r = 0; r < 3; ++r)
    {
        auto* toggle = cell<juce::Button> (ImportStemsDialog::importColumn, r);
        ASSERT_NE (toggle, nullptr);
        toggle->triggerClick();
    }
    ASSERT_TRUE (pumpUntil ([this] { return model.table.importedRows().empty(); }));
    EXPECT_EQ (dialog->getWarningText(), "No stem is marked for import");
}

TEST_F (ImportStemsDialogFixture, ParseAndCancelButtonsReportTheirChoice)
{
    // The typed folder text is expected to be in model.folderName after the presses, while both
    // presses only reach the callback in order.
    dialog->getField ("Folder")->setText ("New (Name) - A - 1 - B - 1990s");
    dialog->getButton (ImportPrompts::DialogButton::parseFolderName).triggerClick();
    dialog->getButton (ImportPrompts::DialogButton::cancel).triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return pressed.size() == 2; }));
    EXPECT_EQ (pressed[0], ImportPrompts::DialogButton::parseFolderName);
    EXPECT_EQ (pressed[1], ImportPrompts::DialogButton::cancel);
    EXPECT_EQ (model.folderName, "New (Name) - A - 1 - B - 1990s");
}
