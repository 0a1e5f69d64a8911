/*
 * Checks StereoDownmix::toStereo's channel rule and that song rendering applies the same rule to
 * stems of unusual width. steppedChannels gives each channel its own constant, so each output
 * value shows which channels were summed and with what weight. The cases show the rule:
 * even-indexed channels feed left and odd-indexed ones feed right, an odd last channel feeds both,
 * and each side is divided by the channel count halved and rounded up. The later tests run a
 * four-channel and a mono stem through a memory song and through a built 16-bit song movie.
 */
#include <gtest/gtest.h>
#include "engine/OfflineRender.h"
#include "engine/SongBuilder.h"
#include "engine/SongMedia.h"
#include "engine/StereoDownmix.h"
#include "engine/WavFileReader.h"
#include "StemFixtures.h"
#include "support/SyntheticSong.h"

namespace
{
    /** A signal whose channel c holds the constant 0.1 * (c + 1). */
    juce::AudioBuffer<float> steppedChannels (int channels, int numSamples)
    {
        return StemFixtures::makeSignal (channels, numSamples, [] (int ch, int) { return 0.1f * (float) (ch + 1); });
    }
}

TEST (StereoDownmix, PairsFeedLeftAndRightAndAnOddLastChannelFeedsBoth)
{
    struct Case { int channels; float left, right; };
    // For 5 channels, left sums channels 0, 2 and 4: (0.1 + 0.3 + 0.5) / 3 = 0.3.
    const Case cases[] = {
        { 1, 0.1f, 0.1f },                                   // mono on both sides at full level
        { 2, 0.1f, 0.2f },                                   // stereo unchanged
        { 3, (0.1f + 0.3f) / 2, (0.2f + 0.3f) / 2 },
        { 4, (0.1f + 0.3f) / 2, (0.2f + 0.4f) / 2 },
        { 5, (0.1f + 0.3f + 0.5f) / 3, (0.2f + 0.4f + 0.5f) / 3 },
        { 6, (0.1f + 0.3f + 0.5f) / 3, (0.2f + 0.4f + 0.6f) / 3 },
    };

    for (auto& c : cases)
    {
        auto source = steppedChannels (c.channels, 64);
        juce::AudioBuffer<float> out (2, 64);
        StereoDownmix::toStereo (source.getArrayOfReadPointers(), c.channels, out.getWritePointer (0), out.getWritePointer (1), 64);
        // Any index would do, since every channel is constant.
        EXPECT_NEAR (out.getSample (0, 17), c.left, 1.0e-6f) << c.channels << " channels";
        EXPECT_NEAR (out.getSample (1, 63), c.right, 1.0e-6f) << c.channels << " channels";
    }
}

TEST (StereoDownmix, InPlaceForStereoAndMono)
{
    auto mono = steppedChannels (2, 32);
    // With channel 1 cleared, a right output of 0.1 can only come from channel 0; the source's
    // channel 0 is also the left output, so the mix runs in place.
    mono.clear (1, 0, 32);
    StereoDownmix::toStereo (mono.getArrayOfReadPointers(), 1, mono.getWritePointer (0), mono.getWritePointer (1), 32);
    EXPECT_FLOAT_EQ (mono.getSample (1, 5), 0.1f);
    EXPECT_FLOAT_EQ (mono.getSample (0, 5), 0.1f);
}

TEST (StemChannels, MemoryTracksOfFourAndOneChannelsRenderByTheRule)
{
    const int n = 30000;
    std::vector<MemoryMediaSource::Track> tracks;
    // The quad stem gives left (0.1 + 0.3) / 2 = 0.2 and right (0.2 + 0.4) / 2 = 0.3; the mono
    // stem adds 0.05 to both, giving 0.25 and 0.35.
    tracks.push_back ({ "quad", steppedChannels (4, n) });
    tracks.push_back ({ "mono", SyntheticSong::constant (1, n, 0.05f) });
    auto song = std::make_shared<MemoryMediaSource> (44100.0, std::move (tracks));

    auto out = OfflineRender::render (song, {});
    ASSERT_EQ (out.getNumSamples(), n);
    // Indices on each side of 4096 and 8192 check that the values hold across those multiples as
    // well as at both ends.
    for (int i : { 0, 4095, 4096, 8191, 8192, n - 1 })
    {
        EXPECT_NEAR (out.getSample (0, i), 0.2f + 0.05f, 1.0e-6f) << i;
        EXPECT_NEAR (out.getSample (1, i), 0.3f + 0.05f, 1.0e-6f) << i;
    }
}

TEST (StemChannels, ASongMovieWithAFourChannelAndAMonoStemPlaysAndRenders)
{
    StemFixtures::TempFolder folder;
    const int n = 50000;
    const std::vector<juce::AudioBuffer<float>> stems { steppedChannels (4, n), SyntheticSong::constant (1, n, 0.05f) };

    std::vector<SongBuilder::TrackInput> inputs;
    for (size_t i = 0; i < stems.size(); ++i)
    {
        auto wav = folder.child ("stem" + juce::String ((int) i) + ".wav");
        StemFixtures::writeWav (wav, stems[i]);
        juce::String error;
        inputs.push_back ({ WavFileReader::open (wav, error), "stem" });
    }
    SongBuilder::Options options;
    options.codec = SongCodec::pcm16;
    juce::String error;
    auto songFile = folder.child ("quad.mov");
    ASSERT_TRUE (SongBuilder::build (std::move (inputs), songFile, options, error)) << error;

    auto media = openSongMedia (songFile, error);
    ASSERT_NE (media, nullptr) << error;
    ASSERT_EQ (media->getTrackChannels (1), 4);

    RenderRequest request;
    // 0.8 s of the first range is 35280 samples, so index 35280 is the first sample after the
    // jump; adding 13230 for the second range gives 48510, above 40000.
    request.ranges = { { 0.1, 0.9 }, { 0.2, 0.5 } };   // a jump: the decoders seek
    auto out = OfflineRender::render (media, request);
    ASSERT_GT (out.getNumSamples(), 40000);
    // Allows for the rounding of each stem to 16 bits when its WAV is written.
    const float quantum = 2.0f / 32768.0f;
    for (int i : { 0, 10000, 35280, out.getNumSamples() - 1 })
    {
        EXPECT_NEAR (out.getSample (0, i), 0.25f, quantum) << i;
        EXPECT_NEAR (out.getSample (1, i), 0.35f, quantum) << i;
    }
}
