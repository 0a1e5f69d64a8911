/*
 * Puts the section table on screen and answers its model's requests. Most requests are forwarded
 * to the host window, while message and text requests become alert windows. Edits through the
 * model end in sectionsChanged, which redraws the grid, clears playState, hands the section times
 * and names to the time bar, and returns to the song start. Saving writes the song's metadata file
 * from the host's fields, the song state and the model.
 */
#include "SectionGridComponent.h"
#include "base/PlayerLog.h"
#include "song/SongFileText.h"
#include "song/SongState.h"

SectionGridComponent::SectionGridComponent (SectionGridHost& gridHost, QuickTimeMovieComponent* player)
    : host (gridHost), model (this, player)
{
    CustomGridModel3::addColumns (table.getHeader());
    addAndMakeVisible (table);
}

SectionGridComponent::~SectionGridComponent()
{
    // Detaches the model so the table makes no further calls into it while the component is torn
    // down.
    table.setModel (nullptr);
}

void SectionGridComponent::addRowClicked()
{
    model.addRow();
}

void SectionGridComponent::delRowClicked()
{
    model.delRow();
}

bool SectionGridComponent::saveToFileClicked()
{
    // Without a loaded song, the host shows its own notice and nothing is written.
    if (! host.checkSongLoaded())
        return false;

    const auto& state = songState();
    const auto result = saveSongFile (state.gSongFile, host.getSongDataFields(), state.gSongMovieName, model);
    // On failure, the writer's error text is shown, and false is returned so the caller knows the
    // file is unchanged.
    if (result.failed())
        showMessage ("Couldn't save the song data file", result.getErrorMessage());
    return result.wasOk();
}

void SectionGridComponent::sectionsChanged()
{
    table.updateContent();
    model.playState = 0;
    refreshSectionGrid();
    // The count passed is the number of start times, so the time bar reads the same number of
    // entries from all three arrays.
    host.setTimeBarSections (model.startTime, model.stopTime, model.chapName, model.startTime.size());
    host.moveToSongStart();
}

void SectionGridComponent::refreshSectionGrid()
{
    table.updateContent();
    table.repaint();
}

void SectionGridComponent::refreshSongTable()
{
    host.refreshSongTable();
}

void SectionGridComponent::setLoopSection (int row)
{
    host.setLoopSection (row);
}

bool SectionGridComponent::checkSongLoaded()
{
    return host.checkSongLoaded();
}

double SectionGridComponent::getSongLengthSeconds()
{
    return SongFileText::readSeconds (host.getSongDataFields().length);
}

void SectionGridComponent::showMessage (const juce::String& title, const juce::String& text)
{
    juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::NoIcon, title, text, "ok", this);
}

std::optional<juce::String> SectionGridComponent::askSectionText (const juce::String& title, const juce::String& currentText)
{
    // The dialog is modal. It returns when ok (Return) or cancel (Escape) is pressed, and any
    // result other than 1 counts as cancelled and gives nullopt.
    juce::AlertWindow dialog (title, {}, juce::MessageBoxIconType::NoIcon, this);
    dialog.addTextEditor ("text", currentText, "text field:");
    dialog.addButton ("ok", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog.addButton ("cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    if (dialog.runModalLoop() != 1)
        return std::nullopt;
    return dialog.getTextEditorContents ("text");
}

void SectionGridComponent::resized()
{
    table.setBounds (getLocalBounds());
}
