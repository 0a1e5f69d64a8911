/*
 * Builds the action cell of one song row. lookFor maps the list type, song status, set-list
 * membership and row selection to a button face and a label. update applies that look to a row and
 * lays the cell out again. A press hands back to the model's actionCellPressed the row the cell
 * was last updated with.
 */
#include "SongStatusColumnComponent.h"
#include "SongListModel.h"
#include "SongListSort.h"
#include "ui/ButtonFaces.h"

SongStatusColumnComponent::SongStatusColumnComponent (SongListModel& m) : model (m)
{
    button.onClick = [this] { pressed(); };
    addAndMakeVisible (button);
    // Clicks pass through the label, so it never swallows a press meant for the row.
    label.setInterceptsMouseClicks (false, false);
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible (label);
}

SongStatusColumnComponent::Look SongStatusColumnComponent::lookFor (int listType, int status, bool inSetList,
                                                                     bool rowIsSelected)
{
    // Set-list looks always have an empty label, so only the button shows there. A selected
    // set-list row offers play instead of delete.
    if (listType == setList)
    {
        switch (status)
        {
            case statusPlaying:    return { "cell_pause", {} };
            case statusInSetList:  return { rowIsSelected ? "cell_play" : "cell_delete", {} };
            case statusRemote:     return { "cell_download", {} };
            default:               return { "cell_ready", {} };
        }
    }

    // In the library, a downloaded song offers View if it is already in the set list and Add
    // otherwise. Any status not named here gets the locked face with no label.
    switch (status)
    {
        case statusRemote:       return { "cell_download", "Download" };
        case statusDownloaded:   return inSetList ? Look { "cell_view", "View" } : Look { "cell_add", "Add to set list" };
        case statusDownloading:  return { "cell_downloading", "Downloading..." };
        default:                 return { "cell_locked", {} };
    }
}

void SongStatusColumnComponent::update (int newRow, bool rowIsSelected)
{
    row = newRow;
    const auto look = lookFor (model.getListType(), model.getSongStatus (row), model.isInSetList (row), rowIsSelected);

    // The face is rebuilt only when it differs from the one last applied, not on every update of
    // the row.
    if (look.face != shownFace)
    {
        ButtonFaces::apply (button, look.face);
        shownFace = look.face;
    }
    label.setText (look.label, juce::dontSendNotification);
    label.setVisible (look.label.isNotEmpty());

    // A finished download leaves the percentage in the header: an "Add to set list" cell clears it.
    if (look.label == "Add to set list")
        if (auto* table = model.getTable())
            table->getHeader().setColumnName (SongListSort::statusColumn, "Status");

    resized();
}

void SongStatusColumnComponent::resized()
{
    auto area = getLocalBounds();
    // The button is a square at the left edge, sized to the cell's smaller side, and the label
    // takes what is left. For example, a 120x30 cell gives a 30x30 button and a 90x30 label.
    const int side = juce::jmin (area.getHeight(), area.getWidth());
    button.setBounds (area.removeFromLeft (side));
    label.setBounds (area);
}

void SongStatusColumnComponent::pressed()
{
    // Uses the row stored by the last update; before any update that row is -1.
    model.actionCellPressed (row);
}
