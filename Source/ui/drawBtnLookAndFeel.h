#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** The tuner's buttons: outlined pill faces for the instrument buttons, and string
    buttons drawn by their SVG faces alone, with a glow while their string sounds. */
class drawBtnLookAndFeel : public juce::LookAndFeel_V2
{
public:
    drawBtnLookAndFeel() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool isHighlighted, bool isDown) override;

    void drawDrawableButton (juce::Graphics&, juce::DrawableButton&, bool isHighlighted, bool isDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (drawBtnLookAndFeel)
};
