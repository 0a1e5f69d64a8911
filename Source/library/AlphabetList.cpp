/*
 * Shows the 26 capital letters as a list box. Selecting a letter row asks the library model for
 * the first title starting with that letter and selects that row in the library's table.
 */
#include "AlphabetList.h"
#include "ui/UiColours.h"

AlphabetList::AlphabetList (SongListModel& model) : library (model)
{
    list.setColour (juce::ListBox::backgroundColourId, UiColours::panel);
    addAndMakeVisible (list);
}

juce::String AlphabetList::letterFor (int row)
{
    // Row 0 gives "A" and row 25 gives "Z"; getNumRows keeps rows within 0 to 25.
    return juce::String::charToString ((juce::juce_wchar) ('A' + row));
}

int AlphabetList::selectFirstTitleStartingWith (const juce::String& letter)
{
    const int row = library.findTitleStartingWith (letter);
    if (row >= 0)
        if (auto* table = library.getTable())
            table->selectRow (row);
    // Returns -1 when no title matches, or the library row even when the library has no table to
    // select it in.
    return row;
}

void AlphabetList::resized()
{
    list.setBounds (getLocalBounds());
    // Each of the 26 rows gets an equal share of the height, never below 8 px: a 520 px list gives
    // 20 px rows.
    list.setRowHeight (juce::jmax (8, getHeight() / 26));
}

void AlphabetList::paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    if (rowIsSelected)
        g.fillAll (UiColours::raised);
    g.setColour (UiColours::menuTextOff);
    g.setFont ((float) height * 0.8f);
    g.drawText (letterFor (rowNumber), 0, 0, width, height, juce::Justification::centred);
}

void AlphabetList::selectedRowsChanged (int lastRowSelected)
{
    if (lastRowSelected >= 0)
        selectFirstTitleStartingWith (letterFor (lastRowSelected));
}
