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

    /** Arms the player of the next song: it takes over on the very sample where the current
        player's material ends, provided the current movie is then still atDuration long (a
        segment appended meanwhile, a loop say, disarms it). nullptr disarms; on return a
        disarmed player is no longer in use. Returns the player that was armed, nullptr when
        none was or it has already taken over. Message thread. */
    MoviePlayer* setNextPlayer (MoviePlayer* next, juce::int64 atDuration) noexcept;

    /** True once after an armed player took over; the player it replaced is no longer
        rendered and may be deleted. Message thread. */
    bool takeSegueDone() noexcept;

    /** Stops using a player that is about to go, whether it is the current or the armed one. */
    void releasePlayer (MoviePlayer* player) noexcept;

    /** Underruns of every player this output has rendered, the current one included, so
        that a count survives song changes. Call from the thread that sets the players. */
    int getUnderruns() const noexcept;

    bool isUsingClock() const noexcept { return clock != nullptr; }
    juce::AudioDeviceManager& getDeviceManager() { return deviceManager; }

    /** Sets up for a device running at deviceRate while the player renders at sourceRate;
        blocks are resampled when the two differ (a device that refuses the song's rate). */
    void prepareForDevice (double sourceRate, double deviceRate);

    /** The device callback's work: numSamples at the device rate into its outputs. With
        four outputs or more the main bus goes to 1/2 and the monitor bus to 3/4; with
        fewer the monitor bus is mixed into the main pair. */
    void renderDeviceBlock (float* const* outputs, int numOutputs, int numSamples) noexcept;

    /** Called with every rendered block (tests and meters); must be real-time safe. */
    std::function<void (const float* left, const float* right, int numSamples)> onBlockRendered;

private:
    void audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs,
                                           int numSamples, const juce::AudioIODeviceCallbackContext&) override;
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override {}

    void renderInto (float* const* channels, int numChannels, int numSamples) noexcept;
    void renderResampled (float* const* outputs, int numOutputs, int numSamples) noexcept;
    void switchAtEndOfMaterial (MoviePlayer* player, float* const* channels, int numChannels, int numSamples) noexcept;
    void waitUntilNotRendering() const noexcept;
    static int busChannelsFor (int numOutputs) noexcept { return numOutputs >= 4 ? 4 : 2; }
    static void copyToOutputs (const juce::AudioBuffer<float>& source, int busChannels, float* const* outputs,
                               int numOutputs, int outputStart, int numSamples) noexcept;

    class Clock;
    juce::AudioDeviceManager deviceManager;
    std::unique_ptr<Clock> clock;
    std::atomic<MoviePlayer*> currentPlayer { nullptr };
    std::atomic<MoviePlayer*> nextPlayer { nullptr };
    std::atomic<juce::int64> nextAtDuration { -1 };
    std::atomic<MoviePlayer*> replacedBySegue { nullptr };   // set by the render thread, taken by the message thread
    int retiredUnderruns = 0;   // of players no longer rendered; message thread only
    std::atomic<int> callbacks { 0 };
    std::atomic<bool> rendering { false };
    juce::AudioBuffer<float> scratch;

    // Device-rate conversion, render thread only once the device runs.
    double playerRate = 44100.0, speedRatio = 1.0;
    juce::AudioBuffer<float> pending { 4, 32768 };   // rendered at the player's rate, not yet resampled
    int pendingCount = 0;
    juce::LagrangeInterpolator interpolators[4];
};
