/*
 * Makes audio buffers and MemoryMediaSource songs for engine tests. noise fills the channels in
 * order from one seeded Mersenne Twister, so a given seed always gives the same buffer and its
 * channels differ. noiseSong gives its stereo tracks seeds 1, 2, 3 and so on, and names them "stem
 * 1" onward, so tracks also differ from one another.
 */
#pragma once
#include "engine/MemoryMediaSource.h"
#include <random>

/** Songs made in memory for engine tests: every sample distinct, so a missing,
    repeated or shifted sample shows. */
namespace SyntheticSong
{
    inline juce::AudioBuffer<float> noise (int channels, int numSamples, unsigned seed, float level = 0.5f)
    {
        juce::AudioBuffer<float> b (channels, numSamples);
        std::mt19937 rng (seed);
        std::uniform_real_distribution<float> dist (-level, level);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < numSamples; ++i)
                b.setSample (ch, i, dist (rng));
        return b;
    }

    /* Every channel is the same, with phase zero at sample 0: sample i is level times
       sin(2π·hz·i/sampleRate). */
    inline juce::AudioBuffer<float> sine (int channels, int numSamples, double sampleRate, double hz, float level)
    {
        juce::AudioBuffer<float> b (channels, numSamples);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < numSamples; ++i)
                b.setSample (ch, i, level * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / sampleRate));
        return b;
    }

    inline juce::AudioBuffer<float> constant (int channels, int numSamples, float value)
    {
        juce::AudioBuffer<float> b (channels, numSamples);
        for (int ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::fill (b.getWritePointer (ch), value, numSamples);
        return b;
    }

    /** Tracks of noise, one seed each. */
    inline std::shared_ptr<MemoryMediaSource> noiseSong (int tracks, double seconds, double sampleRate = 44100.0)
    {
        std::vector<MemoryMediaSource::Track> t;
        for (int i = 0; i < tracks; ++i)
            t.push_back ({ "stem " + juce::String (i + 1), noise (2, (int) (seconds * sampleRate), (unsigned) i + 1) });
        return std::make_shared<MemoryMediaSource> (sampleRate, std::move (t));
    }
}
