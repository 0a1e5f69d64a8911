#pragma once
#include <juce_audio_devices/juce_audio_devices.h>

/** JACK as a kind of audio device: each client that takes audio in (the system's playback,
    first) is a device the player can play into; see JackAudioDevice. */
class JackDeviceType : public juce::AudioIODeviceType
{
public:
    JackDeviceType() : juce::AudioIODeviceType ("JACK") {}

    void scanForDevices() override;
    juce::StringArray getDeviceNames (bool wantInputNames) const override;
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override { return false; }
    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String& inputName) override;

    /** Whether devices opened from now on wire their outputs to their client's inputs (on until set). */
    void setWireOutputsWhenOpened (bool wire) { wireOutputs = wire; }

private:
    // Filled by a scan; a server started after the last scan is looked for when JACK is picked
    // (the device manager asks for the default device before anything scans again).
    mutable juce::StringArray targets;
    bool wireOutputs = true;
};
