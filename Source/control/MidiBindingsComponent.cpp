/*
 * A table editor for MidiFootControl's bindings, with one row per entry of
 * StageActions::actions(), in that order. Learn and Clear call the control with the selected row's
 * action id. The control's onBindingsChanged repaints the table, so the Pedal column shows new
 * bindings and the learning prompt. The buttons are enabled only while a row is selected.
 */
#include "MidiBindingsComponent.h"

MidiBindingsComponent::MidiBindingsComponent (MidiFootControl& c) : control (c)
{
    auto& header = table.getHeader();
    // Column ids 1 and 2 come from the Columns enum, and the table passes them back to paintCell.
    header.addColumn ("Action", actionColumn, 220);
    header.addColumn ("Pedal", pedalColumn, 200);
    table.setRowHeight (20);
    addAndMakeVisible (table);

    learnButton.onClick = [this] { learnSelected(); };
    clearButton.onClick = [this] { clearSelected(); };
    addAndMakeVisible (learnButton);
    addAndMakeVisible (clearButton);
    // Called with -1 so that both buttons start disabled until a row is selected.
    selectedRowsChanged (-1);

    control.onBindingsChanged = [this] { table.repaint(); };
    setSize (460, 300);
}

MidiBindingsComponent::~MidiBindingsComponent()
{
    // The callback is cleared before cancelLearn, whose change notice would otherwise repaint a
    // table that is being destroyed. Cancelling stops a pending learn from binding the next pedal
    // once no table shows it.
    control.onBindingsChanged = nullptr;
    control.cancelLearn();
}

void MidiBindingsComponent::resized()
{
    auto area = getLocalBounds();
    // A 30-pixel strip at the bottom, less 3 pixels above and below, holds Clear at the far right,
    // then an 8-pixel gap, then Learn.
    auto buttons = area.removeFromBottom (30).reduced (0, 3);
    clearButton.setBounds (buttons.removeFromRight (80));
    buttons.removeFromRight (8);
    learnButton.setBounds (buttons.removeFromRight (80));
    table.setBounds (area);
}

juce::String MidiBindingsComponent::pedalText (int row) const
{
    // Rows index StageActions::actions() directly. A row being learned shows the prompt, and an
    // unbound row shows an empty string.
    const auto& id = StageActions::actions()[(size_t) row].id;
    if (control.getLearningAction() == id)
        return "Press a pedal...";
    const auto trigger = control.bindingFor (id);
    return trigger ? trigger->describe() : juce::String();
}

const juce::String& MidiBindingsComponent::selectedAction() const
{
    // This needs a selected row; learnSelected and clearSelected check for one first.
    return StageActions::actions()[(size_t) table.getSelectedRow()].id;
}

void MidiBindingsComponent::learnSelected()
{
    if (table.getSelectedRow() >= 0)
        control.learn (selectedAction());
}

void MidiBindingsComponent::clearSelected()
{
    if (table.getSelectedRow() >= 0)
        control.clear (selectedAction());
}

int MidiBindingsComponent::getNumRows()
{
    return (int) StageActions::actions().size();
}

void MidiBindingsComponent::paintRowBackground (juce::Graphics& g, int, int, int, bool selected)
{
    g.fillAll (selected ? juce::Colours::lightblue : juce::Colours::white);
}

void MidiBindingsComponent::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    // Rows outside the action list are skipped rather than indexed.
    if (row < 0 || row >= getNumRows())
        return;
    g.setColour (juce::Colours::black);
    const auto text = columnId == actionColumn ? StageActions::actions()[(size_t) row].name : pedalText (row);
    g.drawText (text, 4, 0, width - 8, height, juce::Justification::centredLeft, true);
}

void MidiBindingsComponent::selectedRowsChanged (int row)
{
    learnButton.setEnabled (row >= 0);
    clearButton.setEnabled (row >= 0);
}
