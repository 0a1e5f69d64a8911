/*
 * Checks the tuner's embedded reference tones: for each guitar and bass string in the table, the
 * WAV named by TunerModel::toneFileName must exist, be a small 44.1 kHz 16-bit mono file of at
 * least 1.5 s, and measure within 1% of the string's pitch. The pitch comes from an
 * autocorrelation search over the decoded samples, so a tone an octave off or on the wrong string
 * fails.
 */
#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include "ui/EmbeddedResource.h"
#include "ui/TunerModel.h"

namespace
{
    // One expected tone: the string index as passed to toneFileName and its target frequency in
    // hertz.
    struct Tone { TunerModel::Instrument instrument; int string; double hz; };

    const Tone tones[] {
        { TunerModel::Instrument::guitar, 0, 82.41 },  { TunerModel::Instrument::guitar, 1, 110.0 },
        { TunerModel::Instrument::guitar, 2, 146.83 }, { TunerModel::Instrument::guitar, 3, 196.0 },
        { TunerModel::Instrument::guitar, 4, 246.94 }, { TunerModel::Instrument::guitar, 5, 329.63 },
        { TunerModel::Instrument::bass, 0, 41.20 },    { TunerModel::Instrument::bass, 1, 55.0 },
        { TunerModel::Instrument::bass, 2, 73.42 },    { TunerModel::Instrument::bass, 3, 98.0 },
    };

    std::unique_ptr<juce::AudioFormatReader> openWav (const EmbeddedResource& resource)
    {
        juce::WavAudioFormat wav;
        // The stream wraps the resource's bytes without copying them, so they must outlive the
        // reader; with the final true the reader owns the stream and deletes it if the WAV cannot
        // be opened, in which case this returns null.
        return std::unique_ptr<juce::AudioFormatReader> (
            wav.createReaderFor (new juce::MemoryInputStream (resource.data, resource.size, false), true));
    }

    /** Normalised autocorrelation of the signal at a lag. */
    double correlation (const float* x, int length, int lag)
    {
        double sum = 0.0, energyA = 0.0, energyB = 0.0;
        // Only the overlapping part is summed, so larger lags use fewer products; the result is
        // near 1 when the signal repeats at this lag.
        for (int i = 0; i + lag < length; ++i)
        {
            sum += (double) x[i] * x[i + lag];
            energyA += (double) x[i] * x[i];
            energyB += (double) x[i + lag] * x[i + lag];
        }
        // Dividing by the geometric mean of both energies keeps the value within -1 to 1; the tiny
        // constant keeps a silent window from dividing by zero.
        return sum / std::sqrt (energyA * energyB + 1.0e-20);
    }

    /** The fundamental: the shortest lag whose correlation peak comes close to the best one,
        refined between samples by a parabola. Searches 30 Hz ... 1 kHz, so octave slips would show. */
    double fundamentalHz (const float* x, int length, double sampleRate)
    {
        // At 44.1 kHz the lags run from 44 (about 1002 Hz) to 1470 (30 Hz); a guitar's low E at
        // 82.41 Hz repeats about every 535 samples.
        const int minLag = (int) (sampleRate / 1000.0), maxLag = (int) (sampleRate / 30.0);
        std::vector<double> r ((size_t) maxLag + 2, 0.0);
        double best = 0.0;
        // One extra lag on each side is computed so every candidate has both neighbours for the
        // peak test and the parabola, while best only counts lags inside the range.
        for (int lag = minLag - 1; lag <= maxLag + 1; ++lag)
        {
            r[(size_t) lag] = correlation (x, length, lag);
            if (lag >= minLag && lag <= maxLag)
                best = std::max (best, r[(size_t) lag]);
        }
        for (int lag = minLag; lag <= maxLag; ++lag)
        {
            const double a = r[(size_t) lag - 1], b = r[(size_t) lag], c = r[(size_t) lag + 1];
            // Taking the first local peak within 90% of the best rejects multiples of the period,
            // whose correlation is almost as high as the true one.
            if (b >= 0.9 * best && b >= a && b >= c)
            {
                // Vertex of the parabola through the three points, in samples from lag; for a=0.8,
                // b=0.9, c=0.7 it is 0.5*0.1/(-0.3), about -0.17, leaning toward the higher
                // neighbour.
                const double offset = 0.5 * (a - c) / (a - 2.0 * b + c);
                return sampleRate / ((double) lag + offset);
            }
        }
        // Zero means no lag passed the peak test, and it then fails the pitch check for every
        // tone.
        return 0.0;
    }
}

TEST (TunerTones, EveryToneIsASmallMono16BitWav)
{
    for (const auto& tone : tones)
    {
        const auto name = TunerModel::toneFileName (tone.instrument, tone.string);
        SCOPED_TRACE (name.toStdString());
        const auto resource = EmbeddedResource::find (name);
        ASSERT_TRUE (resource.exists());
        EXPECT_LT (resource.size, 150u * 1000u);

        const auto reader = openWav (resource);
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->sampleRate, 44100.0);
        EXPECT_EQ (reader->bitsPerSample, 16u);
        EXPECT_EQ (reader->numChannels, 1u);
        // At least 1.5 s, more than the 0.1 s skip plus the 0.5 s window that the pitch test
        // reads.
        EXPECT_GE (reader->lengthInSamples, (juce::int64) (1.5 * 44100));
    }
}

TEST (TunerTones, EveryToneSoundsAtItsStringsPitch)
{
    for (const auto& tone : tones)
    {
        const auto name = TunerModel::toneFileName (tone.instrument, tone.string);
        SCOPED_TRACE (name.toStdString());
        const auto reader = openWav (EmbeddedResource::find (name));
        ASSERT_NE (reader, nullptr);

        // Skip the pluck's noisy attack; half a second of the ringing string is plenty.
        const int start = 4410, length = 22050;
        // Skipping 4410 samples is 0.1 s at 44.1 kHz.
        juce::AudioBuffer<float> samples (1, length);
        // Reads only the left channel, the only one in a mono file, into channel 0; false means
        // the read failed.
        ASSERT_TRUE (reader->read (&samples, 0, length, start, true, false));
        // A near-silent window would make the pitch measurement meaningless, so a peak above 0.05
        // is required first.
        EXPECT_GT (samples.getMagnitude (0, 0, length), 0.05f);

        const double measured = fundamentalHz (samples.getReadPointer (0), length, reader->sampleRate);
        // The tolerance is 1% of the target, about 0.82 Hz for 82.41 Hz, far narrower than an
        // octave slip to about 41 or 165 Hz.
        EXPECT_NEAR (measured, tone.hz, tone.hz * 0.01);
    }
}
