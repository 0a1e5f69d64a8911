/*
 * Applies tempo and pitch with up to 16 Rubber Band stretchers, one per stereo pair. preparePairs
 * makes and warms them off the render thread and publishes the count atomically. On the render
 * thread, process fixes the pair count at the first block after a reset and primes every pair. It
 * then alternates between retrieving what all pairs have ready and feeding every pair one more
 * block of mix. heardPosition is the position returned by the first mix call after priming plus
 * the input consumed at the current rate.
 */
#include "TimeStretcher.h"
#include <rubberband/RubberBandStretcher.h>
#include <cmath>

using RubberBand::RubberBandStretcher;

TimeStretcher::TimeStretcher (double rateOfSamples, int blockSize)
    : sampleRate (rateOfSamples), maxBlockSize (blockSize), input (2 * maxPairs, blockSize)
{
    // Two pairs exist from construction on.
    preparePairs (2);
}

TimeStretcher::~TimeStretcher() = default;

void TimeStretcher::makeStretcher (int index)
{
    // The short window keeps the finer engine within a small share of one core on the whole mix.
    auto s = std::make_unique<RubberBandStretcher> (
        (size_t) sampleRate, 2,
        RubberBandStretcher::OptionProcessRealTime | RubberBandStretcher::OptionEngineFiner
            | RubberBandStretcher::OptionWindowShort | RubberBandStretcher::OptionChannelsTogether
            | RubberBandStretcher::OptionPitchHighConsistency);
    s->setMaxProcessSize ((size_t) maxBlockSize);
    warmUp (*s);
    stretchers[index] = std::move (s);
}

void TimeStretcher::warmUp (RubberBandStretcher& s) const
{
    // A first pass through silence here, on the thread that makes the stretcher, brings in the
    // memory its first blocks touch; met first on the render thread, that costs a song's start.
    juce::AudioBuffer<float> scratch (4, maxBlockSize);
    scratch.clear();
    const float* silence[2] = { scratch.getReadPointer (0), scratch.getReadPointer (1) };
    float* sink[2] = { scratch.getWritePointer (2), scratch.getWritePointer (3) };
    for (int block = 0; block < warmUpBlocks; ++block)
    {
        s.process (silence, (size_t) maxBlockSize, false);
        // The warm-up output is drained until nothing is left, then thrown away.
        for (int n; (n = juce::jmin ((int) s.available(), maxBlockSize)) > 0;)
            s.retrieve (sink, (size_t) n);
    }
    // The reset drops everything the silent pass left in the stretcher.
    s.reset();
}

void TimeStretcher::preparePairs (int numPairs)
{
    // Published one by one after each is made, so the render thread only sees finished ones.
    for (int p = preparedPairs.load(); p < juce::jmin (numPairs, maxPairs); ++p)
    {
        makeStretcher (p);
        preparedPairs = p + 1;
    }
}

void TimeStretcher::setRateAndPitch (double newRate, double newCents)
{
    rate = newRate;
    cents = newCents;
    for (int p = 0; p < preparedPairs.load(); ++p)
    {
        // The time ratio is the inverse of the rate: rate 2 gives ratio 0.5, half as much output.
        // For pitch, 1200 cents doubles it and 100 cents gives about 1.0595.
        stretchers[p]->setTimeRatio (1.0 / newRate);
        stretchers[p]->setPitchScale (std::pow (2.0, newCents / 1200.0));
    }
}

void TimeStretcher::reset()
{
    // A stretcher made since the last call takes the rates of the others.
    setRateAndPitch (rate, cents);
    for (int p = 0; p < preparedPairs.load(); ++p)
        stretchers[p]->reset();
    primed = false;
}

int TimeStretcher::availableInAll() const
{
    // Each pair retrieves only the smallest amount any pair has ready, so every pair stays at the
    // same output sample.
    int available = stretchers[0]->available();
    for (int p = 1; p < pairs; ++p)
        available = juce::jmin (available, (int) stretchers[p]->available());
    return available;
}

void TimeStretcher::feedOneBlock (const MixSource& mix)
{
    // The block size follows what the first stretcher asks for: at least 1 sample and at most the
    // input buffer's length (maxBlockSize). Every pair gets that same count.
    const int n = juce::jmin (input.getNumSamples(), juce::jmax (1, (int) stretchers[0]->getSamplesRequired()));
    const double at = mix (input.getArrayOfWritePointers(), 2 * pairs, n);
    // prime sets originPosition to -1, so the first mix call after a reset fixes the origin.
    if (originPosition < 0)
        originPosition = at;
    for (int p = 0; p < pairs; ++p)
    {
        const float* pair[2] = { input.getReadPointer (2 * p), input.getReadPointer (2 * p + 1) };
        stretchers[p]->process (pair, (size_t) n, false);
    }
}

void TimeStretcher::prime (const MixSource& mix)
{
    // Silence first and the start delay dropped, so output lines up with input.
    input.clear();
    const float* silence[2] = { input.getReadPointer (0), input.getReadPointer (1) };
    for (int p = 0; p < pairs; ++p)
    {
        // Each pair gets its own preferred amount of leading silence, fed in pieces no longer than
        // the input buffer.
        for (auto pad = (int) stretchers[p]->getPreferredStartPad(); pad > 0;)
        {
            const int n = juce::jmin (pad, input.getNumSamples());
            stretchers[p]->process (silence, (size_t) n, false);
            pad -= n;
        }
    }

    // The first stretcher's start delay is dropped from every pair. The samples dropped land in
    // input channels 0 and 1, which the next feed overwrites.
    int toDrop = (int) stretchers[0]->getStartDelay();
    originPosition = -1;
    inputConsumed = 0;
    while (toDrop > 0)
    {
        const int available = availableInAll();
        if (available <= 0)
        {
            feedOneBlock (mix);
            continue;
        }
        const int n = juce::jmin (toDrop, available, input.getNumSamples());
        for (int p = 0; p < pairs; ++p)
        {
            float* pair[2] = { input.getWritePointer (0), input.getWritePointer (1) };
            stretchers[p]->retrieve (pair, (size_t) n);
        }
        toDrop -= n;
    }
    primed = true;
}

void TimeStretcher::process (float* const* out, int numChannels, int numSamples, const MixSource& mix)
{
    if (! primed)
    {
        // The pair count is half the channel count, held between 1 and the prepared pairs: 4
        // channels with 16 prepared pairs gives 2.
        pairs = juce::jlimit (1, preparedPairs.load(), numChannels / 2);
        prime (mix);
    }
    jassert (numChannels == 2 * pairs);

    int done = 0;
    while (done < numSamples)
    {
        const int available = availableInAll();
        if (available <= 0)
        {
            feedOneBlock (mix);
            continue;
        }
        const int n = juce::jmin (numSamples - done, available);
        for (int p = 0; p < pairs; ++p)
        {
            float* pair[2] = { out[2 * p] + done, out[2 * p + 1] + done };
            stretchers[p]->retrieve (pair, (size_t) n);
        }
        // Output samples are counted back into input samples at the current rate: 512 samples
        // heard at rate 1.5 stand for 768 mixed samples.
        inputConsumed += n * rate;
        done += n;
    }
    heardPosition = originPosition + inputConsumed;
}
