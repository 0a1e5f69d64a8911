/*
 * Checks OfflineRender and offline MoviePlayer output against synthetic songs whose samples are
 * known. Range lists must play back to back sample for sample, and repeated ranges must come out
 * identical. Per-track volume, balance, mute and movie volume must give exact mixed levels, and
 * the meters must read full scale and silence. Rate must change length but not pitch, and pitch
 * must change frequency but not length. Rendering to WAV must write exactly what render returns,
 * and must leave an existing file in place when cancelled or when the disk fills. The two helpers
 * compare buffers exactly and estimate a tone's frequency from upward zero crossings.
 */
#include <gtest/gtest.h>
#include "engine/OfflineRender.h"
#include <juce_audio_formats/juce_audio_formats.h>
#include "support/FullDiskCheck.h"
#include "support/SyntheticSong.h"
#include "../engine/StemFixtures.h"

namespace
{
    constexpr double rate = 44100.0;

    /** Index of the first sample where a and b differ, or -1. */
    int firstDifference (const float* a, const float* b, int n)
    {
        // The comparison is exact, so any gain, rounding or interpolation on the render path shows
        // up as a difference.
        for (int i = 0; i < n; ++i)
            if (a[i] != b[i])
                return i;
        return -1;
    }

    double dominantFrequency (const float* x, int n, double sampleRate)
    {
        // Zero crossings upwards, with linear interpolation, over a steady stretch.
        double first = -1, last = -1;
        int count = 0;
        for (int i = 1; i < n; ++i)
            if (x[i - 1] < 0 && x[i] >= 0)
            {
                // Interpolates where the signal crosses zero between the two samples: for x[i-1] =
                // -0.2 and x[i] = 0.6, t = (i-1) + (-0.2)/(-0.8) = i - 0.75.
                const double t = (i - 1) + x[i - 1] / (x[i - 1] - x[i]);
                if (first < 0) first = t;
                last = t;
                ++count;
            }
        // count crossings span count - 1 periods over last - first samples: 441 crossings spread
        // over 44000 samples at 44100 Hz give 440 × 44100 / 44000 ≈ 441 Hz; with fewer than two
        // crossings the result is 0.
        return count > 1 ? (count - 1) * sampleRate / (last - first) : 0;
    }
}

TEST (OfflineRender, SegmentsPlayBackToBackSampleExact)
{
    auto song = SyntheticSong::noiseSong (1, 45.0);
    RenderRequest r;
    r.ranges = { { 10.0, 20.0 }, { 30.0, 40.0 } };
    auto out = OfflineRender::render (song, r);

    // Ten seconds at 44100 Hz is 441000 samples, and the output must hold exactly the two segments
    // with nothing between them.
    const int seg = (int) (10 * rate);
    ASSERT_EQ (out.getNumSamples(), 2 * seg);
    auto& src = song->getTrackSamples (1);
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ (firstDifference (out.getReadPointer (ch), src.getReadPointer (ch, (int) (10 * rate)), seg), -1);
        EXPECT_EQ (firstDifference (out.getReadPointer (ch, seg), src.getReadPointer (ch, (int) (30 * rate)), seg), -1);
    }
}

TEST (OfflineRender, ALoopedSectionRepeatsIdenticallyWithExactJoins)
{
    auto song = SyntheticSong::noiseSong (2, 12.0);
    RenderRequest r;
    r.ranges = { { 2.5, 5.0 }, { 2.5, 5.0 }, { 2.5, 5.0 } };
    // Muting track 2 leaves track 1 alone in the output. Each copy is 2.5 × 44100 = 110250 samples
    // and must equal the source from 2.5 s, which is also offset len.
    r.mutedTracks = { 2 };
    auto out = OfflineRender::render (song, r);

    const int len = (int) (2.5 * rate);
    ASSERT_EQ (out.getNumSamples(), 3 * len);
    auto* src = song->getTrackSamples (1).getReadPointer (0, len);
    for (int copy = 0; copy < 3; ++copy)
        EXPECT_EQ (firstDifference (out.getReadPointer (0, copy * len), src, len), -1) << "copy " << copy;
}

TEST (OfflineRender, MixGivesExpectedLevelsPerChannel)
{
    const int n = (int) rate;
    std::vector<MemoryMediaSource::Track> tracks;
    tracks.push_back ({ "a", SyntheticSong::constant (2, n, 0.5f) });
    tracks.push_back ({ "b", SyntheticSong::constant (1, n, 0.25f) });   // mono plays on both sides
    auto song = std::make_shared<MemoryMediaSource> (rate, std::move (tracks));

    struct Case { const char* what; std::function<void (MoviePlayer&)> mix; float left, right; };
    // a is 0.5 on both sides and b is 0.25 on both, so unity gives 0.75. Volume 128 halves a,
    // giving 0.25 + 0.25 = 0.5. Balance 128 removes b from the left, giving 0.5 / 0.75, without
    // raising it on the right. Balance -64 halves b on the right, giving 0.5 + 0.125 = 0.625.
    // Movie volume 64 gives 0.75 × 0.25 = 0.1875. The bad-index case uses track 3, which does not
    // exist, and index 0, and must leave the mix at unity.
    const Case cases[] = {
        { "unity",          [] (MoviePlayer&) {},                                         0.75f,  0.75f },
        { "mute a",         [] (MoviePlayer& p) { p.setTrackEnabled (1, false); },        0.25f,  0.25f },
        { "a at half",      [] (MoviePlayer& p) { p.setTrackVolume (1, 128); },           0.5f,   0.5f },
        { "b full right",   [] (MoviePlayer& p) { p.setTrackBalance (2, 128); },          0.5f,   0.75f },
        { "b half left",    [] (MoviePlayer& p) { p.setTrackBalance (2, -64); },          0.75f,  0.625f },
        { "movie volume",   [] (MoviePlayer& p) { p.setMovieVolume (64); },               0.1875f, 0.1875f },
        { "bad index",      [] (MoviePlayer& p) { p.setTrackVolume (3, 0); p.setTrackEnabled (0, false); }, 0.75f, 0.75f },
    };

    for (auto& c : cases)
    {
        MoviePlayer player (song, MoviePlayer::Mode::offline);
        player.setEditList (EditList().withInsert (0, n, 0));
        c.mix (player);
        player.start();
        juce::AudioBuffer<float> out (2, 2048);
        player.render (out.getWritePointer (0), out.getWritePointer (1), 2048);   // gains settle
        // Only the second block is measured, so sample 1000 here is 3048 samples after start.
        player.render (out.getWritePointer (0), out.getWritePointer (1), 2048);
        EXPECT_FLOAT_EQ (out.getSample (0, 1000), c.left) << c.what;
        EXPECT_FLOAT_EQ (out.getSample (1, 1000), c.right) << c.what;
    }
}

TEST (OfflineRender, MetersReadFullScaleAndSilence)
{
    const int n = (int) rate;
    std::vector<MemoryMediaSource::Track> tracks;
    // A full-scale 1000 Hz sine should meter at about 0 dB and the all-zero track at -80 dB or
    // lower; track 3 does not exist, so its levels call returns false.
    tracks.push_back ({ "loud", SyntheticSong::sine (2, n, rate, 1000.0, 1.0f) });
    tracks.push_back ({ "quiet", SyntheticSong::constant (2, n, 0.0f) });
    auto song = std::make_shared<MemoryMediaSource> (rate, std::move (tracks));

    MoviePlayer player (song, MoviePlayer::Mode::offline);
    player.setEditList (EditList().withInsert (0, n, 0));
    player.start();
    juce::AudioBuffer<float> out (2, 4096);
    player.render (out.getWritePointer (0), out.getWritePointer (1), 4096);

    float linear = 0, db = 0;
    ASSERT_TRUE (player.getTrackLevels (1, linear, db));
    EXPECT_NEAR (db, 0.0f, 0.1f);
    ASSERT_TRUE (player.getTrackLevels (2, linear, db));
    EXPECT_LE (db, -80.0f);
    EXPECT_FALSE (player.getTrackLevels (3, linear, db));
}

TEST (OfflineRender, RateChangesLengthAndPitchChangesFrequency)
{
    const int n = (int) (8 * rate);
    std::vector<MemoryMediaSource::Track> tracks;
    tracks.push_back ({ "tone", SyntheticSong::sine (2, n, rate, 440.0, 0.5f) });
    auto song = std::make_shared<MemoryMediaSource> (rate, std::move (tracks));

    RenderRequest faster;
    faster.rate = 1.25;
    auto fast = OfflineRender::render (song, faster);
    // Eight seconds played at rate 1.25 should give 8 × 44100 / 1.25 = 282240 samples, within 1%.
    EXPECT_NEAR (fast.getNumSamples(), n / 1.25, n / 1.25 * 0.01);
    // The tone goes on to the end: the position heard reached the end of the song.
    EXPECT_GT (std::abs (fast.getSample (0, fast.getNumSamples() - (int) rate / 2)), 0.0f);
    // Measured over four seconds starting one second in, the tone must stay at 440 Hz within 1%:
    // rate alone must not move pitch.
    EXPECT_NEAR (dominantFrequency (fast.getReadPointer (0, (int) rate), (int) (4 * rate), rate), 440.0, 4.4);

    RenderRequest higher;
    higher.pitchCents = 200;
    auto high = OfflineRender::render (song, higher);
    EXPECT_EQ (high.getNumSamples(), n);
    // 200 cents multiplies frequency by 2^(200/1200) ≈ 1.1225, so 440 Hz becomes 493.88 Hz, within
    // 1%; the length stays n samples.
    EXPECT_NEAR (dominantFrequency (high.getReadPointer (0, (int) rate), (int) (5 * rate), rate), 493.88, 4.94);
}

TEST (OfflineRender, AWavRenderHoldsExactlyWhatTheRenderPathPlays)
{
    auto song = SyntheticSong::noiseSong (3, 3.0);
    RenderRequest r;
    r.ranges = { { 0.5, 2.0 }, { 0.5, 1.0 } };
    // Routing track 2 to both pairs makes the render four channels wide, and the WAV must carry
    // all four.
    r.trackOutputs = { { 2, OutputPairs::both() } };
    const auto expected = OfflineRender::render (song, r);

    juce::TemporaryFile wav (".wav");
    juce::String error;
    ASSERT_TRUE (OfflineRender::renderToWav (song, r, wav.getFile(), error)) << error;

    juce::WavAudioFormat format;
    // The released stream is handed over to the reader.
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (wav.getFile().createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    ASSERT_EQ ((int) reader->numChannels, 4);
    ASSERT_EQ (reader->lengthInSamples, expected.getNumSamples());
    juce::AudioBuffer<float> written (4, expected.getNumSamples());
    reader->read (&written, 0, written.getNumSamples(), 0, true, true);
    // Every channel must match bit for bit, so the file must hold the rendered samples unchanged.
    for (int ch = 0; ch < 4; ++ch)
        EXPECT_EQ (firstDifference (written.getReadPointer (ch), expected.getReadPointer (ch), expected.getNumSamples()), -1) << ch;
}

TEST (OfflineRender, ACancelledWavRenderLeavesThePreviousFile)
{
    auto song = SyntheticSong::noiseSong (1, 30.0);
    juce::TemporaryFile wav (".wav");
    wav.getFile().replaceWithText ("previous");
    int calls = 0;
    juce::String error;
    // The callback returns true to go on. On its second call ++calls reaches 2 and it returns
    // false, so the render stops after exactly two progress reports. Each report must lie strictly
    // between 0 and 1.
    EXPECT_FALSE (OfflineRender::renderToWav (song, {}, wav.getFile(), error, [&] (double done)
    {
        EXPECT_GT (done, 0.0);
        EXPECT_LT (done, 1.0);
        return ++calls < 2;
    }));
    EXPECT_EQ (calls, 2);
    EXPECT_EQ (error, "cancelled");
    EXPECT_EQ (wav.getFile().loadFileAsString(), "previous");
    // No file whose name starts with a dot and the target's base name may remain beside the target
    // after the cancel.
    EXPECT_EQ (wav.getFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFiles,
                                                                         "." + wav.getFile().getFileNameWithoutExtension() + "*"), 0);
}

TEST (OfflineRender, AFullDiskFailsAWavRenderAndKeepsThePreviousFile)
{
    auto song = SyntheticSong::noiseSong (2, 2.0);
    StemFixtures::TempFolder folder, elsewhere;
    RenderRequest r;
    r.ranges = { { 0.0, 0.95 } };   // a short last block, written out when the file closes
    const auto target = folder.child ("mix.wav");
    juce::String error;
    ASSERT_TRUE (OfflineRender::renderToWav (song, r, target, error)) << error;

    // The half-volume request makes the new render differ from the file already at target. Its
    // size, measured in another folder, is passed to the full-disk check.
    r.volume = 0.5f;
    const auto measured = elsewhere.child ("mix.wav");
    ASSERT_TRUE (OfflineRender::renderToWav (song, r, measured, error)) << error;

    expectFullDiskLeavesTheEarlierFile (target, measured.getSize(), [&] (juce::String& e)
    {
        return OfflineRender::renderToWav (song, r, target, e);
    });
}
