/*
 * Builds a two-stem PCM song with the builder the import uses, then checks two things. The intact
 * song must open with the length it was written with. Overwriting a single 32-bit header field
 * must make both MovieFile::open and openSongMedia refuse the song with an error mentioning
 * damage. Each case builds its own folder and song, so one patch never carries into the next case.
 */
#include <gtest/gtest.h>
#include "engine/MovieFile.h"
#include "engine/OfflineRender.h"
#include "engine/SongBuilder.h"
#include "engine/SongMedia.h"
#include "engine/WavFileReader.h"
#include "StemFixtures.h"

using namespace StemFixtures;

namespace
{
    /** A small PCM song of two stems, built as the import builds it. */
    juce::File buildPcmSong (const TempFolder& folder)
    {
        std::vector<SongBuilder::TrackInput> inputs;
        for (int i = 0; i < 2; ++i)
        {
            auto wav = folder.child ("stem" + juce::String (i) + ".wav");
            writeWav (wav, sines (2, 22050, 44100, 300.0 + 100 * i));
            juce::String error;
            inputs.push_back ({ WavFileReader::open (wav, error), "stem" });
        }
        SongBuilder::Options options;
        options.codec = SongCodec::pcm16;
        juce::String error;
        auto song = folder.child ("song.mov");
        // ASSERT_* cannot be used in a function that returns a value, so a failed build is only
        // recorded and the path is returned anyway; the caller's open then fails as well.
        EXPECT_TRUE (SongBuilder::build (std::move (inputs), song, options, error)) << error;
        return song;
    }
}

TEST (MovieTiming, AnIntactSongOpens)
{
    TempFolder folder;
    juce::String error;
    auto movie = MovieFile::open (buildPcmSong (folder), error);
    ASSERT_NE (movie, nullptr) << error;
    // Both stems were written with 22050 as their length argument, and the opened song must report
    // that same duration.
    EXPECT_EQ (movie->getInfo().durationSamples, 22050);
}

TEST (MovieTiming, LyingHeadersAreReportedAsDamageEverywhere)
{
    // Each case names the box to patch, the field offset inside it and the value written there;
    // what labels any failure.
    struct Case { const char* what; const char* box; int offset; juce::uint32 value; };
    // The third duration case is 22050 + 44100, one second at 44100 Hz past the length actually
    // written; the time-scale cases change the units in which every duration in the media is read.
    const Case cases[] = {
        { "track duration 0x7fffffff", "tkhd", trackDurationField, 0x7fffffffu },
        { "track duration 0xffffffff", "tkhd", trackDurationField, 0xffffffffu },
        { "track duration a second too long", "tkhd", trackDurationField, 22050 + 44100 },
        { "media time scale 1", "mdhd", mediaTimeScaleField, 1 },
        { "media time scale 100", "mdhd", mediaTimeScaleField, 100 },
    };

    for (auto& c : cases)
    {
        TempFolder folder;
        auto song = buildPcmSong (folder);
        // Stops the test if the field could not be patched, since the checks below would then be
        // testing an intact file.
        ASSERT_TRUE (patchMovieBox (song, c.box, c.offset, c.value)) << c.what;

        juce::String error;
        EXPECT_EQ (MovieFile::open (song, error), nullptr) << c.what;
        EXPECT_TRUE (error.contains ("damaged")) << c.what << ": " << error;

        // The player and render open songs the same way.
        error.clear();
        // error is cleared first so that the damage check sees only the message from the second
        // way of opening.
        EXPECT_EQ (openSongMedia (song, error), nullptr) << c.what;
        EXPECT_TRUE (error.contains ("damaged")) << c.what << ": " << error;
    }
}
