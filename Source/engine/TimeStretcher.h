#pragma once
#include <juce_audio_basics/juce_audio_basics.h>
#include <atomic>
#include <functional>

namespace RubberBand { class RubberBandStretcher; }

/** Tempo and pitch on the stereo mixes of the output pairs (Rubber Band's finer
    engine, real-time mode): one stretcher per stereo pair in use, all fed the same
    number of samples, so the pairs stay aligned and an unused pair costs nothing.

    The stretchers pull their input through a callback that renders the mix and
    says which destination position it started at, so the position being heard
    can be told apart from the position being mixed. */
class TimeStretcher
{
public:
    static constexpr int maxPairs = 16;

    /** Renders numSamples of mix into numChannels channels (two per pair); returns the
        destination position of the first sample. */
    using MixSource = std::function<double (float* const* channels, int numChannels, int numSamples)>;

    TimeStretcher (double sampleRate, int maxBlockSize);
    ~TimeStretcher();

    /** Makes stretchers for up to numPairs pairs (two exist from the start). Call from one
        thread other than the render thread, before asking process() for that many pairs. */
    void preparePairs (int numPairs);

    /** Called on the render thread between blocks. */
    void setRateAndPitch (double rate, double cents);

    /** Empties the stretchers; the next block starts cleanly at the next mixed sample. */
    void reset();

    /** Produces numSamples of stretched output on numChannels channels (two per pair, up to
        the prepared pairs). The channel count must stay the same from one reset to the next. */
    void process (float* const* out, int numChannels, int numSamples, const MixSource& mix);

    /** The destination position of the sample last heard (end of the last output block). */
    double getHeardPosition() const noexcept { return heardPosition; }

private:
    void prime (const MixSource& mix);
    void feedOneBlock (const MixSource& mix);
    int availableInAll() const;

    void makeStretcher (int index);
    void warmUp (RubberBand::RubberBandStretcher& stretcher) const;

    static constexpr int warmUpBlocks = 2;

    const double sampleRate;
    const int maxBlockSize;
    std::unique_ptr<RubberBand::RubberBandStretcher> stretchers[maxPairs];
    std::atomic<int> preparedPairs { 0 };   // stretchers[0 .. preparedPairs) exist
    juce::AudioBuffer<float> input;
    int pairs = 1;                 // stereo pairs in use since the last reset
    double rate = 1.0, cents = 0.0;
    bool primed = false;
    double heardPosition = 0;
    double originPosition = 0;     // destination position of the first input sample after a reset
    double inputConsumed = 0;      // input samples (at the current rates) behind what was heard
};
