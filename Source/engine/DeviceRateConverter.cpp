#include "DeviceRateConverter.h"

namespace
{
    /** Third-order Lagrange through p[-1] .. p[2], at t (0 .. 1) past p[0]. */
    inline float interpolated (const float* p, float t) noexcept
    {
        const float a = t + 1.0f, b = t - 1.0f, c = t - 2.0f;
        return p[-1] * (-t * b * c / 6.0f) + p[0] * (a * b * c / 2.0f) + p[1] * (-a * t * c / 2.0f) + p[2] * (a * t * b / 6.0f);
    }
}

DeviceRateConverter::DeviceRateConverter (int maxChannels, int capacity) : pending (maxChannels, capacity)
{
    reset (deviceRate);
}

void DeviceRateConverter::reset (double newDeviceRate) noexcept
{
    deviceRate = newDeviceRate;
    pending.clear();
    count = 1;
    pos = 1.0;
    step = 1.0;
    pendingRate = deviceRate;
    rateChangeAt = -1;
    stepAfter = 1.0;
}

void DeviceRateConverter::process (float* const* outputs, int numChannels, int numSamples, Source& source) noexcept
{
    numChannels = juce::jmin (numChannels, pending.getNumChannels());
    int done = 0;
    while (done < numSamples)
    {
        if (passesThrough())
            copyThrough (outputs, numChannels, done, numSamples, source);
        else
            interpolate (outputs, numChannels, done, numSamples, source);
    }
}

void DeviceRateConverter::copyThrough (float* const* outputs, int numChannels, int& done, int numSamples, Source& source) noexcept
{
    const int at = (int) pos;
    if (rateChangeAt >= 0 && rateChangeAt <= at)
    {
        changeRate();
        return;
    }
    int available = count - at;
    if (rateChangeAt >= 0)
        available = juce::jmin (available, rateChangeAt - at);
    if (available <= 0)
    {
        fill (numSamples - done, numChannels, source);
        return;
    }
    const int n = juce::jmin (available, numSamples - done);
    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::copy (outputs[ch] + done, pending.getReadPointer (ch, at), n);
    pos += n;
    done += n;
}

void DeviceRateConverter::interpolate (float* const* outputs, int numChannels, int& done, int numSamples, Source& source) noexcept
{
    const float* channels[64] = {};
    for (int ch = 0; ch < juce::jmin (numChannels, 64); ++ch)
        channels[ch] = pending.getReadPointer (ch);
    while (done < numSamples && ! passesThrough())
    {
        const int at = (int) pos;
        if (at + 2 >= count)
        {
            fill ((int) std::ceil ((numSamples - done) * step) + 4, numChannels, source);
            continue;
        }
        const float t = (float) (pos - at);
        for (int ch = 0; ch < juce::jmin (numChannels, 64); ++ch)
            outputs[ch][done] = interpolated (channels[ch] + at, t);
        ++done;
        advance();
    }
}

void DeviceRateConverter::advance() noexcept
{
    pos += step;
    if (rateChangeAt >= 0 && pos >= rateChangeAt)
        changeRate();
}

void DeviceRateConverter::changeRate() noexcept
{
    // What is past the change in time is past it at the new rate too.
    pos = rateChangeAt + (pos - rateChangeAt) * stepAfter / step;
    step = stepAfter;
    rateChangeAt = -1;
    // At the device's own rate the samples go through untouched again (a shift of at most half a
    // sample, at a join of two songs).
    if (step == 1.0)
        pos = std::round (pos);
}

void DeviceRateConverter::fill (int wanted, int numChannels, Source& source) noexcept
{
    // Keep one sample before the read position: the interpolation looks back that far.
    // A rate change at the very end of what was pulled can put the read position past it.
    if (const int behind = juce::jmin ((int) pos - 1, count); behind > 0)
    {
        for (int ch = 0; ch < pending.getNumChannels(); ++ch)
        {
            auto* p = pending.getWritePointer (ch);
            std::memmove (p, p + behind, sizeof (float) * (size_t) (count - behind));
        }
        count -= behind;
        pos -= behind;
        if (rateChangeAt >= 0)
            rateChangeAt -= behind;
    }

    auto noteRate = [this, &source]
    {
        // A second change before the first is reached (two songs within a few samples) keeps
        // the first's place with the latest rate.
        if (const double rate = source.getSourceRate(); rate != pendingRate && rate > 0)
        {
            if (rateChangeAt < 0)
                rateChangeAt = count;
            stepAfter = rate / deviceRate;
            pendingRate = rate;
        }
    };
    noteRate();
    const int n = juce::jlimit (1, pending.getNumSamples() - count, wanted);
    float* at[64] = {};
    for (int ch = 0; ch < juce::jmin (numChannels, 64); ++ch)
        at[ch] = pending.getWritePointer (ch, count);
    const int got = source.pull (at, juce::jmin (numChannels, 64), n);
    count += got;
    const double before = pendingRate;
    noteRate();
    if (got == 0 && pendingRate == before)
    {
        // A source that gives nothing at an unchanged rate would stall the device: silence instead.
        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::clear (at[ch], n);
        count += n;
    }
}
