/*
 * create() builds an FFmpeg resampler for the input's rate and channel count. read() hands out
 * samples from outputBlock, and refill() pushes fixed blocks of input through swr_convert,
 * draining the resampler once input ends. Output is cut off or zero-padded to the length set in
 * the constructor.
 */
#include "ResamplingSource.h"

namespace
{
    constexpr int inputBlockSize = 8192;
}

std::unique_ptr<ResamplingSource> ResamplingSource::create (std::unique_ptr<AudioSampleSource> input, int newRate, juce::String& error)
{
    auto inputRate = (int) std::lround (input->getSampleRate());
    AVChannelLayout layout;
    // Both sides use the default layout for the channel count and planar float, so only the rate
    // changes.
    av_channel_layout_default (&layout, input->getNumChannels());

    SwrContext* context = nullptr;
    auto result = swr_alloc_set_opts2 (&context, &layout, AV_SAMPLE_FMT_FLTP, newRate,
                                       &layout, AV_SAMPLE_FMT_FLTP, inputRate, 0, nullptr);
    // Owned at once, so the context is released when setup fails and nullptr is returned.
    Ffmpeg::ResamplerPtr resampler (context);
    if (result >= 0)
        result = swr_init (context);
    av_channel_layout_uninit (&layout);

    if (result < 0)
    {
        error = "cannot resample from " + juce::String (inputRate) + " to " + juce::String (newRate) + " Hz: "
              + Ffmpeg::errorText (result);
        return nullptr;
    }
    return std::unique_ptr<ResamplingSource> (new ResamplingSource (std::move (input), std::move (resampler), newRate));
}

ResamplingSource::ResamplingSource (std::unique_ptr<AudioSampleSource> in, Ffmpeg::ResamplerPtr r, int newRate)
    : input (std::move (in)), resampler (std::move (r)), outputRate (newRate)
{
    auto inputRate = (juce::int64) std::lround (input->getSampleRate());
    // Rounds up: 100 samples from 44100 to 48000 Hz give (4,800,000 + 44,099) / 44,100 = 109.
    outputLength = (input->getLengthInSamples() * newRate + inputRate - 1) / inputRate;
    inputBlock.setSize (input->getNumChannels(), inputBlockSize);
    // One input block's share at the new rate plus headroom: 8192 samples from 44100 to 48000 Hz
    // give 8916 + 256 = 9172.
    auto outputCapacity = (int) ((juce::int64) inputBlockSize * newRate / inputRate) + 256;
    outputBlock.setSize (input->getNumChannels(), outputCapacity);
}

int ResamplingSource::read (float* const* dest, int numSamples)
{
    // Never more than is left of outputLength, so reads stop at the promised length even when the
    // resampler holds more.
    auto wanted = (int) juce::jmin ((juce::int64) juce::jmax (0, numSamples), outputLength - delivered);
    int done = 0;

    while (done < wanted)
    {
        if (outputUsed == outputReady && ! refill())
        {
            if (hasFailed())
                return 0;
            // The resampler's rounding can leave us a sample or two short of the promised length.
            for (int ch = 0; ch < getNumChannels(); ++ch)
                juce::FloatVectorOperations::clear (dest[ch] + done, wanted - done);
            done = wanted;
            break;
        }

        auto count = juce::jmin (outputReady - outputUsed, wanted - done);
        for (int ch = 0; ch < getNumChannels(); ++ch)
            juce::FloatVectorOperations::copy (dest[ch] + done, outputBlock.getReadPointer (ch, outputUsed), count);
        outputUsed += count;
        done += count;
    }

    delivered += done;
    return done;
}

bool ResamplingSource::refill()
{
    outputReady = outputUsed = 0;

    // swr_convert can return nothing while it fills its delay line, so input keeps going in until
    // output appears or the drain is complete.
    while (outputReady == 0 && ! flushed)
    {
        int got = 0;
        if (! inputEnded)
        {
            got = input->read (inputBlock.getArrayOfWritePointers(), inputBlockSize);
            inputEnded = got == 0;
            if (input->hasFailed())
                return false;
        }

        // swr_convert takes one byte pointer per planar channel; these casts pass the buffers'
        // float channel pointers as such.
        auto** out = reinterpret_cast<uint8_t**> (const_cast<float**> (outputBlock.getArrayOfWritePointers()));
        auto** in = reinterpret_cast<const uint8_t**> (const_cast<const float**> (inputBlock.getArrayOfReadPointers()));
        // With no input left, a call without input drains the resampler's delay line.
        auto result = swr_convert (resampler.get(), out, outputBlock.getNumSamples(), inputEnded ? nullptr : in, got);
        if (result < 0)
        {
            resamplerFailed = true;
            return false;
        }
        // Once a drain call yields nothing, the resampler is empty, and later refills return false
        // without calling it.
        if (inputEnded && result == 0)
            flushed = true;
        outputReady = result;
    }
    return outputReady > 0;
}
