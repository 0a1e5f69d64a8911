#pragma once
#include "ControlCanvas.h"
#include "PlayerHost.h"
#include "song/SongRecord.h"

/** The administrator's song list editor: the song data fields, the row and file buttons
    of the section grid, and the time calculator with its set buttons. Placed at fixed
    pixel positions; no view shows it by itself. */
class SongListEditor : private juce::TextEditor::Listener
{
public:
    explicit SongListEditor (ControlCanvas& canvas);

    void registerAndPlace();

    /** Hides every other control of the window and shows the time calculator. */
    void showTimeCalculator (juce::Component& window);

    /** The song data fields as typed. */
    SongDataFields songDataFields() const;
    void showSongData (const SongRecord& song);

    juce::TextButton* showSet1Button = nullptr;
    juce::TextButton* showSet2Button = nullptr;
    juce::TextButton* addRowButton = nullptr;
    juce::TextButton* delRowButton = nullptr;
    juce::TextButton* saveToFileButton = nullptr;
    juce::TextButton* uploadSongListButton = nullptr;

private:
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;
    void updateTimeCalculator (juce::TextEditor& changed);

    ControlCanvas& canvas;
    juce::TextEditor* totalSecondsField = nullptr;
    juce::TextEditor* minutesField = nullptr;
    juce::TextEditor* secondsField = nullptr;
    std::vector<juce::Component*> timeCalculatorControls;
    std::vector<juce::TextEditor*> songDataEditors;
    std::vector<juce::Component*> administratorEditor;
};
