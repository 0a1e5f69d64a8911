#pragma once
#include "ControlCanvas.h"

/** The controls of the score and tutorial views: auto-scroll, the score and tutorial
    browsers' buttons, the address field with "Go" and "Save", and the score-marking tools. */
class ScoreViewControls
{
public:
    explicit ScoreViewControls (ControlCanvas& canvas);

    void registerAndPlace();

    /** The score-marking controls and the image chooser. */
    void showScoreMarkControls (bool shown);
    /** The scroll position field and its buttons, for levels above 2. */
    void showScorePositionControls (int userLevel);
    void fillScoreImageChooser (const juce::Array<std::pair<juce::String, int>>& items, bool shown);

    MenuTextButton* autoscrollButton = nullptr;
    MenuTextButton* customTutorialButton = nullptr;
    MenuTextButton* tutorialLinksButton = nullptr;
    juce::TextEditor* scoreUrlField = nullptr;

private:
    ControlCanvas& canvas;
    juce::ComboBox* imageChooser = nullptr;
};
