#pragma once
#include "MidiFootControl.h"

/** The table of pedal bindings: one row per action with its pedal; "Learn" waits for
    the next pedal pressed for the selected action, "Clear" removes its binding. */
class MidiBindingsComponent : public juce::Component, private juce::TableListBoxModel
{
public:
    /** Takes over control.onBindingsChanged while it exists. */
    explicit MidiBindingsComponent (MidiFootControl& control);
    ~MidiBindingsComponent() override;

    void resized() override;

    /** What the Pedal column shows for a row. */
    juce::String pedalText (int row) const;

    void selectRow (int row) { table.selectRow (row); }
    void learnSelected();
    void clearSelected();

    enum Columns { actionColumn = 1, pedalColumn = 2 };

private:
    int getNumRows() override;
    void paintRowBackground (juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics&, int row, int columnId, int width, int height, bool selected) override;
    void selectedRowsChanged (int row) override;
    const juce::String& selectedAction() const;

    MidiFootControl& control;
    juce::TableListBox table { {}, this };
    juce::TextButton learnButton { "Learn" }, clearButton { "Clear" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiBindingsComponent)
};
