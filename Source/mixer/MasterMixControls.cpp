/*
 * Connects the master mute toggle, the volume step buttons and the volume slider to the StemMixer
 * in both directions. User actions go to the mixer's setters. The mixer's listener callbacks
 * update the controls without notification, so a change shown here never loops back into the
 * mixer. The destructor unregisters from the mixer and detaches sliderLook, which as a later
 * member is destroyed before the slider.
 */
#include "MasterMixControls.h"
#include "ui/ButtonFaces.h"

MasterMixControls::MasterMixControls (StemMixer& m) : mixer (m)
{
    masterMuteButton = ButtonFaces::makeButton ("masterMuteButton", "master_mute");
    // The click itself flips the toggle, so buttonClicked reads the new state and passes it to
    // setMasterMute.
    masterMuteButton->setClickingTogglesState (true);
    mastervolumeMinusButton = ButtonFaces::makeButton ("mastervolumeMinusButton", "volume_down");
    mastervolumePlusButton = ButtonFaces::makeButton ("mastervolumePlusButton", "volume_up");
    for (auto* b : { masterMuteButton.get(), mastervolumeMinusButton.get(), mastervolumePlusButton.get() })
        b->addListener (this);

    volumeSlider.setName ("volumeSlider");
    volumeSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    volumeSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // Levels run from 0 to 1 in 0.01 steps, the grid the mix store's percent conversion relies on.
    volumeSlider.setRange (0.0, 1.0, 0.01);
    // Starts at the mixer's current volume without notifying, so building the controls writes
    // nothing back.
    volumeSlider.setValue (mixer.getMasterVolume(), juce::dontSendNotification);
    volumeSlider.setLookAndFeel (&sliderLook);
    volumeSlider.addListener (this);

    mixer.addListener (this);
}

MasterMixControls::~MasterMixControls()
{
    mixer.removeListener (this);
    volumeSlider.setLookAndFeel (nullptr);
}

void MasterMixControls::buttonClicked (juce::Button* button)
{
    // Minus and plus each move the volume by step (0.1) through the mixer.
    if (button == masterMuteButton.get())
        mixer.setMasterMute (masterMuteButton->getToggleState());
    else if (button == mastervolumeMinusButton.get())
        mixer.stepMasterVolume (-step);
    else if (button == mastervolumePlusButton.get())
        mixer.stepMasterVolume (step);
}

void MasterMixControls::sliderValueChanged (juce::Slider* slider)
{
    if (slider == &volumeSlider)
        mixer.setMasterVolume (volumeSlider.getValue());
}

void MasterMixControls::masterMuteShown (bool on)
{
    // No notification, so a mute state that came from the mixer does not trigger buttonClicked
    // again.
    masterMuteButton->setToggleState (on, juce::dontSendNotification);
}

void MasterMixControls::masterVolumeShown (double value)
{
    volumeSlider.setValue (value, juce::dontSendNotification);
}
