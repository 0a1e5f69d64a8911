#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

class SongListModel;

/** The action cell of a song table row: an image button and, in the library, a label
    ("Download", "Add to set list", "View", "Downloading..."). */
class SongStatusColumnComponent : public juce::Component
{
public:
    explicit SongStatusColumnComponent (SongListModel& model);

    /** Shows the row's state; rebuilds the button face only when the state changed. */
    void update (int row, bool rowIsSelected);

    /** The face and label a row shows in a list type. */
    struct Look
    {
        juce::String face;
        juce::String label;
    };
    static Look lookFor (int listType, int status, bool inSetList, bool rowIsSelected);

    int getRow() const { return row; }
    juce::DrawableButton& getButton() { return button; }
    const juce::Label& getLabel() const { return label; }

    void resized() override;

private:
    void pressed();

    SongListModel& model;
    juce::DrawableButton button { "songStatusButton", juce::DrawableButton::ImageFitted };
    juce::Label label;
    juce::String shownFace;
    int row = -1;
};
