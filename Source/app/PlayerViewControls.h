#pragma once
#include "ControlCanvas.h"
#include "ui/CustomArrowButton.h"

/** The controls of the Player, Band and Set List views: the view buttons and arrows, the
    set list's buttons and section fields, the stem strips' reset and save buttons, the
    count-in offset; and where the set list, its total and the stem strips sit. */
class PlayerViewControls : private juce::TextEditor::Listener
{
public:
    explicit PlayerViewControls (ControlCanvas& canvas);

    /** Made after the left column and the transport, before the library and the strips exist. */
    void buildViewButtons();
    void buildSetListButtons();
    void buildSectionFields();
    void buildCountIn();

    /** Registers and places the controls with those the library and the mixer own. */
    void registerAndPlace (juce::Component& setListTable, juce::Component& totalTimeValue,
                           juce::Component& stemList, juce::Component& movieWindow);

    /** The count-in offset in seconds as typed ("countin offset" field). */
    double getCountInOffset() const;

    MenuTextButton* bandButton = nullptr;
    MenuTextButton* setlistButton = nullptr;
    CustomArrowButton* leftArrow = nullptr;
    CustomArrowButton* rightArrow = nullptr;
    juce::DrawableButton* clearPlaylistButton = nullptr;
    juce::DrawableButton* addSongsButton = nullptr;
    juce::DrawableButton* resetSongButton = nullptr;
    juce::DrawableButton* saveSongButton = nullptr;
    MenuTextButton* exportButton = nullptr;   ///< "Export Practice Mix..."

private:
    void textEditorTextChanged (juce::TextEditor&) override;

    ControlCanvas& canvas;
    juce::Label* totalTimeLabel = nullptr;
    juce::TextEditor* fromSectionField = nullptr;
    juce::TextEditor* toSectionField = nullptr;
    juce::TextEditor* loopSectionField = nullptr;
    juce::TextEditor* transitionTimeField = nullptr;
    juce::Label* countInLabel = nullptr;
    juce::TextEditor* countInField = nullptr;
};
