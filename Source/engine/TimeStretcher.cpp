#include "TimeStretcher.h"
#include <rubberband/RubberBandStretcher.h>
#include <cmath>

using RubberBand::RubberBandStretcher;

TimeStretcher::TimeStretcher (double sampleRate, int maxBlockSize)
    : stretcher (std::make_unique<RubberBandStretcher> (
          (size_t) sampleRate, 2,
          // The short window keeps the finer engine within a small share of one core on the whole mix.
          RubberBandStretcher::OptionProcessRealTime | RubberBandStretcher::OptionEngineFiner
              | RubberBandStretcher::OptionWindowShort | RubberBandStretcher::OptionChannelsTogether
              | RubberBandStretcher::OptionPitchHighConsistency)),
      input (2, maxBlockSize)
{
    stretcher->setMaxProcessSize ((size_t) maxBlockSize);
}

TimeStretcher::~TimeStretcher() = default;

void TimeStretcher::setRateAndPitch (double newRate, double cents)
{
    rate = newRate;
    stretcher->setTimeRatio (1.0 / newRate);
    stretcher->setPitchScale (std::pow (2.0, cents / 1200.0));
}

void TimeStretcher::reset()
{
    stretcher->reset();
    primed = false;
}

void TimeStretcher::feedOneBlock (const MixSource& mix)
{
    const int n = juce::jmin (input.getNumSamples(), juce::jmax (1, (int) stretcher->getSamplesRequired()));
    const double at = mix (input.getWritePointer (0), input.getWritePointer (1), n);
    if (originPosition < 0)
        originPosition = at;
    stretcher->process (input.getArrayOfReadPointers(), (size_t) n, false);
}

void TimeStretcher::prime (const MixSource& mix)
{
    // Silence first and the start delay dropped, so output lines up with input.
    input.clear();
    auto pad = (int) stretcher->getPreferredStartPad();
    while (pad > 0)
    {
        const int n = juce::jmin (pad, input.getNumSamples());
        stretcher->process (input.getArrayOfReadPointers(), (size_t) n, false);
        pad -= n;
    }

    int toDrop = (int) stretcher->getStartDelay();
    originPosition = -1;
    inputConsumed = 0;
    while (toDrop > 0)
    {
        if (stretcher->available() <= 0)
        {
            feedOneBlock (mix);
            continue;
        }
        const int n = juce::jmin (toDrop, (int) stretcher->available(), input.getNumSamples());
        stretcher->retrieve (input.getArrayOfWritePointers(), (size_t) n);
        toDrop -= n;
    }
    primed = true;
}

void TimeStretcher::process (float* left, float* right, int numSamples, const MixSource& mix)
{
    if (! primed)
        prime (mix);

    int done = 0;
    while (done < numSamples)
    {
        if (stretcher->available() <= 0)
        {
            feedOneBlock (mix);
            continue;
        }
        const int n = juce::jmin (numSamples - done, (int) stretcher->available());
        float* out[2] = { left + done, right + done };
        stretcher->retrieve (out, (size_t) n);
        inputConsumed += n * rate;
        done += n;
    }
    heardPosition = originPosition + inputConsumed;
}
