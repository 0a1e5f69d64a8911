/*
 * Checks routing to numbered output pairs. Pair 1 is Main on channels 1/2, pair 2 is Monitor on
 * 3/4, and pair p is on channels 2p-1/2p, up to pair 16. The offline render is as wide as twice
 * the highest pair in use. pairVolumes sets a level per pair, while movie volume acts as pair 1's
 * level. The tests cover per-pair levels in renders, stretching that stays in step across pairs,
 * and pairs a device lacks folding onto Main. They also cover a pair added while the song is
 * stretched, settings copied between movies, and reading, writing, naming and device-folding of
 * pair sets.
 */
#include <gtest/gtest.h>
#include "engine/AudioOutput.h"
#include "engine/EngineMovie.h"
#include "engine/OfflineRender.h"
#include "support/SyntheticSong.h"

namespace
{
    constexpr double rate = 44100.0;

    double rms (const juce::AudioBuffer<float>& b, int ch, int start, int n)
    {
        return b.getRMSLevel (ch, start, n);
    }

    /** Track 1 a click on the monitor, track 2 a pad on both, track 3 the band on main. */
    std::shared_ptr<MemoryMediaSource> stageSong (int numSamples)
    {
        std::vector<MemoryMediaSource::Track> tracks;
        tracks.push_back ({ "click", SyntheticSong::constant (2, numSamples, 0.1f) });
        tracks.push_back ({ "pad",   SyntheticSong::constant (2, numSamples, 0.02f) });
        tracks.push_back ({ "band",  SyntheticSong::constant (2, numSamples, 0.4f) });
        return std::make_shared<MemoryMediaSource> (rate, std::move (tracks));
    }

    RenderRequest stageRouting()
    {
        RenderRequest r;
        // Main carries pad and band, 0.02 + 0.4 = 0.42; pair 2 carries click and pad, 0.1 + 0.02 =
        // 0.12.
        r.trackOutputs = { { 1, OutputPairs::monitor() }, { 2, OutputPairs::both() }, { 3, OutputPairs::main() } };
        return r;
    }
}

TEST (OutputPairRouting, MonitorTracksOnlyOnThreeAndFourBothOnAllFour)
{
    auto song = stageSong (20000);
    struct Case { const char* what; std::function<void (RenderRequest&)> change; float main, monitor; };
    const Case cases[] = {
        { "routing",                [] (RenderRequest&) {},                                  0.42f, 0.12f },
        { "master acts on main",    [] (RenderRequest& r) { r.volume = 0.5f; },              0.21f, 0.12f },
        { "monitor level",          [] (RenderRequest& r) { r.pairVolumes[2] = 0.5f; },      0.42f, 0.06f },
        { "master muted",           [] (RenderRequest& r) { r.volume = 0.0f; },              0.0f,  0.12f },
        { "click muted",            [] (RenderRequest& r) { r.mutedTracks = { 1 }; },        0.42f, 0.02f },
        { "click alone",            [] (RenderRequest& r) { r.soloTrack = 1; },              0.0f,  0.1f },
    };

    for (auto& c : cases)
    {
        auto request = stageRouting();
        c.change (request);
        auto out = OfflineRender::render (song, request);
        ASSERT_EQ (out.getNumChannels(), 4) << c.what;
        for (int i : { 0, 9999, 19999 })
        {
            EXPECT_NEAR (out.getSample (0, i), c.main, 1.0e-6f) << c.what;
            EXPECT_NEAR (out.getSample (1, i), c.main, 1.0e-6f) << c.what;
            EXPECT_NEAR (out.getSample (2, i), c.monitor, 1.0e-6f) << c.what;
            EXPECT_NEAR (out.getSample (3, i), c.monitor, 1.0e-6f) << c.what;
        }
    }
}

TEST (OutputPairRouting, WithoutMonitorRoutingTheRenderStaysStereo)
{
    RenderRequest request;
    request.trackOutputs = { { 1, OutputPairs::main() } };
    EXPECT_EQ (OfflineRender::render (stageSong (1000), request).getNumChannels(), 2);
}

TEST (OutputPairRouting, TempoAndPitchApplyToEveryPairAlike)
{
    const int n = (int) (4 * rate);
    std::vector<MemoryMediaSource::Track> tracks;
    tracks.push_back ({ "click", SyntheticSong::sine (2, n, rate, 1000.0, 0.3f) });
    tracks.push_back ({ "band",  SyntheticSong::sine (2, n, rate, 220.0, 0.3f) });
    auto song = std::make_shared<MemoryMediaSource> (rate, std::move (tracks));

    RenderRequest request;
    // Pair 4 is the highest in use, so the render has 8 channels. Pair 3, channels 5/6, carries no
    // track.
    request.trackOutputs = { { 1, OutputPairs::monitor() }, { 2, OutputPairs::both().with (4, true) } };
    request.rate = 1.25;
    auto out = OfflineRender::render (song, request);
    ASSERT_EQ (out.getNumChannels(), 8);
    EXPECT_EQ (out.getNumSamples(), (int) std::llround (n / 1.25));

    // The band alone on Main and 7/8, band and click on the monitor, all at the new tempo; 5/6 unused.
    const int start = 8000, len = 20000;
    RenderRequest bandOnly = request;
    bandOnly.mutedTracks = { 1 };
    auto band = OfflineRender::render (song, bandOnly);
    // The band is on Main, Monitor and pair 4, so each of those channels must carry a 0.3-peak
    // sine at RMS ≈ 0.212.
    for (int ch : { 0, 1, 2, 3, 6, 7 })
        EXPECT_NEAR (rms (band, ch, start, len), 0.3 / std::sqrt (2.0), 0.03) << ch;
    // Channel index 4, the first channel of the unused pair 3, must be exactly silent.
    EXPECT_EQ (band.getMagnitude (4, 0, band.getNumSamples()), 0.0f);

    RenderRequest clickOnly = request;
    clickOnly.mutedTracks = { 2 };
    auto click = OfflineRender::render (song, clickOnly);
    EXPECT_LT (rms (click, 0, start, len), 1.0e-4);
    EXPECT_LT (rms (click, 1, start, len), 1.0e-4);
    EXPECT_NEAR (rms (click, 2, start, len), 0.3 / std::sqrt (2.0), 0.03);

    // The pairs are stretched alike: the band reaches each at the same moments.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = start; i < start + len; i += 997)
        {
            EXPECT_NEAR (band.getSample (ch, i), band.getSample (ch + 2, i), 1.0e-5f) << i;
            // Main is compared with both the monitor pair and pair 4 every 997 samples, so all
            // three must carry the band at the same moments.
            EXPECT_NEAR (band.getSample (ch, i), band.getSample (ch + 6, i), 1.0e-5f) << i;
        }
}

TEST (OutputPairRouting, EachTrackIsHeardOnExactlyItsPairsAtEachPairsLevel)
{
    // Levels that add up to distinct sums, so every mixture can be told apart.
    const int n = 4000;
    std::vector<MemoryMediaSource::Track> tracks;
    for (float level : { 0.01f, 0.02f, 0.04f, 0.08f, 0.16f })
        tracks.push_back ({ "stem", SyntheticSong::constant (2, n, level) });
    auto song = std::make_shared<MemoryMediaSource> (rate, std::move (tracks));

    RenderRequest request;
    request.trackOutputs = { { 1, OutputPairs::monitor() },
                             { 2, OutputPairs::main().with (3, true) },
                             { 3, OutputPairs::single (4) },
                             { 4, OutputPairs::none() } };   // track 5 not named: Main
    request.pairVolumes = { { 4, 0.5f } };
    auto out = OfflineRender::render (song, request);
    ASSERT_EQ (out.getNumChannels(), 8);

    // Main gets track 2 (0.02) plus track 5 (0.16), since an unnamed track defaults to Main. Pair
    // 2 gets track 1 (0.01). Pair 3 gets track 2 again (0.02). Pair 4 gets track 3 at pair level
    // 0.5 (0.04 × 0.5 = 0.02). Track 4 (0.08) is routed nowhere and appears in no sum.
    const float expected[] = { 0.02f + 0.16f, 0.01f, 0.02f, 0.04f * 0.5f };
    for (int pair = 1; pair <= 4; ++pair)
        for (int ch : { 2 * pair - 2, 2 * pair - 1 })
            for (int i : { 0, n / 2, n - 1 })
                EXPECT_NEAR (out.getSample (ch, i), expected[pair - 1], 1.0e-6f) << "pair " << pair << " sample " << i;
}

TEST (OutputPairRouting, PairsTheDeviceLacksAreHeardOnMainAndTheRestStaySilent)
{
    auto song = stageSong (20000);
    MoviePlayer player (song, MoviePlayer::Mode::offline);
    player.setEditList (EditList().withInsert (0, 20000, 0));
    auto routing = stageRouting();
    routing.trackOutputs[3] = OutputPairs::single (3);   // the band on 5/6 only
    OfflineRender::applyMix (player, routing);
    player.start();

    AudioOutput output;
    output.prepareForDevice (rate);
    output.setPlayer (&player);

    struct Case { int outputs; float main, monitor, third; };
    // With four outputs the device has no 5/6, so the band falls back onto Main: 0.02 + 0.4 =
    // 0.42. With six outputs the band has its own pair, and Main keeps only the pad, 0.02.
    const Case cases[] = {
        { 2, 0.52f, 0.0f, 0.0f },    // click, pad once and band, all on 1/2
        { 4, 0.42f, 0.12f, 0.0f },   // the band has no 5/6: on Main
        { 6, 0.02f, 0.12f, 0.4f },
        { 16, 0.02f, 0.12f, 0.4f },  // outputs beyond the sixth stay silent
    };
    for (auto& c : cases)
    {
        juce::AudioBuffer<float> device (c.outputs, 512);
        device.clear();
        output.renderDeviceBlock (device.getArrayOfWritePointers(), c.outputs, 512);
        const float perPair[] = { c.main, c.monitor, c.third };
        for (int ch = 0; ch < c.outputs; ++ch)
            EXPECT_NEAR (device.getSample (ch, 100), ch < 6 ? perPair[ch / 2] : 0.0f, 1.0e-6f) << c.outputs << " outputs, channel " << ch;
        for (int ch = 6; ch < c.outputs; ++ch)
            EXPECT_EQ (device.getMagnitude (ch, 0, 512), 0.0f);
    }
    output.setPlayer (nullptr);
}

TEST (OutputPairRouting, APairComingIntoUseWhileStretchedJoinsTheOthersInStep)
{
    const int n = (int) (3 * rate);
    std::vector<MemoryMediaSource::Track> tracks;
    tracks.push_back ({ "band", SyntheticSong::sine (2, n, rate, 220.0, 0.3f) });
    auto song = std::make_shared<MemoryMediaSource> (rate, std::move (tracks));
    MoviePlayer player (song, MoviePlayer::Mode::offline);
    player.setEditList (EditList().withInsert (0, n, 0));
    player.setRate (1.25);
    player.setPitch (200);
    player.start();

    juce::AudioBuffer<float> device (16, 512);
    // Forty blocks of 512 samples, 20480 in all, put the stretched playback well into the song
    // before pair 8 is added.
    for (int block = 0; block < 40; ++block)
        player.render (device.getArrayOfWritePointers(), 16, 512);
    player.setTrackOutputs (1, OutputPairs::main().with (8, true));   // a stretcher the player never had
    for (int block = 0; block < 40; ++block)
        player.render (device.getArrayOfWritePointers(), 16, 512);

    EXPECT_GT (device.getRMSLevel (0, 0, 512), 0.1f);
    for (int i = 0; i < 512; i += 31)
        EXPECT_NEAR (device.getSample (14, i), device.getSample (0, i), 1.0e-5f) << i;
    for (int ch = 2; ch < 14; ++ch)
        EXPECT_EQ (device.getMagnitude (ch, 0, 512), 0.0f) << ch;
}

TEST (OutputPairRouting, AMovieCarriesRoutingAndPairLevelsToItsPlayerAndToCopies)
{
    auto song = stageSong (1000);
    EngineMovie source (song, true), copy (song, true);
    source.setTrackOutputs (1, OutputPairs::monitor());
    source.setTrackOutputs (2, OutputPairs::both().with (5, true));
    source.setPairVolume (2, 128);
    source.setPairVolume (5, 32);
    source.setVolume (64);
    EXPECT_EQ (source.getTrackSettings (1).outputs, OutputPairs::monitor());

    copy.copySettingsFrom (source);
    auto& player = copy.getPlayer();
    EXPECT_EQ (player.getTrackOutputs (1), OutputPairs::monitor());
    EXPECT_EQ (player.getTrackOutputs (2), OutputPairs::both().with (5, true));
    EXPECT_EQ (player.getTrackOutputs (3), OutputPairs::main());
    // Track 2's extra pair 5 is the highest pair any track uses.
    EXPECT_EQ (player.getUsedOutputs().highest(), 5);
    EXPECT_EQ (player.getPairVolume (2), 128);
    EXPECT_EQ (player.getPairVolume (5), 32);
    // The movie volume set to 64 reads back as pair 1's volume.
    EXPECT_EQ (player.getPairVolume (1), 64);
}

TEST (OutputPairRouting, PairSetsReadWriteAndFoldOntoSmallerDevices)
{
    struct Case { const char* text; std::optional<OutputPairs> pairs; const char* written; const char* shortName; };
    // Text is read without regard to case and written back in canonical form; "1+3" means pairs 1
    // and 3. A short name lists channel numbers, so pair 16 reads as 31/32. Pair numbers outside
    // 1–16, a dangling "+", a sign, empty text and trailing letters are all rejected.
    const Case cases[] = {
        { "main",     OutputPairs::main(),                    "1",      "Main" },
        { "Monitor",  OutputPairs::monitor(),                 "2",      "Mon" },
        { "both",     OutputPairs::both(),                    "1+2",    "Both" },
        { "1+3",      OutputPairs::main().with (3, true),     "1+3",    "1/2+5/6" },
        { "16",       OutputPairs::single (16),               "16",     "31/32" },
        { "none",     OutputPairs::none(),                    "none",   "Off" },
        { "17",       std::nullopt, "", "" },
        { "0",        std::nullopt, "", "" },
        { "1+",       std::nullopt, "", "" },
        { "-2",       std::nullopt, "", "" },
        { "",         std::nullopt, "", "" },
        { "2x",       std::nullopt, "", "" },
    };
    for (auto& c : cases)
    {
        const auto read = OutputPairs::fromText (c.text);
        ASSERT_EQ (read.has_value(), c.pairs.has_value()) << c.text;
        if (! read)
            continue;
        EXPECT_EQ (*read, *c.pairs) << c.text;
        EXPECT_EQ (read->toText(), c.written) << c.text;
        EXPECT_EQ (read->shortName(), c.shortName) << c.text;
    }

    // The argument is the device's pair count: any pair beyond it moves to Main, pairs within it
    // are kept, so monitor plus pair 5 on two pairs becomes both.
    EXPECT_EQ (OutputPairs::single (3).onDevice (2), OutputPairs::main());
    EXPECT_EQ (OutputPairs::monitor().with (5, true).onDevice (2), OutputPairs::both());
    EXPECT_EQ (OutputPairs::monitor().onDevice (1), OutputPairs::main());
    EXPECT_EQ (OutputPairs::none().onDevice (1), OutputPairs::none());
    EXPECT_EQ (OutputPairs::single (16).onDevice (16), OutputPairs::single (16));
    // Pairs 1 and 2 are named by their channels and role; pair 4 only by its channels.
    EXPECT_EQ (OutputPairs::pairName (1), "1/2 Main");
    EXPECT_EQ (OutputPairs::pairName (2), "3/4 Monitor");
    EXPECT_EQ (OutputPairs::pairName (4), "7/8");
}
