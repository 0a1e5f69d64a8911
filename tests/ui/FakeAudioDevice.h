/*
 * A stereo output device and a device type that creates it let a juce::AudioDeviceManager run in
 * tests with no hardware. The device type hands out FakeAudioDevice objects by name and keeps the
 * most recent one in lastCreated. The test reads that pointer and calls render, which pulls blocks
 * through whatever callback the manager installed with start. Nothing runs by itself: audio is
 * produced only inside render, on the calling thread. After stop clears the callback, render
 * returns an empty vector.
 */
#pragma once
#include <juce_audio_devices/juce_audio_devices.h>

/** A stereo output device that plays only when the test asks it to render a block,
    so audio going through a device manager can be checked without a sound card. */
class FakeAudioDevice : public juce::AudioIODevice
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    /* The type name given to the base is "Fake", the same name FakeAudioDeviceType registers
       under. */
    explicit FakeAudioDevice (const juce::String& deviceName = "Fake Out") : juce::AudioIODevice (deviceName, "Fake") {}

    juce::StringArray getOutputChannelNames() override { return { "Left", "Right" }; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return { sampleRate }; }
    /* Both sizes are offered, but render always calls back with blockSize frames whatever size
       open was given. */
    juce::Array<int> getAvailableBufferSizes() override { return { 256, blockSize }; }
    int getDefaultBufferSize() override { return blockSize; }

    /* Input channels and the requested sample rate are ignored. A buffer size of zero or less
       falls back to blockSize. The empty string returned means open never reports an error. */
    juce::String open (const juce::BigInteger&, const juce::BigInteger& outputs, double, int bufferSize) override
    {
        activeOutputs = outputs;
        currentBufferSize = bufferSize > 0 ? bufferSize : blockSize;
        opened = true;
        return {};
    }
    void close() override { opened = false; }
    bool isOpen() override { return opened; }

    /* Starting with a null callback stores nullptr, so isPlaying stays false and render produces
       nothing. */
    void start (juce::AudioIODeviceCallback* newCallback) override
    {
        callback = newCallback;
        if (callback != nullptr)
            callback->audioDeviceAboutToStart (this);
    }
    /* The callback is told it stopped before it is dropped. Calling stop with no callback only
       clears the pointer. */
    void stop() override
    {
        if (callback != nullptr)
            callback->audioDeviceStopped();
        callback = nullptr;
    }
    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }

    int getCurrentBufferSizeSamples() override { return currentBufferSize; }
    double getCurrentSampleRate() override { return sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    /** Runs the device's callback for the given number of blocks and returns the left channel. */
    std::vector<float> render (int numBlocks)
    {
        std::vector<float> left;
        juce::AudioBuffer<float> block (2, blockSize);
        /* The loop also checks the callback on each pass, so it ends early if the callback is
           cleared while blocks are being rendered. */
        for (int b = 0; b < numBlocks && callback != nullptr; ++b)
        {
            /* Each block is cleared first, so a callback that writes nothing yields silence rather
               than the previous block's samples. */
            block.clear();
            /* No input channels and a default context are passed. Both output channels are handed
               over, but only channel 0 is kept: render (4) returns 4 * 512 = 2048 samples. */
            callback->audioDeviceIOCallbackWithContext (nullptr, 0, block.getArrayOfWritePointers(), 2, blockSize, {});
            left.insert (left.end(), block.getReadPointer (0), block.getReadPointer (0) + blockSize);
        }
        return left;
    }

private:
    juce::AudioIODeviceCallback* callback = nullptr;
    juce::BigInteger activeOutputs;
    bool opened = false;
    int currentBufferSize = blockSize;
};

/** The device type that offers FakeAudioDevices ("Fake Out" unless named, the first the
    default) and keeps a pointer to the last one made for the test. */
class FakeAudioDeviceType : public juce::AudioIODeviceType
{
public:
    explicit FakeAudioDeviceType (juce::StringArray names = { "Fake Out" })
        : juce::AudioIODeviceType ("Fake"), deviceNames (std::move (names)) {}

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool wantInputNames) const override
    {
        return wantInputNames ? juce::StringArray() : deviceNames;
    }
    /* There are no input devices. For outputs, index 0 is the default, or -1 when the name list is
       empty. */
    int getDefaultDeviceIndex (bool forInput) const override { return forInput || deviceNames.isEmpty() ? -1 : 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override
    {
        /* Devices are matched by name, so two devices created with the same name report the same
           index. */
        return device != nullptr && ! asInput ? deviceNames.indexOf (device->getName()) : -1;
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }

    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String&) override
    {
        if (! deviceNames.contains (outputName))
            return nullptr;
        /* Names not in deviceNames give nullptr and leave lastCreated as it was. lastCreated is a
           non-owning copy, replaced on each successful call. */
        lastCreated = new FakeAudioDevice (outputName);
        return lastCreated;
    }

    FakeAudioDevice* lastCreated = nullptr;
    juce::StringArray deviceNames;
};
