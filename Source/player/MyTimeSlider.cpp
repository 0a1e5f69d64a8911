/*
 * Sets the time bar up as a horizontal 0–100 slider with 0.01 steps and no text box, and drops
 * presses while a section loops.
 */
#include "MyTimeSlider.h"
#include "PlayerState.h"

MyTimeSlider::MyTimeSlider()
    : juce::Slider ("timebar")
{
    setSliderStyle (juce::Slider::LinearHorizontal);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setRange (0.0, 100.0, 0.01);
    setValue (0.0, juce::dontSendNotification);
}

void MyTimeSlider::mouseDown (const juce::MouseEvent& e)
{
    // With gLoopMode set, the press never reaches the slider, so the value and drag start stay
    // where they were.
    if (! playerState().gLoopMode)
        juce::Slider::mouseDown (e);
}

void MyTimeSlider::mouseDrag (const juce::MouseEvent& e)
{
    juce::Slider::mouseDrag (e);
}
