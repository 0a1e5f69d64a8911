#pragma once
#include <juce_gui_basics/juce_gui_basics.h>
#include "StemMixer.h"
#include "ui/MySliderLookAndFeel.h"

/** The master volume slider, its minus and plus buttons and the master mute toggle.
    The main component places them on its canvas; their behaviour is the mixer's. */
class MasterMixControls : public juce::Button::Listener,
                          public juce::Slider::Listener,
                          private StemMixer::Listener
{
public:
    explicit MasterMixControls (StemMixer& mixer);
    ~MasterMixControls() override;

    std::unique_ptr<juce::DrawableButton> masterMuteButton, mastervolumeMinusButton, mastervolumePlusButton;
    juce::Slider volumeSlider;

    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;

    static constexpr double step = 0.1;

private:
    void masterMuteShown (bool on) override;
    void masterVolumeShown (double value) override;

    StemMixer& mixer;
    MySliderLookAndFeel sliderLook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MasterMixControls)
};
