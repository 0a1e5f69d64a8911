#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** Draws the time bar: one box per section in its state colour (playing, looped,
    jump target) with its name, and the position marker. While painting it records
    which section holds the play position in gCurSectionIndex. */
class MyTimeSliderLookAndFeel : public juce::LookAndFeel_V2
{
public:
    MyTimeSliderLookAndFeel() = default;

    /** Copies the sections (count >= 0); a negative count only marks the bar as empty. */
    void setMetaData (const juce::Array<float>& startTimes, const juce::Array<float>& stopTimes,
                      const juce::StringArray& chapNames, int count);

    /** The play position in seconds used to find the current section. */
    void setPos (double seconds);

    /** The skin colour number a section box is filled with for the current state;
        records gCurSectionIndex when the section holds the play position. */
    int sectionColourNumber (int section) const;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height,
                                     float sliderPos, float minSliderPos, float maxSliderPos,
                                     juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height,
                                float sliderPos, float minSliderPos, float maxSliderPos,
                                juce::Slider::SliderStyle, juce::Slider&) override;

    juce::Array<float> startTimeSl;
    juce::Array<float> stopTimeSl;
    juce::StringArray chapNamesSl;
    int maxIndexSl = -1;
    float curPos = 0.0f;
    float songLen = 0.0f;   ///< set by the song loader; 0 or less draws against 200 s

private:
    void drawEmptyBar (juce::Graphics&, int x, int y, int width) const;
    void drawSectionBox (juce::Graphics&, int section, int x, int y, int width, int height) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyTimeSliderLookAndFeel)
};
