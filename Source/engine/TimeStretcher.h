#pragma once
#include <juce_audio_basics/juce_audio_basics.h>
#include <functional>

namespace RubberBand { class RubberBandStretcher; }

/** Tempo and pitch on the stereo mixes of the output buses (Rubber Band's finer
    engine, real-time mode): one stretcher per stereo pair in use, all fed the same
    number of samples, so the buses stay aligned and an unused bus costs nothing.

    The stretchers pull their input through a callback that renders the mix and
    says which destination position it started at, so the position being heard
    can be told apart from the position being mixed. */
class TimeStretcher
{
public:
    static constexpr int maxPairs = 2;

    /** Renders numSamples of mix into numChannels channels (two per pair); returns the
        destination position of the first sample. */
    using MixSource = std::function<double (float* const* channels, int numChannels, int numSamples)>;

    TimeStretcher (double sampleRate, int maxBlockSize);
    ~TimeStretcher();

    /** Called on the render thread between blocks. */
    void setRateAndPitch (double rate, double cents);

    /** Empties the stretchers; the next block starts cleanly at the next mixed sample. */
    void reset();

    /** Produces numSamples of stretched output on numChannels (2 or 4) channels. The
        channel count must stay the same from one reset to the next. */
    void process (float* const* out, int numChannels, int numSamples, const MixSource& mix);

    /** The destination position of the sample last heard (end of the last output block). */
    double getHeardPosition() const noexcept { return heardPosition; }

private:
    void prime (const MixSource& mix);
    void feedOneBlock (const MixSource& mix);
    int availableInAll() const;

    std::unique_ptr<RubberBand::RubberBandStretcher> stretchers[maxPairs];
    juce::AudioBuffer<float> input;
    int pairs = 1;                 // stereo pairs in use since the last reset
    double rate = 1.0;
    bool primed = false;
    double heardPosition = 0;
    double originPosition = 0;     // destination position of the first input sample after a reset
    double inputConsumed = 0;      // input samples (at the current rates) behind what was heard
};
