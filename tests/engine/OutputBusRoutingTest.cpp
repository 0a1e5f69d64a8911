/*
 * Checks two-bus routing. A track set to main, monitor or both is mixed into a four-channel
 * render, with main on channels 1/2 and monitor on 3/4. Master volume must act on main only and
 * monitor volume on 3/4 only. With no monitor routing the render must stay stereo, and a rate
 * change must stretch both buses alike. AudioOutput must fold everything onto 1/2 for a two-output
 * device, and EngineMovie must pass its routing and monitor level on to its player and to copies.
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
        // Main carries pad and band, 0.02 + 0.4 = 0.42; monitor carries click and pad, 0.1 + 0.02
        // = 0.12.
        r.trackBuses = { { 1, OutputBus::monitor }, { 2, OutputBus::both }, { 3, OutputBus::main } };
        return r;
    }
}

TEST (OutputBusRouting, MonitorTracksOnlyOnThreeAndFourBothOnAllFour)
{
    auto song = stageSong (20000);
    struct Case { const char* what; std::function<void (RenderRequest&)> change; float main, monitor; };
    // Master 0.5 halves main to 0.21 and leaves monitor at 0.12. Monitor level 0.5 halves 3/4 to
    // 0.06. Muting the click leaves only the pad, 0.02, on the monitor. Soloing the click empties
    // main and leaves 0.1 on the monitor.
    const Case cases[] = {
        { "routing",                [] (RenderRequest&) {},                                  0.42f, 0.12f },
        { "master acts on main",    [] (RenderRequest& r) { r.volume = 0.5f; },              0.21f, 0.12f },
        { "monitor level",          [] (RenderRequest& r) { r.monitorVolume = 0.5f; },       0.42f, 0.06f },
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
        // First, middle and last samples are checked, so each level must hold across the whole
        // 20000-sample render.
        for (int i : { 0, 9999, 19999 })
        {
            EXPECT_NEAR (out.getSample (0, i), c.main, 1.0e-6f) << c.what;
            EXPECT_NEAR (out.getSample (1, i), c.main, 1.0e-6f) << c.what;
            EXPECT_NEAR (out.getSample (2, i), c.monitor, 1.0e-6f) << c.what;
            EXPECT_NEAR (out.getSample (3, i), c.monitor, 1.0e-6f) << c.what;
        }
    }
}

TEST (OutputBusRouting, WithoutMonitorRoutingTheRenderStaysStereo)
{
    RenderRequest request;
    request.trackBuses = { { 1, OutputBus::main } };
    EXPECT_EQ (OfflineRender::render (stageSong (1000), request).getNumChannels(), 2);
}

TEST (OutputBusRouting, TempoAndPitchApplyToBothBuses)
{
    const int n = (int) (4 * rate);
    std::vector<MemoryMediaSource::Track> tracks;
    tracks.push_back ({ "click", SyntheticSong::sine (2, n, rate, 1000.0, 0.3f) });
    tracks.push_back ({ "band",  SyntheticSong::sine (2, n, rate, 220.0, 0.3f) });
    auto song = std::make_shared<MemoryMediaSource> (rate, std::move (tracks));

    RenderRequest request;
    request.trackBuses = { { 1, OutputBus::monitor }, { 2, OutputBus::both } };
    request.rate = 1.25;
    auto out = OfflineRender::render (song, request);
    ASSERT_EQ (out.getNumChannels(), 4);
    // 4 × 44100 / 1.25 = 141120 samples.
    EXPECT_EQ (out.getNumSamples(), (int) std::llround (n / 1.25));

    // The band alone on main, band and click on the monitor, both at the new tempo.
    const int start = 8000, len = 20000;
    RenderRequest bandOnly = request;
    bandOnly.mutedTracks = { 1 };
    auto band = OfflineRender::render (song, bandOnly);
    for (int ch = 0; ch < 4; ++ch)
        EXPECT_NEAR (rms (band, ch, start, len), 0.3 / std::sqrt (2.0), 0.03) << ch;

    RenderRequest clickOnly = request;
    clickOnly.mutedTracks = { 2 };
    auto click = OfflineRender::render (song, clickOnly);
    EXPECT_LT (rms (click, 0, start, len), 1.0e-4);
    EXPECT_LT (rms (click, 1, start, len), 1.0e-4);
    // The click is on the monitor only, so main must be near silent while 3/4 carries the full
    // tone.
    EXPECT_NEAR (rms (click, 2, start, len), 0.3 / std::sqrt (2.0), 0.03);

    // The two buses are stretched alike: the band reaches both at the same moments.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = start; i < start + len; i += 997)
            EXPECT_NEAR (band.getSample (ch, i), band.getSample (ch + 2, i), 1.0e-5f) << i;
}

TEST (OutputBusRouting, ADeviceOfTwoOutputsGetsEverythingOnOneAndTwo)
{
    auto song = stageSong (20000);
    MoviePlayer player (song, MoviePlayer::Mode::offline);
    player.setEditList (EditList().withInsert (0, 20000, 0));
    const auto routing = stageRouting();
    OfflineRender::applyMix (player, routing);
    player.start();

    AudioOutput output;
    output.prepareForDevice (rate, rate);
    output.setPlayer (&player);

    struct Case { int outputs; float first, second, third; };
    const Case cases[] = {
        { 2, 0.52f, 0.52f, 0.0f },    // click, pad once and band, all on 1/2
        { 4, 0.42f, 0.42f, 0.12f },
        { 6, 0.42f, 0.42f, 0.12f },   // outputs beyond the fourth stay silent
    };
    for (auto& c : cases)
    {
        juce::AudioBuffer<float> device (c.outputs, 512);
        device.clear();
        output.renderDeviceBlock (device.getArrayOfWritePointers(), c.outputs, 512);
        EXPECT_NEAR (device.getSample (0, 100), c.first, 1.0e-6f) << c.outputs;
        EXPECT_NEAR (device.getSample (1, 100), c.second, 1.0e-6f) << c.outputs;
        if (c.outputs >= 4)
        {
            EXPECT_NEAR (device.getSample (2, 100), c.third, 1.0e-6f);
            EXPECT_NEAR (device.getSample (3, 100), c.third, 1.0e-6f);
        }
        for (int ch = 4; ch < c.outputs; ++ch)
            EXPECT_EQ (device.getMagnitude (ch, 0, 512), 0.0f);
    }
    output.setPlayer (nullptr);
}

TEST (OutputBusRouting, AMovieCarriesRoutingAndMonitorLevelToItsPlayerAndToCopies)
{
    auto song = stageSong (1000);
    EngineMovie source (song, true), copy (song, true);
    source.setTrackBus (1, OutputBus::monitor);
    source.setTrackBus (2, OutputBus::both);
    // copySettingsFrom must carry these levels and the two bus choices to the copy's player; track
    // 3 was never set and must stay on main.
    source.setMonitorVolume (128);
    source.setVolume (64);
    EXPECT_EQ (source.getTrackSettings (1).bus, OutputBus::monitor);

    copy.copySettingsFrom (source);
    auto& player = copy.getPlayer();
    EXPECT_EQ (player.getTrackBus (1), OutputBus::monitor);
    EXPECT_EQ (player.getTrackBus (2), OutputBus::both);
    EXPECT_EQ (player.getTrackBus (3), OutputBus::main);
    EXPECT_TRUE (player.usesMonitorBus());
    EXPECT_EQ (player.getMonitorVolume(), 128);
    EXPECT_EQ (player.getMovieVolume(), 64);

    copy.setTrackBus (1, OutputBus::main);
    copy.setTrackBus (2, OutputBus::main);
    // Once no track is routed to the monitor, the player reports that it no longer uses the
    // monitor bus.
    EXPECT_FALSE (player.usesMonitorBus());
}
