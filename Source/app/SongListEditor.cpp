/*
 * Builds the administrator's controls on the canvas in the constructor. These are the two set
 * buttons, a five-control time calculator, a label and editor for each of nine song columns, and
 * five text buttons. registerAndPlace puts every one of them in the never-shown group at fixed
 * pixel rectangles, so they appear only through showTimeCalculator or outside code. The editors
 * report back here. Return or focus loss on a time field recomputes the other time fields through
 * TimeCalculator, while the song data editors are read and filled by column index.
 */
#include "SongListEditor.h"
#include "TimeCalculator.h"

namespace
{
    using Group = ViewSwitcher::Group;

    // This order fixes each editor's index in songDataEditors, which songDataFields and
    // showSongData rely on.
    constexpr const char* songDataColumns[] { "Song ID", "Song name", "Song key", "Song length", "Song Artist",
                                              "Song Album", "Song Genre", "Song Decade", "Song Added" };
}

SongListEditor::SongListEditor (ControlCanvas& canvasToUse) : canvas (canvasToUse)
{
    showSet1Button = &canvas.addTextButton ("showSet1Button", "showSet1Button");
    showSet1Button->setTooltip ("click here to show set 1");
    showSet2Button = &canvas.addTextButton ("showSet2Button", "showSet2Button");
    showSet2Button->setTooltip ("click here to show set 2");

    // The two labels come first, then the three fields, giving five calculator controls.
    timeCalculatorControls = { &canvas.addLabel ("Time calculator", "Time calculator:"),
                               &canvas.addLabel ("Total Seconds", "Total Seconds") };
    totalSecondsField = &canvas.addEditor ("total seconds", "000.000", this);
    minutesField = &canvas.addEditor ("minutes", "0", this);
    secondsField = &canvas.addEditor ("seconds", "0.000", this);
    for (auto* field : { totalSecondsField, minutesField, secondsField })
        timeCalculatorControls.push_back (field);

    for (auto* column : songDataColumns)
    {
        // Label, then editor, for each column, so administratorEditor alternates them: 18 controls
        // come before the buttons.
        administratorEditor.push_back (&canvas.addLabel (column, column));
        songDataEditors.push_back (&canvas.addEditor (juce::String (column) + " field", {}, this));
        administratorEditor.push_back (songDataEditors.back());
    }
    const std::pair<const char*, const char*> editorButtons[] {
        { "upload songlist", "click here to upload song list to S3" },
        { "add to songlist", "click here to add to song list" },
        { "add Row", "click here to add a row" },
        { "del Row", "click here to delete a row" },
        { "save to File", "click here to save data to file" } };
    for (auto [name, tip] : editorButtons)
    {
        auto& button = canvas.addTextButton (name, name);
        button.setTooltip (tip);
        administratorEditor.push_back (&button);
    }
    // Looked up by the names just used; dynamic_cast gives null if a found component is not a
    // TextButton.
    addRowButton = dynamic_cast<juce::TextButton*> (canvas.find ("add Row"));
    delRowButton = dynamic_cast<juce::TextButton*> (canvas.find ("del Row"));
    saveToFileButton = dynamic_cast<juce::TextButton*> (canvas.find ("save to File"));
    uploadSongListButton = dynamic_cast<juce::TextButton*> (canvas.find ("upload songlist"));
}

void SongListEditor::registerAndPlace()
{
    for (auto* c : { (juce::Component*) showSet1Button, (juce::Component*) showSet2Button })
        canvas.views.add (*c, Group::never);
    for (auto* c : timeCalculatorControls)
        canvas.views.add (*c, Group::never);
    for (auto* c : administratorEditor)
        canvas.views.add (*c, Group::never);

    // One row at y 200, 110 apart: x = 150, 260, 370, 480 and 590.
    for (size_t i = 0; i < timeCalculatorControls.size(); ++i)
        canvas.layout.placeFixed (*timeCalculatorControls[i], { 150 + (int) i * 110, 200, 100, 24 });
    // Six per row, 150 apart, with rows 34 apart. The 23 controls fill rows at y 260 to 362; for
    // example, index 19 lands at x 300, y 362.
    for (size_t i = 0; i < administratorEditor.size(); ++i)
        canvas.layout.placeFixed (*administratorEditor[i],
                                  { 150 + (int) (i % 6) * 150, 260 + (int) (i / 6) * 34, 140, 24 });
}

void SongListEditor::showTimeCalculator (juce::Component& window)
{
    // Hides every child of the given window, the calculator's own controls included, then shows
    // the five calculator controls.
    for (auto* child : window.getChildren())
        child->setVisible (false);
    for (auto* c : timeCalculatorControls)
        c->setVisible (true);
}

SongDataFields SongListEditor::songDataFields() const
{
    // Indices follow songDataColumns, and each call reads the editors' current text.
    auto text = [this] (size_t i) { return songDataEditors[i]->getText(); };
    SongDataFields fields;
    fields.songId = text (0);
    fields.title = text (1);
    fields.key = text (2);
    fields.length = text (3);
    fields.artist = text (4);
    fields.album = text (5);
    fields.genre = text (6);
    fields.decade = text (7);
    fields.dateAdded = text (8);
    return fields;
}

void SongListEditor::showSongData (const SongRecord& song)
{
    // Same order as songDataColumns. Passing false to setText sends no change message to
    // listeners.
    const juce::String values[] { song.songId, song.songName, song.key, song.length, song.songArtist,
                                  song.album, song.songGenre, song.songDecade, song.dateAdded };
    for (size_t i = 0; i < songDataEditors.size(); ++i)
        songDataEditors[i]->setText (values[i], false);
}

// Recomputing only on return and on focus loss means that typing alone does not rewrite the other
// time fields.
void SongListEditor::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    updateTimeCalculator (editor);
}

void SongListEditor::textEditorFocusLost (juce::TextEditor& editor)
{
    updateTimeCalculator (editor);
}

void SongListEditor::updateTimeCalculator (juce::TextEditor& changed)
{
    // A new total is split into minutes and seconds, and an edit to either part rebuilds the
    // total. Any other editor, such as a song data field, changes nothing.
    if (&changed == totalSecondsField)
    {
        const auto parts = TimeCalculator::fromTotal (totalSecondsField->getText());
        minutesField->setText (parts.minutes, false);
        secondsField->setText (parts.seconds, false);
    }
    else if (&changed == minutesField || &changed == secondsField)
    {
        totalSecondsField->setText (TimeCalculator::toTotal (minutesField->getText(), secondsField->getText()), false);
    }
}
