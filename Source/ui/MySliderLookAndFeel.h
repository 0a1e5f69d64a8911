#pragma once
#include "CustomLookAndFeel.h"

/** The master volume slider's look: an orange pill thumb that stands out from the strips' sliders. */
class MySliderLookAndFeel : public CustomLookAndFeel
{
public:
    MySliderLookAndFeel() = default;

    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height,
                                float sliderPos, float minSliderPos, float maxSliderPos,
                                juce::Slider::SliderStyle, juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MySliderLookAndFeel)
};
