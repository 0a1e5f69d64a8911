#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** An image button with its text painted over the face, centred: the tuner's
    string buttons, whose text is the string's name. */
class drawTextBtn : public juce::DrawableButton
{
public:
    /** The button name is also the text shown. */
    drawTextBtn (const juce::String& buttonName, const juce::String& faceName);

    void paintOverChildren (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (drawTextBtn)
};
