#pragma once
#include "DeviceRateConverter.h"
#include "RenderAhead.h"
#include "StageDeviceManager.h"
#include <array>
#include <atomic>

class MoviePlayer;

/** Sends the player's render path to the default audio device, or, where no device
    runs, drives the same path from a real-time clock so that everything else
    behaves as with a sound card. Each song is heard at its own rate, whatever the device's. */
class AudioOutput : private juce::AudioIODeviceCallback, private DeviceRateConverter::Source
{
public:
    /** Outputs opened on a device that has them: sixteen pairs. */
    static constexpr int maxOutputs = 32;

    AudioOutput();
    ~AudioOutput() override;

    /** Opens the device the choice describes (the device manager's state; nullptr: the
        default device, asked for preferredRate) with as many of its outputs as it has, up to
        maxOutputs, or the default device where the chosen one is missing. If none runs, falls
        back to the clock at preferredRate: a JACK device runs once its client is active on the
        server; any other one must deliver a callback within waitMs. Call from the message thread. */
    void open (double preferredRate, int waitMs = 600, const juce::XmlElement* choice = nullptr);

    /** Starts the clock, at clockRate, without trying a device (machines known to have none, tests). */
    void openWithClock (double clockRate);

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
        that a count survives song changes, and blocks that were not rendered ahead in time: the
        audio ran dry. Call from the thread that sets the players. */
    int getUnderruns() const noexcept;

    /** Of getUnderruns(), the blocks that were not rendered ahead in time. */
    int getRenderAheadUnderruns() const noexcept { return ahead.getUnderruns(); }

    /** Device blocks this output took longer to fill than they last: the device's deadline
        missed while the player was in its cycle. Kept apart from the underruns, as the device's
        xruns are: a machine that takes the processor away from the cycle gives them too. */
    int getLateBlocks() const noexcept { return lateBlocks.load(); }

    /** Overruns and underruns the device reported (the JACK server's xruns), summed over
        every device this output has run on. Message thread. */
    int getDeviceXruns() const noexcept;

    /** What was heard missing since the start: the underruns, the late blocks, and the device's
        xruns other than those the late blocks caused (the server reports those as xruns as well). */
    int getDropouts() const noexcept;

    /** True while a device's blocks are rendered ahead of it (blocks shorter than shortBlock);
        decided again whenever the device restarts, a change of its block size included. */
    bool isRenderingAhead() const noexcept { return ahead.isRunning(); }

    /** True while the device that runs is a JACK client. */
    bool isOnJack();

    /** Whether a JACK client's outputs are wired to the system's playback ports (on until
        set); applies at once to a JACK device that runs, and to every one opened later. */
    void setConnectToSystemOutputs (bool connect);

    bool isUsingClock() const noexcept { return clock != nullptr; }
    juce::AudioDeviceManager& getDeviceManager() { return deviceManager; }

    /** Sets up for a device running at deviceRate; each song is resampled to it where its own
        rate is another. Call while nothing renders. */
    void prepareForDevice (double deviceRate);

    /** The device callback's work: numSamples at the device rate into its outputs, pair p
        of the player on outputs 2p-1 and 2p; pairs the device lacks are heard on Main. */
    void renderDeviceBlock (float* const* outputs, int numOutputs, int numSamples) noexcept;

    /** Device blocks shorter than this get theirs rendered ahead. */
    static constexpr int shortBlock = 512;

    /** Called with every rendered block (tests and meters); must be real-time safe. */
    std::function<void (const float* left, const float* right, int numSamples)> onBlockRendered;

private:
    void audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs,
                                           int numSamples, const juce::AudioIODeviceCallbackContext&) override;
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;

    juce::String openDevice (const juce::XmlElement* choice);
    bool deviceStarted (int waitMs);
    void mapOutputs (juce::AudioIODevice& device);
    void renderMapped (float* const* outputs, int numOutputs, int numSamples) noexcept;
    void startCountingXruns (juce::AudioIODevice& device);
    void retireXruns();

    void releaseDeviceThatEnded();
    int pull (float* const* channels, int numChannels, int numSamples) noexcept override;
    double getSourceRate() const noexcept override { return sourceRate; }
    int switchAtEndOfMaterial (MoviePlayer* player, float* const* channels, int numChannels, int numSamples) noexcept;
    void waitUntilNotRendering() const noexcept;
    static int busChannelsFor (int numOutputs) noexcept { return juce::jlimit (2, maxOutputs, numOutputs & ~1); }
    static void copyToOutputs (const juce::AudioBuffer<float>& source, int busChannels, float* const* outputs,
                               int numOutputs, int outputStart, int numSamples) noexcept;

    class Clock;
    StageDeviceManager deviceManager;
    std::unique_ptr<Clock> clock;
    std::atomic<MoviePlayer*> currentPlayer { nullptr };
    std::atomic<MoviePlayer*> nextPlayer { nullptr };
    std::atomic<juce::int64> nextAtDuration { -1 };
    std::atomic<MoviePlayer*> replacedBySegue { nullptr };   // set by the render thread, taken by the message thread
    int retiredUnderruns = 0;   // of players no longer rendered; message thread only
    std::atomic<int> callbacks { 0 };
    std::atomic<bool> rendering { false };
    std::atomic<int> lateBlocks { 0 };
    juce::AudioBuffer<float> scratch;

    // Where the device's callback channels go: a device passes only the outputs in use
    // (on JACK, the ports wired to something), packed; outputMap gives each its output.
    std::array<int, maxOutputs> outputMap {};
    int mappedOutputs = 0, deviceOutputs = 0;

    std::atomic<juce::AudioIODevice*> xrunDevice { nullptr };   // the device whose count runs
    std::atomic<int> xrunBaseline { 0 }, retiredXruns { 0 };

    double preferredRate = 44100.0;   // asked of a device that offers a choice
    // Render thread only once the device runs.
    DeviceRateConverter converter { maxOutputs, 32768 };
    double sourceRate = 44100.0;      // the rate of the song being rendered

    // Short blocks are rendered this far ahead.
    static constexpr int renderAheadLead = 2048;
    RenderAhead ahead { [this] (float* const* outputs, int numOutputs, int numSamples)
                        { renderDeviceBlock (outputs, numOutputs, numSamples); } };   // last: its thread stops first
};
