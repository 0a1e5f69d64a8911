/*
 * Serves a song already decoded into memory. Each decoder made by createDecoder holds a reference
 * to its track's buffer in this source and keeps its own read position, so a decoder must not
 * outlive the source that made it. The song's length is the sample count of its longest track,
 * worked out once in the constructor.
 */
#include "MemoryMediaSource.h"

namespace
{
    class MemoryTrackDecoder : public TrackDecoder
    {
    public:
        explicit MemoryTrackDecoder (const juce::AudioBuffer<float>& s) : samples (s) {}

        int getNumChannels() const override { return samples.getNumChannels(); }
        juce::int64 getNumSamples() const override { return samples.getNumSamples(); }

        // The position is clamped into [0, length], and a clamped seek reports false. For example,
        // seeking to 1200 in a 1000-sample track leaves the position at 1000, so the next read
        // returns 0.
        bool seek (juce::int64 samplePos) override
        {
            position = juce::jlimit ((juce::int64) 0, getNumSamples(), samplePos);
            return position == samplePos;
        }

        int read (float* const* dest, int numSamples) override
        {
            // Copies only what is left. With 1000 samples and the position at 990, a request for
            // 64 copies 10 and returns 10. dest needs one pointer for each channel of the buffer.
            const int n = (int) juce::jmin ((juce::int64) numSamples, getNumSamples() - position);
            for (int ch = 0; ch < samples.getNumChannels(); ++ch)
                juce::FloatVectorOperations::copy (dest[ch], samples.getReadPointer (ch, (int) position), n);
            position += n;
            return n;
        }

    private:
        const juce::AudioBuffer<float>& samples;
        juce::int64 position = 0;
    };
}

MemoryMediaSource::MemoryMediaSource (double rate, std::vector<Track> t)
    : sampleRate (rate), tracks (std::move (t))
{
    // length starts at 0, so a source with no tracks has length 0.
    for (auto& track : tracks)
        length = juce::jmax (length, (juce::int64) track.samples.getNumSamples());
}

juce::String MemoryMediaSource::getTrackName (int index) const
{
    return validIndex (index) ? tracks[(size_t) index - 1].name : juce::String();
}

int MemoryMediaSource::getTrackChannels (int index) const
{
    return validIndex (index) ? tracks[(size_t) index - 1].samples.getNumChannels() : 0;
}

std::unique_ptr<TrackDecoder> MemoryMediaSource::createDecoder (int index) const
{
    if (! validIndex (index))
        return nullptr;
    return std::make_unique<MemoryTrackDecoder> (tracks[(size_t) index - 1].samples);
}
