/*
 * Checks that AudioOutput plays songs of any sample rate on a device of any sample rate without
 * changing their pitch, length or timing. Each song is a synthetic sine held in a
 * MemoryMediaSource and played by an offline MoviePlayer. The output is pulled in 512-sample
 * device blocks, and the result is measured by upward zero crossings, by where the sound ends and
 * by a comparison with the ideal tone. One test pairs every song rate with every device rate. The
 * other plays one tone split across two songs of different rates, back to back, and checks that
 * the join has no gap and no jump.
 */
#include <gtest/gtest.h>
#include "engine/AudioOutput.h"
#include "engine/MoviePlayer.h"
#include "engine/OfflineRender.h"
#include "support/SyntheticSong.h"

namespace
{
    constexpr double rates[] = { 44100.0, 48000.0, 96000.0 };

    /** A sine that starts at `phase` (radians), so that two songs can carry on one tone. */
    juce::AudioBuffer<float> sineFrom (int numSamples, double rate, double hz, float level, double phase)
    {
        // Both channels get the same sine; sample i has phase + 2π·hz·i/rate.
        juce::AudioBuffer<float> b (2, numSamples);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < numSamples; ++i)
                b.setSample (ch, i, level * (float) std::sin (phase + 2.0 * juce::MathConstants<double>::pi * hz * i / rate));
        return b;
    }

    std::shared_ptr<MemoryMediaSource> songOf (juce::AudioBuffer<float> stem, double rate)
    {
        std::vector<MemoryMediaSource::Track> tracks;
        tracks.push_back ({ "tone", std::move (stem) });
        return std::make_shared<MemoryMediaSource> (rate, std::move (tracks));
    }

    std::unique_ptr<MoviePlayer> playerOf (std::shared_ptr<const MediaSource> song)
    {
        auto player = std::make_unique<MoviePlayer> (song, MoviePlayer::Mode::offline);
        // The edit list is built from the song's full length in samples, and the player is started
        // so it produces sound when rendered.
        player->setEditList (EditList().withInsert (0, song->getLengthInSamples(), 0));
        player->start();
        return player;
    }

    /** Renders numSamples through the output as a device callback does, in blocks of 512. */
    juce::AudioBuffer<float> renderThrough (AudioOutput& output, int numSamples)
    {
        juce::AudioBuffer<float> out (2, numSamples);
        // The last block is shorter when the length is not a multiple of 512: 36000 samples are 70
        // full blocks and one of 160.
        for (int done = 0; done < numSamples; done += 512)
        {
            const int n = juce::jmin (512, numSamples - done);
            float* at[2] = { out.getWritePointer (0, done), out.getWritePointer (1, done) };
            output.renderDeviceBlock (at, 2, n);
        }
        return out;
    }

    /** Upward zero crossings per second over [from, to). */
    double crossingsPerSecond (const juce::AudioBuffer<float>& audio, int from, int to, double rate)
    {
        int upward = 0, first = -1, last = -1;
        for (int i = from; i + 1 < to; ++i)
            if (audio.getSample (0, i) < 0 && audio.getSample (0, i + 1) >= 0)
            {
                first = first < 0 ? i : first;
                last = i;
                ++upward;
            }
        // Counts whole cycles between the first and last crossing rather than over the whole
        // range, so partial cycles at the edges do not skew the result. A 1000 Hz tone at 48000 Hz
        // crosses every 48 samples. With fewer than two crossings there is no span, and 0 is
        // returned.
        return upward > 1 ? (upward - 1) * rate / (last - first) : 0.0;
    }

    /** One past the last sample louder than a tenth of the level: where the sound stops. */
    int endOfSound (const juce::AudioBuffer<float>& audio, float level)
    {
        // The scan runs backwards from the end, so the first loud sample found is the last one in
        // the buffer.
        for (int i = audio.getNumSamples(); --i >= 0;)
            if (std::abs (audio.getSample (0, i)) > 0.1f * level)
                return i + 1;
        return 0;
    }
}

TEST (DeviceRate, ASongOfEachRateOnADeviceOfEachRateKeepsItsPitchLengthAndClock)
{
    const double hz = 1000.0, seconds = 1.5;
    const float level = 0.5f;
    // All nine pairs of song rate and device rate, including the three where they match.
    for (double songRate : rates)
        for (double deviceRate : rates)
        {
            SCOPED_TRACE ("a song at " + juce::String (songRate) + " Hz on a device at " + juce::String (deviceRate) + " Hz");
            auto song = songOf (sineFrom ((int) (seconds * songRate), songRate, hz, level, 0.0), songRate);
            auto player = playerOf (song);
            AudioOutput output;
            output.setPlayer (player.get());
            output.prepareForDevice (deviceRate);

            // Half way, the position the player reports is the time the device has played.
            const auto firstHalf = renderThrough (output, (int) (0.75 * deviceRate));
            // The player's position is in the song's samples, so it is divided by the song's rate
            // to compare it with the 0.75 s of device time rendered; the allowed error is 1 ms.
            EXPECT_NEAR ((double) player->getPosition() / player->getSampleRate(), 0.75, 0.001);
            // A further full second outlasts the remaining 0.75 s of song, so the tail is silent
            // and the end of the sound can be found.
            const auto secondHalf = renderThrough (output, (int) (deviceRate));
            output.setPlayer (nullptr);

            juce::AudioBuffer<float> heard (2, firstHalf.getNumSamples() + secondHalf.getNumSamples());
            for (int ch = 0; ch < 2; ++ch)
            {
                heard.copyFrom (ch, 0, firstHalf, ch, 0, firstHalf.getNumSamples());
                heard.copyFrom (ch, firstHalf.getNumSamples(), secondHalf, ch, 0, secondHalf.getNumSamples());
            }
            EXPECT_NEAR (crossingsPerSecond (heard, 0, (int) (seconds * deviceRate), deviceRate), hz, 0.5);
            // For example, 1.5 s on a 96000 Hz device must end within 4 samples of 144000.
            EXPECT_NEAR (endOfSound (heard, level), seconds * deviceRate, 4.0) << "the song's length in the device's samples";
            if (songRate == deviceRate)
            {
                // At the device's own rate nothing is converted: sample for sample the song.
                const auto expected = OfflineRender::render (song, {});
                int differs = -1;
                for (int i = 0; i < expected.getNumSamples() && differs < 0; ++i)
                    if (heard.getSample (0, i) != expected.getSample (0, i))
                        differs = i;
                EXPECT_EQ (differs, -1);
            }
        }
}

TEST (DeviceRate, ASegueIntoASongOfAnotherRateCarriesTheToneOnWithoutAGapOrAClick)
{
    // One tone cut in two songs of different rates: played back to back it is one unbroken tone.
    const double hz = 441.0;
    const float level = 0.4f;
    struct Case { double first, second, device; };
    const Case cases[] { { 44100.0, 48000.0, 48000.0 }, { 48000.0, 44100.0, 48000.0 }, { 96000.0, 44100.0, 48000.0 },
                         { 44100.0, 96000.0, 44100.0 }, { 48000.0, 96000.0, 44100.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.first) + " Hz into " + juce::String (c.second) + " Hz on a device at " + juce::String (c.device) + " Hz");
        // For 44100 into 48000, the first song is 57330 samples (1.3 s) and the second 43200 (0.9
        // s).
        const int lengthA = (int) (1.3 * c.first), lengthB = (int) (0.9 * c.second);
        const double secondsA = lengthA / c.first, secondsB = lengthB / c.second;
        auto a = playerOf (songOf (sineFrom (lengthA, c.first, hz, level, 0.0), c.first));
        // The second song starts at the phase where the first one stops, so the two together are
        // one continuous sine.
        auto b = playerOf (songOf (sineFrom (lengthB, c.second, hz, level, 2.0 * juce::MathConstants<double>::pi * hz * secondsA), c.second));

        AudioOutput output;
        output.prepareForDevice (c.device);
        output.setPlayer (a.get());
        // The next song is queued to follow at the first song's duration.
        output.setNextPlayer (b.get(), a->getDuration());
        // 0.2 s beyond both songs, so the end of the second song falls inside the rendered audio.
        const auto heard = renderThrough (output, (int) ((secondsA + secondsB + 0.2) * c.device));
        EXPECT_TRUE (output.takeSegueDone());
        output.setPlayer (nullptr);

        const int join = (int) (secondsA * c.device), end = (int) ((secondsA + secondsB) * c.device);
        // The largest change a sine can make between two samples is level·2π·hz/device:
        // 0.4·2π·441/48000 ≈ 0.0231.
        const double steepestStep = level * 2.0 * juce::MathConstants<double>::pi * hz / c.device;
        int quietRun = 0, longestQuietRun = 0;
        float largestStep = 0, largestError = 0;
        // Stops 8 samples short of the end, so the silence after the second song counts neither as
        // a gap nor as a step.
        for (int i = 1; i < end - 8; ++i)
        {
            const float v = heard.getSample (0, i);
            // Compared with one ideal tone at the device rate across both songs, so any shift of
            // time or phase at the join shows up as an error.
            largestError = juce::jmax (largestError, std::abs (v - level * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / c.device)));
            // Counts consecutive near-silent samples; the sine passes zero in a few samples, so a
            // run of 8 or more is a gap.
            quietRun = std::abs (v) < 0.02f ? quietRun + 1 : 0;
            longestQuietRun = juce::jmax (longestQuietRun, quietRun);
            largestStep = juce::jmax (largestStep, std::abs (v - heard.getSample (0, i - 1)));
        }
        EXPECT_LT (longestQuietRun, 8) << "a gap: the tone passes zero in a few samples";
        EXPECT_LT (largestStep, 1.1 * steepestStep) << "a click at the join";
        EXPECT_LT (largestError, 0.01f) << "the tone the two songs make together, sample for sample";
        EXPECT_NEAR (crossingsPerSecond (heard, 0, join, c.device), hz, 0.5) << "the first song";
        EXPECT_NEAR (crossingsPerSecond (heard, join, end, c.device), hz, 0.5) << "the second song";
        EXPECT_NEAR (endOfSound (heard, level), secondsA * c.device + secondsB * c.device, 4.0) << "the two songs' length";
    }
}
