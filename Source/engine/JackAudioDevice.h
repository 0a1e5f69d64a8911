#pragma once
#include <juce_audio_devices/juce_audio_devices.h>
#include <jack/jack.h>
#include <array>
#include <atomic>
#include <memory>

/** The player as a client of the JACK server: one port per output, named "out 1" ... "out N"
    after the outputs of the client it plays into (the system's playback ports, usually).

    Written for a server that can go away at any moment. libjack's threads only set flags (it
    may cancel them anywhere, and takes the process down when one is cancelled inside our code);
    a timer on the message thread acts on them. The client of a server that has gone is asked
    nothing more, and is closed on a thread of its own: after the loss libjack's close can hang
    for good, and a client left behind is better than a program that no longer answers.

    A change of the server's block size restarts the callback, so that what depends on the block
    size (rendering ahead of short blocks) is decided again for the new one. */
class JackAudioDevice : public juce::AudioIODevice, private juce::Timer
{
public:
    static constexpr int maxOutputs = 32;

    /** Opens a client on the running server (JackNoStartServer) whose outputs follow the input
        ports of `target` (a client name). getLastError() says why when none could be opened. */
    JackAudioDevice (const juce::String& target, bool wireOutputsWhenOpened);
    ~JackAudioDevice() override;

    juce::StringArray getOutputChannelNames() override;
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override;
    juce::Array<int> getAvailableBufferSizes() override;
    int getDefaultBufferSize() override { return link->bufferSize.load(); }

    juce::String open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                       double sampleRate, int bufferSizeSamples) override;
    void close() override;
    bool isOpen() override { return opened && ! link->serverGone.load(); }
    void start (juce::AudioIODeviceCallback* callback) override;
    void stop() override;
    bool isPlaying() override { return isOpen() && link->callback != nullptr; }
    juce::String getLastError() override { return lastError; }

    int getCurrentBufferSizeSamples() override { return link->bufferSize.load(); }
    double getCurrentSampleRate() override { return sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return link->bufferSize.load(); }
    int getInputLatencyInSamples() override { return 0; }
    int getXRunCount() const noexcept override { return link->xruns.load(); }

    /** Wires out N to the target's Nth input port, or takes every wire off our ports. */
    void setWiredToTarget (bool wired);

    /** True once the server has gone away (the device then stays closed). */
    bool hasLostServer() const noexcept { return link->serverGone.load(); }

    /** How long the message thread waits for a client to close before leaving it behind. */
    static constexpr int closeWaitMs = 500;

private:
    /** What libjack's threads reach through the callbacks' argument. The closing of the client
        keeps it until the close returns (for good where it never does), so that nothing they
        touch goes with the device. */
    struct Link
    {
        std::array<jack_port_t*, maxOutputs> ports {};
        std::array<float*, maxOutputs> buffers {};
        int numPorts = 0;   // changed only while the client is inactive

        juce::SpinLock callbackLock;   // held by start and stop; the process callback only tries it
        juce::AudioIODeviceCallback* callback = nullptr;

        std::atomic<bool> serverGone { false };
        std::atomic<int> xruns { 0 };
        std::atomic<int> bufferSize { 0 };   // the server may change it while we run
    };

    static int processCallback (jack_nframes_t frames, void* link);
    static int bufferSizeCallback (jack_nframes_t frames, void* link);
    static int xrunCallback (void* link);
    static void serverGoneCallback (jack_status_t, const char*, void* link);
    static void process (Link& link, int frames) noexcept;

    void timerCallback() override;
    void restartCallback();
    void registerPorts (const juce::BigInteger& outputChannels);
    void unregisterPorts();
    juce::StringArray targetPorts() const;
    void releaseClient();

    const juce::String target;
    const bool wireWhenOpened;
    jack_client_t* client = nullptr;
    std::shared_ptr<Link> link = std::make_shared<Link>();
    juce::String lastError;
    int numOutputs = 0;
    double sampleRate = 0;
    bool opened = false;
    int startedBufferSize = 0;   // the block size the callback was last started with
    juce::BigInteger activeOutputs;
    std::array<int, maxOutputs> portOutput {};   // the output (from 0) each port is
};
