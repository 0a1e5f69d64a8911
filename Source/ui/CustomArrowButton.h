#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** The section-expand arrow: one of four faces of its direction's family,
    for normal, mouse over, pressed, and mouse over while pressed. */
class CustomArrowButton : public juce::DrawableButton
{
public:
    /** A direction above 0.1 picks the right-pointing family, anything else the left-pointing one. */
    CustomArrowButton (const juce::String& buttonName, float arrowDirection);

    bool pointsRight() const { return right; }

    /** The face drawn for a direction and mouse state ("arrow_right_over_down" ...). */
    static juce::String faceNameFor (float arrowDirection, bool isMouseOver, bool isButtonDown);

    void paintButton (juce::Graphics&, bool isMouseOver, bool isButtonDown) override;

private:
    const bool right;
    std::unique_ptr<juce::Drawable> normal, over, down, overDown;

    const juce::Drawable* faceFor (bool isMouseOver, bool isButtonDown) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomArrowButton)
};
