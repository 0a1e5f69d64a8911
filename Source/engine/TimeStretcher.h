#pragma once
#include <juce_audio_basics/juce_audio_basics.h>
#include <functional>

namespace RubberBand { class RubberBandStretcher; }

/** Tempo and pitch on the stereo mix (Rubber Band's finer engine, real-time mode).

    The stretcher pulls its input through a callback that renders the mix and
    says which destination position it started at, so the position being heard
    can be told apart from the position being mixed. */
class TimeStretcher
{
public:
    /** Renders numSamples of mix into the two channels; returns the destination
        position of the first sample. */
    using MixSource = std::function<double (float* left, float* right, int numSamples)>;

    TimeStretcher (double sampleRate, int maxBlockSize);
    ~TimeStretcher();

    /** Called on the render thread between blocks. */
    void setRateAndPitch (double rate, double cents);

    /** Empties the stretcher; the next block starts cleanly at the next mixed sample. */
    void reset();

    /** Produces numSamples of stretched output. */
    void process (float* left, float* right, int numSamples, const MixSource& mix);

    /** The destination position of the sample last heard (end of the last output block). */
    double getHeardPosition() const noexcept { return heardPosition; }

private:
    void prime (const MixSource& mix);
    void feedOneBlock (const MixSource& mix);

    std::unique_ptr<RubberBand::RubberBandStretcher> stretcher;
    juce::AudioBuffer<float> input;
    double rate = 1.0;
    bool primed = false;
    double heardPosition = 0;
    double originPosition = 0;     // destination position of the first input sample after a reset
    double inputConsumed = 0;      // input samples (at the current rates) behind what was heard
};
