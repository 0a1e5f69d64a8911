/*
 * Checks that a song movie built from two synthetic stems renders requested time ranges as exactly
 * what a continuous decode of the movie holds there. buildSong writes the stems and assembles them
 * into a song with the chosen codec. mixedRange reads each track's range straight from the movie
 * and sums the tracks, and concatenate joins those mixes in request order as the reference for
 * OfflineRender's output. A second test checks that a text file and an absent file both fail to
 * open.
 */
#include "StemFixtures.h"
#include "engine/OfflineRender.h"
#include "engine/SongMedia.h"
#include "import/SongMovieAssembly.h"
#include <gtest/gtest.h>

using namespace StemFixtures;

namespace
{
    constexpr int sr = 44100;

    /** A two-stem song file built as the import builds it. */
    juce::File buildSong (const TempFolder& folder, SongCodec codec)
    {
        writeWav (folder.child ("stems/01 a.wav"), sines (2, 6 * sr, sr, 330.0, 0.3f));
        // A sine shaped by a slow cosine, so the second stem's waveform is unlike the first stem's
        // 330 Hz sine.
        writeWav (folder.child ("stems/02 b.wav"), makeSignal (2, 6 * sr, [] (int, int i) { return 0.2f * (float) std::sin (i * 0.0123) * (float) std::cos (i * 0.00071); }));
        double length = 0;
        SongAssemblyOptions options;
        options.codec = codec;
        const auto name = codec == SongCodec::aac ? "song.qzm" : "song.mov";
        // EXPECT rather than ASSERT, since gtest's fatal assertions work only in functions
        // returning void; on failure the path is still returned and the open that follows fails.
        EXPECT_EQ (makeSongFromCorvelMusicFolder (folder.child ("stems"), {}, folder.path(), name, 0, length, options), 0);
        return folder.child (name);
    }

    /** What a continuous decode of the song holds in [from, to): the tracks summed. */
    juce::AudioBuffer<float> mixedRange (const juce::File& song, double from, double to)
    {
        juce::String error;
        auto movie = MovieFile::open (song, error);
        // Times become sample indices by truncation: 1.0 to 2.0 s gives start 44100 and n 44100.
        const int start = (int) (from * sr), n = (int) (to * sr) - start;
        juce::AudioBuffer<float> mix (2, n), track;
        mix.clear();
        // Tracks are numbered from 1.
        for (int t = 1; t <= (int) movie->getInfo().tracks.size(); ++t)
        {
            EXPECT_TRUE (movie->readRange (t, start, n, track));
            // jmin maps a one-channel track's single channel onto both sides of the mix.
            for (int ch = 0; ch < 2; ++ch)
                mix.addFrom (ch, 0, track, juce::jmin (ch, track.getNumChannels() - 1), 0, n);
        }
        return mix;
    }

    juce::AudioBuffer<float> concatenate (const std::vector<juce::AudioBuffer<float>>& parts)
    {
        int total = 0;
        for (auto& p : parts) total += p.getNumSamples();
        juce::AudioBuffer<float> out (2, total);
        int at = 0;
        for (auto& p : parts)
        {
            for (int ch = 0; ch < 2; ++ch)
                out.copyFrom (ch, at, p, ch, 0, p.getNumSamples());
            at += p.getNumSamples();
        }
        return out;
    }
}

TEST (SongPlayback, SegmentsOfSongFilesRenderAsTheirRanges)
{
    for (auto codec : { SongCodec::pcm16, SongCodec::aac })
    {
        TempFolder folder;
        auto song = buildSong (folder, codec);
        juce::String error;
        auto media = openSongMedia (song, error);
        ASSERT_NE (media, nullptr) << error;

        RenderRequest request;
        // The repeated range makes the render go back to 3.0 s after reaching 4.0 s; three
        // one-second ranges give 132300 samples.
        request.ranges = { { 1.0, 2.0 }, { 3.0, 4.0 }, { 3.0, 4.0 } };
        auto rendered = OfflineRender::render (media, request);
        auto expected = concatenate ({ mixedRange (song, 1.0, 2.0), mixedRange (song, 3.0, 4.0), mixedRange (song, 3.0, 4.0) });

        ASSERT_EQ (rendered.getNumSamples(), expected.getNumSamples());
        // 16-bit PCM decodes bit-exactly, so the render must equal the reference; AAC is lossy and
        // is held to an error energy below -60 dB.
        if (codec == SongCodec::pcm16)
            EXPECT_EQ (maxDifference (expected, rendered), 0.0f);
        else
            EXPECT_LT (errorDb (expected, rendered), -60.0);
    }
}

TEST (SongPlayback, FilesThatAreNotSongsDoNotOpen)
{
    TempFolder folder;
    folder.child ("garbage.qzm").replaceWithText ("not a movie");
    juce::String error;
    EXPECT_EQ (openSongMedia (folder.child ("garbage.qzm"), error), nullptr);
    EXPECT_TRUE (error.isNotEmpty());
    EXPECT_EQ (openSongMedia (folder.child ("missing.qzm"), error), nullptr);
}
