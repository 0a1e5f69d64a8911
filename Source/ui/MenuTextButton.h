#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** A left-column menu button: transparent face, text that grows with the button
    up to 24 pixels, and its own text colours for off and on. */
class MenuTextButton : public juce::TextButton
{
public:
    /** Starts with the menu colours: transparent face, on text 0xffff7171, off text white. */
    MenuTextButton (const juce::String& buttonName, const juce::String& buttonText);

    /** The font for the current height: the smaller of 24 and 0.6 x the height. */
    juce::Font getFont() const;

    /** The font height for a button of the given height. */
    static float fontHeightFor (int buttonHeight);

    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuTextButton)
};
