/*
 * Checks that the real-time output reproduces an offline render exactly while ranges are appended
 * during playback, and that a device at another rate still hears the song at its own speed and
 * pitch. In the first test the clock-driven output pulls blocks from a real-time player, and
 * Capture records them through the onBlockRendered callback. The test appends each range shortly
 * before the current end, then compares everything from the first non-zero sample against
 * OfflineRender. In the second test, blocks are pulled by hand through renderDeviceBlock at 48
 * kHz, and the song position and zero crossings are measured.
 */
#include <gtest/gtest.h>
#include "support/WaitFor.h"
#include "engine/AudioOutput.h"
#include "engine/OfflineRender.h"
#include "support/SyntheticSong.h"
#include <thread>

namespace
{
    /** Collects what the output rendered, without allocating on the audio thread. */
    struct Capture
    {
        // The buffer is sized once and cleared here, so the callback never allocates and any part
        // that is never written reads as zero.
        explicit Capture (int capacity) : audio (2, capacity) { audio.clear(); }

        // Copies only as much as still fits. For example, with capacity 100, 90 written and n =
        // 32, m is 10; once the buffer is full, every later block is dropped.
        void add (const float* l, const float* r, int n)
        {
            const int at = written.load();
            const int m = juce::jmin (n, audio.getNumSamples() - at);
            if (m <= 0)
                return;
            juce::FloatVectorOperations::copy (audio.getWritePointer (0, at), l, m);
            juce::FloatVectorOperations::copy (audio.getWritePointer (1, at), r, m);
            // The count is stored after both copies, so a reader that loads the new count also
            // sees the samples it covers.
            written = at + m;
        }

        juce::AudioBuffer<float> audio;
        std::atomic<int> written { 0 };
    };

}

TEST (RealTimePlayback, AppendingWhilePlayingOnTheClockMatchesOfflineRendering)
{
    const double sr = 44100.0;
    auto song = SyntheticSong::noiseSong (4, 6.0, sr);
    // Ranges are in song seconds. The first three are the same half second, so that material must
    // play three times back to back before the jump to 3.0–3.5.
    const std::vector<std::pair<double, double>> chain { { 1.0, 1.5 }, { 1.0, 1.5 }, { 1.0, 1.5 }, { 3.0, 3.5 } };

    RenderRequest request;
    request.ranges = chain;
    auto expected = OfflineRender::render (song, request);

    // One extra second of room holds the leading silence that comes before the first sound.
    Capture capture (expected.getNumSamples() + (int) sr);
    AudioOutput output;
    output.onBlockRendered = [&capture] (const float* l, const float* r, int n) { capture.add (l, r, n); };

    MoviePlayer player (song, MoviePlayer::Mode::realTime);
    EditList edits;
    // Each call converts the next range to samples and inserts it at the list's current duration,
    // which appends it. For example, 1.0–1.5 becomes start 44100 and length 22050. The whole list
    // is then handed to the player again.
    auto appendNext = [&, next = size_t (0)] () mutable
    {
        auto [from, to] = chain[next++];
        edits = edits.withInsert ((juce::int64) (from * sr), (juce::int64) (to * sr) - (juce::int64) (from * sr), edits.getDuration());
        player.setEditList (edits);
    };

    // The first range goes in before the clock opens, so the player has material from its first
    // block.
    appendNext();
    player.start();
    output.setPlayer (&player);
    output.openWithClock (sr);

    // Each further range is appended while the one before plays, as the section logic does.
    for (size_t i = 1; i < chain.size(); ++i)
    {
        // Appends once playback is within 0.3 s (13230 samples) of the current end, so the new
        // range arrives before the old one runs out.
        const auto due = edits.getDuration() - (juce::int64) (0.3 * sr);
        ASSERT_TRUE (waitFor ([&] { return player.getPosition() >= due; }, 5000));
        appendNext();
    }
    ASSERT_TRUE (waitFor ([&] { return player.getPosition() >= edits.getDuration(); }, 5000));
    // The player is detached before the device closes, so no block is rendered from it afterwards.
    output.setPlayer (nullptr);
    output.close();

    EXPECT_EQ (player.getUnderruns(), 0);

    // Leading silence while the decoder started is allowed; from the first sound on, identical.
    int start = 0;
    // Only the left channel is scanned for the first non-zero sample.
    while (start < capture.written && capture.audio.getSample (0, start) == 0.0f)
        ++start;
    ASSERT_GE (capture.written - start, expected.getNumSamples());
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < expected.getNumSamples(); ++i)
            ASSERT_EQ (capture.audio.getSample (ch, start + i), expected.getSample (ch, i)) << "channel " << ch << " sample " << i;
}

TEST (RealTimePlayback, ADeviceAtAnotherRateHearsTheSongAtItsOwnPitchAndSpeed)
{
    const double songRate = 44100.0, deviceRate = 48000.0;
    std::vector<MemoryMediaSource::Track> tracks;
    tracks.push_back ({ "tone", SyntheticSong::sine (2, (int) (3 * songRate), songRate, 1000.0, 0.5f) });
    auto song = std::make_shared<MemoryMediaSource> (songRate, std::move (tracks));

    // In offline mode, the player advances only as far as renderDeviceBlock pulls it.
    MoviePlayer player (song, MoviePlayer::Mode::offline);
    player.setEditList (EditList().withInsert (0, song->getLengthInSamples(), 0));
    player.start();

    AudioOutput output;
    output.setPlayer (&player);
    output.prepareForDevice (deviceRate);

    // This gives 96000 device samples, pulled in 200 blocks of 480.
    const int total = (int) deviceRate * 2;
    juce::AudioBuffer<float> heard (2, total);
    for (int done = 0; done < total; done += 480)
    {
        float* outs[2] = { heard.getWritePointer (0, done), heard.getWritePointer (1, done) };
        output.renderDeviceBlock (outs, 2, 480);
    }
    output.setPlayer (nullptr);

    // Two seconds at the device's rate took two seconds of the song, and 1 kHz stays 1 kHz.
    EXPECT_NEAR ((double) player.getPosition(), 2 * songRate, 64.0);
    // Counts upward zero crossings of the left channel over the last 1.5 s. The first half second
    // is skipped, so each crossing is one cycle, and a 1 kHz tone gives about 1500, or 1000 after
    // dividing by 1.5.
    int upward = 0;
    for (int i = (int) deviceRate / 2; i < total - 1; ++i)
        if (heard.getSample (0, i) < 0 && heard.getSample (0, i + 1) >= 0)
            ++upward;
    EXPECT_NEAR (upward / 1.5, 1000.0, 2.0);
}
