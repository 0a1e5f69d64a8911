#pragma once
#include "ImportPrompts.h"
#include <juce_gui_basics/juce_gui_basics.h>

/** The "Import stems" dialog: the song's fields, the "Stem Names:" choice and the stem table
    (rename, offset, import toggles, drag a row to move it). It edits the model in place; a
    button hands its choice to onButton after the fields are copied back. */
class ImportStemsDialog : public juce::Component,
                          public juce::DragAndDropContainer,
                          private juce::TableListBoxModel
{
public:
    enum ColumnId { nameColumn = 1, newnameColumn, origposColumn, lengthColumn, isoffsetColumn, offsetColumn, importColumn };

    ImportStemsDialog (ImportDialogModel& model, std::function<void (ImportPrompts::DialogButton)> onButton);
    ~ImportStemsDialog() override;

    void resized() override;

    /** The text field of a field name ("Song ID", "Song Title", "Artist", "Song Key", "BPM",
        "Genre", "Decade", "Folder"); nullptr for another name. */
    juce::TextEditor* getField (const juce::String& name);
    juce::ComboBox& getStemNameChoice() { return stemNameChoice; }
    juce::TableListBox& getTable();
    juce::Button& getButton (ImportPrompts::DialogButton which);

    /** The warning line under the table (empty when all is well). */
    juce::String getWarningText() const { return warning.getText(); }

    /** Moves a table row (what a drop does) and refreshes the table. */
    void moveRow (int from, int to);

    class StemTableList;

private:
    int getNumRows() override;
    void paintRowBackground (juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics&, int row, int column, int width, int height, bool selected) override;
    juce::Component* refreshComponentForCell (int row, int column, bool selected, juce::Component* existing) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rows) override;

    void copyFieldsToModel();
    void finish (ImportPrompts::DialogButton which);
    void updateWarning();

    ImportDialogModel& model;
    std::function<void (ImportPrompts::DialogButton)> onButton;

    juce::OwnedArray<juce::Label> labels;
    juce::OwnedArray<juce::TextEditor> fields;
    juce::Label stemNameLabel { {}, "Stem Names:" };
    juce::ComboBox stemNameChoice { "songtype" };
    std::unique_ptr<StemTableList> table;
    juce::Label warning;
    juce::TextButton okButton { "ok" }, parseButton { "parse folder name" }, cancelButton { "cancel" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImportStemsDialog)
};
