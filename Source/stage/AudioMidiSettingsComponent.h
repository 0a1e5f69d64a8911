#pragma once
#include "AudioDeviceSettings.h"
#include "OutputLevelsComponent.h"
#include "control/MidiBindingsComponent.h"
#include "online/SongServiceJoinComponent.h"
#include "remote/RemoteSettingsComponent.h"
#include <juce_audio_utils/juce_audio_utils.h>

/** The "Audio and MIDI Settings" window's content: the device selector (device type,
    output device, sample rate, buffer size, output channels, MIDI inputs), "Connect to
    the system outputs", the levels of the output pairs, the dropouts since start, when
    pedals are given the table of pedal bindings, and when the remote is given its "Remote"
    section, and the song service the player joined. Every change is stored at once. Message thread only. */
class AudioMidiSettingsComponent : public juce::Component, private juce::ChangeListener, private juce::Timer
{
public:
    /** pedals and remote may be nullptr (no bindings table, no "Remote" section).
        maxOutputChannels: what the output opens at most. */
    AudioMidiSettingsComponent (AudioDeviceSettings& settings, MidiFootControl* pedals, int maxOutputChannels = 32,
                                StageRemote* remote = nullptr);
    ~AudioMidiSettingsComponent() override;

    /** Opens the window (one at a time; a second call brings the open one to the front). */
    static void show (AudioDeviceSettings& settings, MidiFootControl* pedals, int maxOutputChannels = 32,
                      StageRemote* remote = nullptr);

    static constexpr const char* windowTitle = "Audio and MIDI Settings";

    OutputLevelsComponent& getOutputLevels() { return outputLevels; }
    juce::ToggleButton& getConnectButton() { return connectButton; }
    juce::Label& getDropoutsLabel() { return dropoutsLabel; }

    /** "N dropouts since start" ("1 dropout since start"). */
    static juce::String dropoutsText (int dropouts);
    juce::AudioDeviceSelectorComponent& getSelector() { return selector; }
    RemoteSettingsComponent* getRemoteSection() { return remoteSection.get(); }
    SongServiceJoinComponent& getSongServiceJoin() { return songService; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override { showDropouts(); }
    void showDropouts();

    AudioDeviceSettings& settings;
    OutputLevelsComponent outputLevels;
    juce::AudioDeviceSelectorComponent selector;
    void showDevicePairs();

    juce::ToggleButton connectButton { "Connect to the system outputs" };
    juce::Label dropoutsLabel { "dropouts", {} };
    juce::Label pedalsLabel { {}, "Foot control" };
    std::unique_ptr<MidiBindingsComponent> bindings;
    std::unique_ptr<RemoteSettingsComponent> remoteSection;
    SongServiceJoinComponent songService;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioMidiSettingsComponent)
};
