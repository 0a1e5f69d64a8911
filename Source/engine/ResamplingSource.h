#pragma once
#include "AudioSampleSource.h"
#include "FfmpegSupport.h"
#include <juce_audio_basics/juce_audio_basics.h>

/** Converts another source to a new sample rate (FFmpeg's resampler), keeping
    time zero at time zero and delivering exactly length × newRate / oldRate samples
    (rounded up), so a stem keeps its duration. */
class ResamplingSource final : public AudioSampleSource
{
public:
    /** nullptr with a reason when the resampler cannot be set up. */
    static std::unique_ptr<ResamplingSource> create (std::unique_ptr<AudioSampleSource> input, int newRate, juce::String& error);

    int getNumChannels() const override { return input->getNumChannels(); }
    double getSampleRate() const override { return outputRate; }
    juce::int64 getLengthInSamples() const override { return outputLength; }
    int read (float* const* dest, int numSamples) override;
    bool hasFailed() const override { return resamplerFailed || input->hasFailed(); }
    juce::String getError() const override { return resamplerFailed ? "resampling failed" : input->getError(); }

private:
    ResamplingSource (std::unique_ptr<AudioSampleSource>, Ffmpeg::ResamplerPtr, int newRate);
    bool refill();

    std::unique_ptr<AudioSampleSource> input;
    Ffmpeg::ResamplerPtr resampler;
    int outputRate;
    juce::int64 outputLength, delivered = 0;
    juce::AudioBuffer<float> inputBlock, outputBlock;
    int outputReady = 0, outputUsed = 0;
    bool inputEnded = false, flushed = false, resamplerFailed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResamplingSource)
};
