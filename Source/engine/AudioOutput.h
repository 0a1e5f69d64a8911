#pragma once
#include <juce_audio_devices/juce_audio_devices.h>
#include <atomic>

class MoviePlayer;

/** Sends the player's render path to the default audio device, or, where no device
    runs, drives the same path from a real-time clock so that everything else
    behaves as with a sound card. */
class AudioOutput : private juce::AudioIODeviceCallback
{
public:
    AudioOutput();
    ~AudioOutput() override;

    /** Opens the default output device; if no callback arrives within waitMs,
        falls back to the clock. Call from the message thread. */
    void open (double sampleRate, int waitMs = 600);

    /** Starts the clock without trying a device (machines known to have none, tests). */
    void openWithClock (double sampleRate);

    void close();

    /** The player to render, or nullptr for silence. Safe while audio runs: on return
        the previous player is no longer in use and may be deleted. */
    void setPlayer (MoviePlayer* player) noexcept;

    bool isUsingClock() const noexcept { return clock != nullptr; }
    juce::AudioDeviceManager& getDeviceManager() { return deviceManager; }

    /** Called with every rendered block (tests and meters); must be real-time safe. */
    std::function<void (const float* left, const float* right, int numSamples)> onBlockRendered;

private:
    void audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs,
                                           int numSamples, const juce::AudioIODeviceCallbackContext&) override;
    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

    void renderInto (float* left, float* right, int numSamples) noexcept;

    class Clock;
    juce::AudioDeviceManager deviceManager;
    std::unique_ptr<Clock> clock;
    std::atomic<MoviePlayer*> currentPlayer { nullptr };
    std::atomic<int> callbacks { 0 };
    std::atomic<bool> rendering { false };
    juce::AudioBuffer<float> scratch;
};
