/*
 * Draws one set-list row's segue mark from the model's flag for the row given to update. A plain
 * click goes to the model, so the toggle bypasses row selection.
 */
#include "SegueCell.h"
#include "SongListModel.h"

SegueCell::SegueCell (SongListModel& m) : model (m)
{
    setTitle ("segue");
    setTooltip ("Click to run this song straight into the next one");
}

void SegueCell::update (int newRow)
{
    // paint reads the flag from the model each time, so re-pointing the cell only needs a repaint.
    row = newRow;
    repaint();
}

juce::String SegueCell::markText (bool segue)
{
    return segue ? juce::String (juce::CharPointer_UTF8 ("\xe2\x86\x92")) : juce::String();
}

void SegueCell::paint (juce::Graphics& g)
{
    // A row that is not valid, such as the initial -1, draws as unmarked.
    const bool segue = model.isValidRow (row) && model.getRow (row).segue;
    g.setColour (segue ? juce::Colours::white : juce::Colours::white.withAlpha (0.15f));
    g.setFont ((float) getHeight() * 0.7f);
    // A faint dot where there is no mark, so the column reads as something to click.
    g.drawText (segue ? markText (true) : juce::String (juce::CharPointer_UTF8 ("\xc2\xb7")), getLocalBounds(),
                juce::Justification::centred, false);
}

void SegueCell::mouseUp (const juce::MouseEvent& e)
{
    // Only a click, not a drag or a popup-menu click, toggles the segue.
    if (e.mouseWasClicked() && ! e.mods.isPopupMenu())
        model.segueCellClicked (row);
}
