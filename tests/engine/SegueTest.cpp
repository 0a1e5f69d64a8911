/*
 * Checks the output's segue from one player to an armed next player, which must take over at
 * exactly the armed sample. The tests cover every block size and output pair, tempo and key
 * changes, disarming, and a song preloaded from its file. Players run in offline mode, so
 * renderThroughOutput drives them through the device path block by block. Each result is compared
 * with OfflineRender of both songs joined by backToBack. Where stretching rules out exact equality
 * across the join, joinSound measures gaps and clicks. takeSegueDone reports the switch once, and
 * setPlayer (nullptr) or releasePlayer detaches players before they are destroyed.
 */
#include <gtest/gtest.h>
#include "support/WaitFor.h"
#include "engine/AudioOutput.h"
#include "engine/OfflineRender.h"
#include "engine/SongPreload.h"
#include "support/SineSongMovie.h"
#include "support/SyntheticSong.h"
#include "engine/SongMedia.h"
#include <thread>

namespace
{
    constexpr double sr = 44100.0;

    // Wraps one buffer as a single-track song at 44100 Hz.
    std::shared_ptr<MemoryMediaSource> songOf (juce::AudioBuffer<float> stem)
    {
        std::vector<MemoryMediaSource::Track> tracks;
        tracks.push_back ({ "stem 1", std::move (stem) });
        return std::make_shared<MemoryMediaSource> (sr, std::move (tracks));
    }

    /** A player of the whole song, driven by whoever renders it. */
    std::unique_ptr<MoviePlayer> wholeSongPlayer (std::shared_ptr<const MediaSource> media, double rate = 1.0,
                                                  double cents = 0.0)
    {
        // The edit list is one insert covering the whole media at position 0. Offline mode means
        // the player moves only when the output renders it.
        auto player = std::make_unique<MoviePlayer> (media, MoviePlayer::Mode::offline);
        player->setEditList (EditList().withInsert (0, media->getLengthInSamples(), 0));
        player->setRate (rate);
        player->setPitch (cents);
        player->start();
        return player;
    }

    /** Renders through the output's device path, in blocks of blockSize, numSamples in all. */
    juce::AudioBuffer<float> renderThroughOutput (AudioOutput& output, int numSamples, int blockSize)
    {
        juce::AudioBuffer<float> out (2, numSamples);
        juce::AudioBuffer<float> block (2, blockSize);
        // The last block is whatever remains. For example, 1000 samples in blocks of 441 go as
        // 441, 441 and 118.
        for (int done = 0; done < numSamples;)
        {
            const int n = juce::jmin (blockSize, numSamples - done);
            output.renderDeviceBlock (block.getArrayOfWritePointers(), 2, n);
            for (int ch = 0; ch < 2; ++ch)
                out.copyFrom (ch, done, block, ch, 0, n);
            done += n;
        }
        return out;
    }

    juce::AudioBuffer<float> backToBack (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        juce::AudioBuffer<float> joined (2, a.getNumSamples() + b.getNumSamples());
        for (int ch = 0; ch < 2; ++ch)
        {
            joined.copyFrom (ch, 0, a, ch, 0, a.getNumSamples());
            joined.copyFrom (ch, a.getNumSamples(), b, ch, 0, b.getNumSamples());
        }
        return joined;
    }

    // Returns the first sample index at which either channel differs, or -1 if the first n samples
    // all match.
    int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int n)
    {
        for (int i = 0; i < n; ++i)
            for (int ch = 0; ch < 2; ++ch)
                if (a.getSample (ch, i) != b.getSample (ch, i))
                    return i;
        return -1;
    }

    /** The sound check of a join that cannot be sample-exact (stretched material): within the
        window, no run of near-silence (a gap) and no step between neighbouring samples larger
        than the signal's own steepest step allows (a click). */
    struct JoinSound
    {
        // The longest run of consecutive samples with absolute value under 0.02.
        int longestQuietRun = 0;
        // The largest absolute difference between neighbouring samples.
        float largestStep = 0;
    };

    // Reads only channel 0, and reads the sample before from, so from must be at least 1.
    JoinSound joinSound (const juce::AudioBuffer<float>& x, int from, int to)
    {
        JoinSound s;
        int run = 0;
        for (int i = from; i < to; ++i)
        {
            const float v = x.getSample (0, i);
            run = std::abs (v) < 0.02f ? run + 1 : 0;
            s.longestQuietRun = juce::jmax (s.longestQuietRun, run);
            s.largestStep = juce::jmax (s.largestStep, std::abs (v - x.getSample (0, i - 1)));
        }
        return s;
    }

}

TEST (Segue, TheNextSongStartsOnTheVerySampleWhereTheFirstEnds)
{
    auto songA = SyntheticSong::noiseSong (2, 1.3);
    auto songB = SyntheticSong::noiseSong (3, 0.9);
    // Both songs are rendered with a default request and laid end to end. That is the sound a
    // sample-exact segue has to produce.
    const auto expected = backToBack (OfflineRender::render (songA, {}), OfflineRender::render (songB, {}));
    const int joined = expected.getNumSamples();

    // Joins at every place in a block: block sizes that divide neither song, and one larger than the device's usual.
    for (int blockSize : { 512, 441, 1, 8192 })
    {
        AudioOutput output;
        auto a = wholeSongPlayer (songA);
        auto b = wholeSongPlayer (songB);
        output.setPlayer (a.get());
        // Armed at A's full duration, which is the sample where A ends.
        output.setNextPlayer (b.get(), a->getDuration());

        // The 4096 samples beyond the join show whether anything plays after B ends.
        const auto out = renderThroughOutput (output, joined + 4096, blockSize);
        EXPECT_EQ (firstDifference (out, expected, joined), -1) << "block " << blockSize;
        EXPECT_EQ (out.getMagnitude (joined, 4096), 0.0f) << "block " << blockSize << ": the second song played once";
        // The flag is cleared when read, so a second call in a row reports false.
        EXPECT_TRUE (output.takeSegueDone());
        EXPECT_FALSE (output.takeSegueDone());
        output.setPlayer (nullptr);
    }
}

TEST (Segue, StemsOnAHighPairJoinAsOnMain)
{
    // The rest of the block after the join comes from the next song on every output, not only the first few.
    auto songA = SyntheticSong::noiseSong (2, 1.3);
    auto songB = SyntheticSong::noiseSong (3, 0.9);
    const auto expected = backToBack (OfflineRender::render (songA, {}), OfflineRender::render (songB, {}));
    // Twelve outputs are six pairs, and pair 6 lands on outputs 10 and 11, which is why the copy
    // below reads channel 10 + ch.
    const int joined = expected.getNumSamples(), outputs = 12, blockSize = 512;   // the join falls inside a block

    AudioOutput output;
    auto a = wholeSongPlayer (songA);
    auto b = wholeSongPlayer (songB);
    for (auto* player : { a.get(), b.get() })
        for (int track = 1; track <= player->getNumTracks(); ++track)
            player->setTrackOutputs (track, OutputPairs::single (6));
    output.setPlayer (a.get());
    output.setNextPlayer (b.get(), a->getDuration());

    juce::AudioBuffer<float> onPair6 (2, joined), block (outputs, blockSize);
    for (int done = 0; done < joined;)
    {
        const int n = juce::jmin (blockSize, joined - done);
        output.renderDeviceBlock (block.getArrayOfWritePointers(), outputs, n);
        for (int ch = 0; ch < 2; ++ch)
            onPair6.copyFrom (ch, done, block, 10 + ch, 0, n);
        done += n;
    }
    EXPECT_EQ (firstDifference (onPair6, expected, joined), -1);
    output.setPlayer (nullptr);
}

TEST (Segue, AnArmedPlayerWaitsWhileTheMovieGrowsAndIsDroppedWhenDisarmed)
{
    auto songA = SyntheticSong::noiseSong (1, 0.5);
    auto songB = SyntheticSong::noiseSong (1, 0.5);
    const int lengthA = (int) songA->getLengthInSamples();

    // Each case leaves B armed for a position A will not reach, or disarmed.
    struct Case { const char* name; bool disarm; juce::int64 armedAt; };
    const Case cases[] {
        { "armed for another length (a segment was appended since)", false, lengthA + 100 },
        { "disarmed before the end", true, lengthA },
    };
    for (const auto& c : cases)
    {
        AudioOutput output;
        auto a = wholeSongPlayer (songA);
        auto b = wholeSongPlayer (songB);
        output.setPlayer (a.get());
        // In the first case, armedAt is lengthA + 100 while A ends at lengthA, so the output must
        // not switch.
        output.setNextPlayer (b.get(), c.armedAt);
        if (c.disarm)
        {
            // Disarming returns the player that was armed.
            EXPECT_EQ (output.setNextPlayer (nullptr, -1), b.get()) << c.name;
        }

        const auto out = renderThroughOutput (output, lengthA + 4096, 512);
        EXPECT_EQ (out.getMagnitude (lengthA, 4096), 0.0f) << c.name << ": today's end, silence";
        EXPECT_FALSE (output.takeSegueDone()) << c.name;
        output.setPlayer (nullptr);
    }
}

TEST (Segue, WithTempoAndKeyChangedThereIsNoGapAndNoClick)
{
    // Sines: a gap shows as a run of near-silence, a click as a step steeper than the tones have.
    auto songA = songOf (SyntheticSong::sine (2, 57300, sr, 441.0, 0.4f));
    auto songB = songOf (SyntheticSong::sine (2, 40000, sr, 441.0, 0.4f));
    RenderRequest plain, stretched;
    // Tempo 1.25 and +200 cents, that is two semitones up.
    stretched.rate = 1.25;
    stretched.pitchCents = 200.0;

    struct Case { const char* name; const RenderRequest& first; const RenderRequest& second; };
    const Case cases[] {
        { "into a song at tempo 1.25 and +200 cents", plain, stretched },
        { "out of a song at tempo 1.25 and +200 cents (its stretcher drained to its end)", stretched, plain },
    };
    for (const auto& c : cases)
    {
        const auto renderedA = OfflineRender::render (songA, c.first);
        const auto expected = backToBack (renderedA, OfflineRender::render (songB, c.second));
        // The join falls where A's own render ends, which at tempo 1.25 is shorter than A's source
        // length.
        const int join = renderedA.getNumSamples();

        AudioOutput output;
        auto a = wholeSongPlayer (songA, c.first.rate, c.first.pitchCents);
        auto b = wholeSongPlayer (songB, c.second.rate, c.second.pitchCents);
        output.setPlayer (a.get());
        output.setNextPlayer (b.get(), a->getDuration());
        const auto out = renderThroughOutput (output, expected.getNumSamples() + 8192, 512);
        ASSERT_TRUE (output.takeSegueDone()) << c.name;

        // Across the join, measured against the two songs rendered back to back.
        const int from = join - 2048, to = join + 8192;
        const auto heard = joinSound (out, from, to);
        const auto backToBackSound = joinSound (expected, from, to);
        // The heard join may be no quieter for longer than the offline pair, and its steepest step
        // may be at most 5% above theirs.
        EXPECT_LE (heard.longestQuietRun, backToBackSound.longestQuietRun) << c.name << ": a gap at the join";
        EXPECT_LE (heard.largestStep, backToBackSound.largestStep * 1.05f) << c.name << ": a click at the join";

        // Here even sample for sample, the second song played once; then only a stretcher's own
        // short tail, as at the end of any song.
        EXPECT_EQ (firstDifference (out, expected, expected.getNumSamples()), -1) << c.name;
        // The first 4096 samples past the expected end are left for the stretcher's tail. The 4096
        // after them must be silent.
        EXPECT_EQ (out.getMagnitude (expected.getNumSamples() + 4096, 4096), 0.0f) << c.name;
    }
}

TEST (Segue, APreloadedSongFromItsFileTakesOverWithItsMixAndFirstSection)
{
    juce::TemporaryFile folder;
    const auto movie = writeSineSongMovie (folder.getFile(), "next.qzm", 3);
    ASSERT_TRUE (movie.existsAsFile());

    juce::String error;
    // The same opener serves both this direct open and SongPreload's background open.
    auto opener = [] (const juce::File& f, juce::String& why) { return openSongMedia (f, why); };
    auto media = opener (movie, error);
    ASSERT_NE (media, nullptr) << error;

    AudioOutput output;
    SongPreload::Plan plan;
    plan.movieFile = movie;
    // Maps the song's length to a first section from 0.5 s to half the length. The expected range
    // of 0.5–1.5 below matches this only for a three-second song.
    plan.firstSegment = [] (double songSeconds) { return std::pair<double, double> (0.5, songSeconds / 2); };
    // Muting track 2 and setting volume 128 are checked against an offline render with track 2
    // muted and volume 0.5.
    plan.applyMix = [] (EngineMovie& m) { m.setTrackVolume (2, 0); m.setVolume (128); };
    SongPreload preload (opener, &output, plan);
    // Waits up to 20 s for the preload to either succeed or fail.
    ASSERT_TRUE (waitFor ([&] { return preload.isReady() || preload.hasFailed(); }, 20000)) << "preload never ended";
    ASSERT_TRUE (preload.isReady()) << preload.getError();
    EXPECT_GE (preload.getPlayer().getBufferedAhead(), SongPreload::primeSamples (sr, (juce::int64) sr));

    auto* next = &preload.getPlayer();
    auto songA = SyntheticSong::noiseSong (1, 0.4);
    auto a = wholeSongPlayer (songA);
    output.setPlayer (a.get());
    output.setNextPlayer (next, a->getDuration());
    const int lengthA = (int) songA->getLengthInSamples();
    // Renders A, the one-second first section of the next song, and 2048 samples beyond, which
    // must be silent.
    const auto out = renderThroughOutput (output, lengthA + 44100 + 2048, 512);
    ASSERT_TRUE (output.takeSegueDone());

    RenderRequest firstSection;
    firstSection.ranges = { { 0.5, 1.5 } };
    firstSection.mutedTracks = { 2 };
    firstSection.volume = 0.5f;
    const auto expected = backToBack (OfflineRender::render (songA, {}), OfflineRender::render (media, firstSection));
    EXPECT_EQ (firstDifference (out, expected, expected.getNumSamples()), -1);
    EXPECT_EQ (out.getMagnitude (expected.getNumSamples(), 2048), 0.0f);

    // The message thread takes the movies over; the output keeps the player it now renders.
    auto movies = preload.takeMovies();
    ASSERT_NE (movies.destination, nullptr);
    // 0.5 s at 44100 Hz is 22050 samples.
    EXPECT_EQ (movies.firstIn, (juce::int64) (0.5f * 44100.0f));
    EXPECT_DOUBLE_EQ (movies.firstEnd, 1.5);
    // A is released from the output before it is destroyed. The preloaded player that took over
    // stays owned by the destination movie, and the last check confirms it is the same object.
    output.releasePlayer (a.get());
    a.reset();
    movies.song.reset();
    movies.source.reset();
    EXPECT_EQ (&movies.destination->getPlayer(), next);
}
