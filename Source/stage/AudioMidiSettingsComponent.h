#pragma once
#include "AudioDeviceSettings.h"
#include "control/MidiBindingsComponent.h"
#include "remote/RemoteSettingsComponent.h"
#include <juce_audio_utils/juce_audio_utils.h>

/** The "Audio and MIDI Settings" window's content: the device selector (output device,
    sample rate, buffer size, output channels, MIDI inputs), the "Monitor level" slider
    and, when pedals are given, the table of pedal bindings, and, when the remote is given, its
    "Remote" section. Every change is stored at once. Message thread only. */
class AudioMidiSettingsComponent : public juce::Component, private juce::ChangeListener
{
public:
    /** pedals and remote may be nullptr (no bindings table, no "Remote" section).
        maxOutputChannels: 4 with a Monitor pair. */
    AudioMidiSettingsComponent (AudioDeviceSettings& settings, MidiFootControl* pedals, int maxOutputChannels = 4,
                                StageRemote* remote = nullptr);
    ~AudioMidiSettingsComponent() override;

    /** Opens the window (one at a time; a second call brings the open one to the front). */
    static void show (AudioDeviceSettings& settings, MidiFootControl* pedals, int maxOutputChannels = 4,
                      StageRemote* remote = nullptr);

    static constexpr const char* windowTitle = "Audio and MIDI Settings";

    juce::Slider& getMonitorSlider() { return monitorSlider; }
    juce::AudioDeviceSelectorComponent& getSelector() { return selector; }
    RemoteSettingsComponent* getRemoteSection() { return remoteSection.get(); }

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
    std::unique_ptr<RemoteSettingsComponent> remoteSection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioMidiSettingsComponent)
};
