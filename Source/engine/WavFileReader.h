#pragma once
#include "AudioSampleSource.h"

/** Reads RIFF/WAVE files: integer PCM of 8, 16, 24 or 32 bits and IEEE float of
    32 or 64 bits, plain or extensible format headers, any channel count up to 8.
    Opening checks the whole layout, so a truncated or empty file is refused
    up front instead of turning into silence half-way through a song. */
class WavFileReader final : public AudioSampleSource
{
public:
    struct Format
    {
        int numChannels = 0;
        double sampleRate = 0;
        int bitsPerSample = 0;
        bool isFloat = false;
        juce::int64 numFrames = 0;
    };

    /** Opens and validates a WAV file; nullptr with a reason in `error` when it cannot be used. */
    static std::unique_ptr<WavFileReader> open (const juce::File& file, juce::String& error);

    /** The same checks on a WAV image in memory (used by the fuzz target). */
    static std::unique_ptr<WavFileReader> open (std::unique_ptr<juce::InputStream> stream,
                                                const juce::String& displayName, juce::String& error);

    const Format& getFormat() const { return format; }

    int getNumChannels() const override { return format.numChannels; }
    double getSampleRate() const override { return format.sampleRate; }
    juce::int64 getLengthInSamples() const override { return format.numFrames; }
    int read (float* const* dest, int numSamples) override;
    bool hasFailed() const override { return failed; }
    juce::String getError() const override { return errorText; }

private:
    WavFileReader (std::unique_ptr<juce::InputStream>, const Format&, juce::int64 dataStart, juce::String name);

    void convertToFloat (const char* bytes, float* const* dest, int destOffset, int numFrames) const;

    std::unique_ptr<juce::InputStream> input;
    Format format;
    juce::int64 dataStart = 0;
    juce::int64 framesRead = 0;
    int bytesPerFrame = 0;
    juce::HeapBlock<char> buffer;
    int bufferFrames = 0;
    bool failed = false;
    juce::String errorText, displayName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavFileReader)
};
