#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** The time bar "timebar": a press chooses the section under the mouse as the jump
    target (not while a section loops), a drag moves the choice. */
class MyTimeSlider : public juce::Slider
{
public:
    MyTimeSlider();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyTimeSlider)
};
