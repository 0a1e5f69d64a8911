#pragma once
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

/** The audio and MIDI device choice kept in the settings: output device, sample rate,
    buffer size, output channels and enabled MIDI inputs (the device manager's state),
    and the levels of the output pairs other than Main.

    Only what the user chose in the settings window is stored (store()); a start on
    the default device because the chosen one is missing does not overwrite the
    choice, so the interface is used again once it is back. Message thread only. */
class AudioDeviceSettings : private juce::ChangeListener, private juce::Timer
{
public:
    enum class Outcome
    {
        nothingStored,   ///< no choice stored: the device already open stays
        restored,        ///< the stored device runs
        defaultDevice,   ///< the stored device has gone: the default device runs
        noDevice         ///< no device opens at all
    };

    AudioDeviceSettings (juce::AudioDeviceManager& manager, juce::PropertiesFile* settings);
    ~AudioDeviceSettings() override;

    /** Reopens the stored choice, after the output opened the default device. A stored device
        that has gone gives the default device and a log line, never a dialog. */
    Outcome restore (int numOutputChannels = 2);

    /** Writes the device manager's current state (the settings window calls it on every change). */
    void store();

    /** No device runs any more (none chosen, or it failed): the player must go on with its clock. */
    std::function<void()> onNoDevice;
    /** A device opened again after onNoDevice (the user chose one): the output must render
        to it again, through reopenChoice(). Change notices come after the fact and are
        coalesced, so reopening never feeds back into another onNoDevice or onDeviceBack. */
    std::function<void()> onDeviceBack;

    /** Runs openOutput (the output opening the default device and attaching to it), then
        brings back the device the user has chosen. */
    void reopenChoice (const std::function<void()>& openOutput, int numOutputChannels = 2);

    /** The level of an output pair other than Main (2 is Monitor), 0 .. 1 (1 until set). */
    double getPairLevel (int pair) const;
    void setPairLevel (int pair, double level);
    std::function<void (int pair, double level)> onPairLevelChanged;

    juce::AudioDeviceManager& getDeviceManager() { return manager; }

    static constexpr const char* deviceStateKey = "audioDeviceState";
    static constexpr const char* monitorLevelKey = "monitorLevel";   // pair 2; others "outputLevel_N"
    static juce::String pairLevelKey (int pair);

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { checkDevice(); }
    void timerCallback() override { checkDevice(); }
    void checkDevice();
    bool deviceRuns() const;
    juce::String currentDeviceName() const;

    static constexpr int checkIntervalMs = 250;

    juce::AudioDeviceManager& manager;
    juce::PropertiesFile* settings;
    bool withoutDevice;
};
