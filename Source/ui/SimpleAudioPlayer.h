#pragma once
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_formats/juce_audio_formats.h>

/** Plays one short in-memory recording at a time (the tuner's reference tones)
    through a device manager that someone else owns and opens. Without an open
    device nothing is heard, but nothing fails either. */
class SimpleAudioPlayer
{
public:
    /** Registers with the device manager; the manager must outlive the player. */
    explicit SimpleAudioPlayer (juce::AudioDeviceManager&);
    ~SimpleAudioPlayer();

    /** Stops what plays, then plays the in-memory audio file (WAV) from its start.
        Returns false, playing nothing, when the data does not decode. */
    bool playFromMemory (const void* data, size_t size);

    /** Stops the tone at once, without waiting for the audio thread. */
    void stop();

    bool isPlaying() const;

    /** Length of the last recording started, in seconds; 0 when none decoded. */
    double getLengthInSeconds() const;

private:
    juce::AudioDeviceManager& deviceManager;
    juce::AudioFormatManager formats;
    juce::AudioTransportSource transport;
    juce::AudioSourcePlayer output;
    std::unique_ptr<juce::AudioFormatReaderSource> recording;
    double recordingSeconds = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleAudioPlayer)
};
