#pragma once
#include "AudioDeviceSettings.h"
#include "control/MidiBindingsComponent.h"
#include <juce_audio_utils/juce_audio_utils.h>

/** The "Audio and MIDI Settings" window's content: the device selector (output device,
    sample rate, buffer size, output channels, MIDI inputs), the "Monitor level" slider
    and, when pedals are given, the table of pedal bindings. Every change of the device
    is stored at once. Message thread only. */
class AudioMidiSettingsComponent : public juce::Component, private juce::ChangeListener
{
public:
    /** pedals may be nullptr (no bindings table). maxOutputChannels: 4 with a Monitor pair. */
    AudioMidiSettingsComponent (AudioDeviceSettings& settings, MidiFootControl* pedals, int maxOutputChannels = 4);
    ~AudioMidiSettingsComponent() override;

    /** Opens the window (one at a time; a second call brings the open one to the front). */
    static void show (AudioDeviceSettings& settings, MidiFootControl* pedals, int maxOutputChannels = 4);

    static constexpr const char* windowTitle = "Audio and MIDI Settings";

    juce::Slider& getMonitorSlider() { return monitorSlider; }
    juce::AudioDeviceSelectorComponent& getSelector() { return selector; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    AudioDeviceSettings& settings;
    juce::AudioDeviceSelectorComponent selector;
    juce::Label monitorLabel { {}, "Monitor level" };
    juce::Slider monitorSlider { juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight };
    juce::Label pedalsLabel { {}, "Foot control" };
    std::unique_ptr<MidiBindingsComponent> bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioMidiSettingsComponent)
};
