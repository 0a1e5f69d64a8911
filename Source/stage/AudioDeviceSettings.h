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

    /** The program's start, once the output has opened the default device or, where there is
        none, its clock (outputOnClock): the stored choice comes back, through restore() where a
        device runs, else through openOutput (a rig whose only device is a JACK server). A stored
        device that does not open is said once in the log; a JACK server is then polled for, and
        opened as soon as it answers, as after its loss. */
    void restoreAtStart (bool outputOnClock, const std::function<void (const juce::XmlElement& choice)>& openOutput,
                         int numOutputChannels = 2);

    /** The stored choice as the device manager takes it; nullptr when nothing (or no device)
        is stored. */
    std::unique_ptr<juce::XmlElement> storedChoice() const;

    /** The stored choice is a JACK device. */
    bool storedChoiceIsJack() const;

    /** JACK was chosen, or is the device type in use: its server is polled for while no device runs. */
    bool wantsJack() const;

    /** "Connect to the system outputs" (on until set): a JACK client's outputs are wired to
        the system's playback ports as it opens. Off for rigs wired by hand. */
    bool getConnectToSystemOutputs() const;
    void setConnectToSystemOutputs (bool connect);
    std::function<void (bool connect)> onConnectToSystemOutputsChanged;

    /** Underruns of the audio path plus the device's xruns (the settings window shows it). */
    std::function<int()> countDropouts;

    /** Writes the device manager's current state (the settings window calls it on every change). */
    void store();

    /** No device runs any more (none chosen, or it failed): the player must go on with its clock. */
    std::function<void()> onNoDevice;
    /** A device opened again after onNoDevice (the user chose one): the output must render
        to it again, through reopenChoice(). Change notices come after the fact and are
        coalesced, so reopening never feeds back into another onNoDevice or onDeviceBack. */
    std::function<void()> onDeviceBack;

    /** While no device runs and JACK is wanted (wantsJack()), its server answered again: the
        output must reopen the stored choice (or the default device). Polled once a second. */
    std::function<void()> onStoredDeviceAvailable;

    /** Runs openOutput with the device the user has chosen (the output opening it and
        attaching to it, or falling back to the clock). */
    void reopenChoice (const std::function<void (const juce::XmlElement* choice)>& openOutput);

    /** The output opened a device of its own accord: takes the state as it is now, so that
        the change is not announced as a device coming back. */
    void takeCurrentState() { withoutDevice = ! deviceRuns(); }

    /** The level of an output pair other than Main (2 is Monitor), 0 .. 1 (1 until set). */
    double getPairLevel (int pair) const;
    void setPairLevel (int pair, double level);
    std::function<void (int pair, double level)> onPairLevelChanged;

    juce::AudioDeviceManager& getDeviceManager() { return manager; }

    static constexpr const char* deviceStateKey = "audioDeviceState";
    static constexpr const char* monitorLevelKey = "monitorLevel";   // pair 2; others "outputLevel_N"
    static juce::String pairLevelKey (int pair);
    static constexpr const char* connectOutputsKey = "connectToSystemOutputs";

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { checkDevice(); }
    void timerCallback() override;
    void checkDevice();
    void pollForStoredDevice();
    bool deviceRuns() const;
    juce::String currentDeviceName() const;

    static constexpr int checkIntervalMs = 250, serverPollIntervalMs = 1000;

    juce::AudioDeviceManager& manager;
    juce::PropertiesFile* settings;
    bool withoutDevice;
    juce::uint32 lastServerPoll = 0;
};
