#pragma once
#include <juce_audio_devices/juce_audio_devices.h>
#include <jack/jack.h>
#include <array>
#include <atomic>

/** The player as a client of the JACK server: one port per output, named "out 1" ... "out N"
    after the outputs of the client it plays into (the system's playback ports, usually).

    Written for a server that can go away at any moment: its loss is only noted on JACK's
    thread; the client is closed later on the message thread, and nothing asks the dead
    server anything in between (libjack aborts the process on some of those questions). */
class JackAudioDevice : public juce::AudioIODevice, private juce::AsyncUpdater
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
    int getDefaultBufferSize() override { return bufferSize; }

    juce::String open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                       double sampleRate, int bufferSizeSamples) override;
    void close() override;
    bool isOpen() override { return opened && ! serverGone.load(); }
    void start (juce::AudioIODeviceCallback* callback) override;
    void stop() override;
    bool isPlaying() override { return isOpen() && callback != nullptr; }
    juce::String getLastError() override { return lastError; }

    int getCurrentBufferSizeSamples() override { return bufferSize; }
    double getCurrentSampleRate() override { return sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return bufferSize; }
    int getInputLatencyInSamples() override { return 0; }
    int getXRunCount() const noexcept override { return xruns.load(); }

    /** Wires out N to the target's Nth input port, or takes every wire off our ports. */
    void setWiredToTarget (bool wired);

    /** True once the server has gone away (the device then stays closed). */
    bool hasLostServer() const noexcept { return serverGone.load(); }

private:
    static int processCallback (jack_nframes_t frames, void* device);
    static int bufferSizeCallback (jack_nframes_t frames, void* device);
    static int xrunCallback (void* device);
    static void serverGoneCallback (jack_status_t, const char*, void* device);
    void handleAsyncUpdate() override { releaseClient(); }

    void process (int frames) noexcept;
    void registerPorts (const juce::BigInteger& outputChannels);
    void unregisterPorts();
    juce::StringArray targetPorts() const;
    void releaseClient();

    const juce::String target;
    const bool wireWhenOpened;
    jack_client_t* client = nullptr;
    juce::String lastError;
    int numOutputs = 0;
    std::atomic<int> bufferSize { 0 };   // the server may change it while we run
    double sampleRate = 0;
    bool opened = false;
    juce::BigInteger activeOutputs;

    std::array<jack_port_t*, maxOutputs> ports {};
    std::array<int, maxOutputs> portOutput {};   // the output (from 0) each port is
    std::array<float*, maxOutputs> buffers {};
    int numPorts = 0;

    juce::SpinLock callbackLock;   // held by start and stop; the process callback only tries it
    juce::AudioIODeviceCallback* callback = nullptr;
    std::atomic<bool> serverGone { false };
    std::atomic<int> xruns { 0 };
};
