/*
 * Gives each test a QuickTimeMovieComponent whose loader answers every file with one three-track,
 * 45-second noise song, except a file named "missing.qzm", which fails with an error. SetUp and
 * TearDown reset the shared movie engine and player state, so no test sees another's; TearDown
 * closes the movie and stops using the seg movie before resetting. loadAndStart loads a movie and
 * starts using the seg movie. render then pulls stereo audio from the engine's destination player,
 * and songSample gives the unmixed sum to compare against.
 */
#pragma once
#include <gtest/gtest.h>
#include "player/PlayerState.h"
#include "player/QuickTimeMovieComponent.h"
#include "support/SyntheticSong.h"

/** A movie player component over an in-memory song, rendered by the test itself. */
struct PlayerFixture : ::testing::Test
{
    static constexpr double sr = 44100.0;

    std::shared_ptr<MemoryMediaSource> song = SyntheticSong::noiseSong (3, 45.0);
    QuickTimeMovieComponent qt { [this] (const juce::File& f, juce::String& error) -> std::shared_ptr<const MediaSource>
                                 {
                                     if (f.getFileName() == "missing.qzm") { error = "no such file"; return nullptr; }
                                     return song;
                                 },
                                 nullptr };

    void SetUp() override
    {
        movieEngine().reset();
        playerState().reset();
    }

    void TearDown() override
    {
        qt.closeMovie();
        qt.stopUsingSegMovie();
        movieEngine().reset();
        playerState().reset();
    }

    void loadAndStart()
    {
        ASSERT_TRUE (qt.loadMovie (juce::File ("/songs/a.qzm"), false));
        qt.startUsingSegMovie();
    }

    MoviePlayer& dest() { return movieEngine().gDestMovie->getPlayer(); }

    juce::AudioBuffer<float> render (double seconds)
    {
        juce::AudioBuffer<float> out (2, (int) (seconds * sr));
        /* Renders in blocks of at most 1024 frames: 0.05 s is 2205 frames, taken as 1024, 1024 and
           157. */
        for (int done = 0; done < out.getNumSamples();)
        {
            const int n = juce::jmin (1024, out.getNumSamples() - done);
            dest().render (out.getWritePointer (0, done), out.getWritePointer (1, done), n);
            done += n;
        }
        return out;
    }

    /** The mix of every track at a song-time sample, left channel. */
    float songSample (juce::int64 i)
    {
        float sum = 0;
        /* Tracks are numbered from 1, and the sum skips any gain or routing. */
        for (int t = 1; t <= song->getNumTracks(); ++t)
            sum += song->getTrackSamples (t).getSample (0, (int) i);
        return sum;
    }
};
