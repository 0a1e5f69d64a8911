/*
 * Tests the song loader. movieNameFromText takes the movie name out of a song text's url entry,
 * and movieFileFor resolves that name beside the song file. getFileData runs a whole load against
 * a FakeLoadTarget, which records alerts, opened movies, set-list removals and section callbacks.
 * Each test writes a song text, and sometimes an empty movie file, into the test home's songs
 * folder, calls the loader, then checks what the target recorded and what the shared songState
 * holds.
 */
#include <gtest/gtest.h>
#include "SongFakes.h"
#include "SongTexts.h"
#include "song/SongLoader.h"
#include "song/SongState.h"
#include "../support/TestHome.h"

namespace
{
    class SongLoaderTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // songState is global, so it is cleared before each test and again in TearDown, which
            // keeps one test's song from leaking into the next.
            songState().reset();
            folder = home.songsFolder();
            folder.createDirectory();
            // Only a path here: the file exists once writeSong is called, which is what the
            // missing-file test relies on.
            songFile = folder.getChildFile ("song_sqzm0089_0301.js");
        }

        void TearDown() override { songState().reset(); }

        void writeSong (const juce::String& text) { ASSERT_TRUE (songFile.replaceWithText (text)); }
        void writeMovie (const juce::String& name) { ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("movie")); }

        TestHome home;
        juce::File folder, songFile;
        // The 200.0 given here is what the last section's stop time becomes in
        // LoadedSongFillsTheSections.
        FakeLoadTarget target { 200.0 };
        SectionModelData model;
    };
}

// The name runs from after "songs/" to a closing quote followed by a comma. Without that comma, or
// with a space after the colon, the expected result is an empty name.
TEST_F (SongLoaderTest, MovieNameRunsToQuoteComma)
{
    EXPECT_EQ (movieNameFromText (sampleSongText()), "sqzm0089_0301.qzm");
    EXPECT_EQ (movieNameFromText ("\n'url':\"songs/a b.mov\","), "a b.mov");
    EXPECT_EQ (movieNameFromText ("\n'url':\"songs/unterminated.mov\""), "");
    EXPECT_EQ (movieNameFromText ("\n'url': \"songs/spaced.mov\","), "");
}

// Any name with a separator, a dot entry, nothing at all or a root gives a default File; only a
// bare name maps into the song's own folder.
TEST_F (SongLoaderTest, MovieNamesThatLeaveTheFolderAreRefused)
{
    for (auto* name : { "../escape.qzm", "sub/x.qzm", "..", ".", "", "a\\b.qzm", "/etc/passwd" })
        EXPECT_EQ (movieFileFor (songFile, name), juce::File()) << name;
    EXPECT_EQ (movieFileFor (songFile, "ok.qzm"), folder.getChildFile ("ok.qzm"));
}

// The alert text joins the message and the path with no space between them. The song file is still
// recorded in songState even though nothing loads.
TEST_F (SongLoaderTest, MissingSongFileShowsTheAlertAndLoadsNothing)
{
    EXPECT_FALSE (getFileData (songFile.getFullPathName(), model, target));
    ASSERT_EQ (target.alerts.size(), 1u);
    EXPECT_EQ (target.alerts[0].first, "The song data file does not exist" + songFile.getFullPathName());
    EXPECT_EQ (target.alerts[0].second, "Sorry, the song data file does not exist");
    EXPECT_TRUE (target.openedMovies.empty());
    EXPECT_EQ (target.sectionsLoadedCalls, 0);
    EXPECT_EQ (songState().gSongFile, songFile);
}

TEST_F (SongLoaderTest, MissingMovieRemovesTheSongWithoutAlert)
{
    writeSong (sampleSongText());
    EXPECT_FALSE (getFileData (songFile.getFullPathName(), model, target));
    EXPECT_EQ (target.removedFromSetList, 1);
    EXPECT_TRUE (target.alerts.empty());
    EXPECT_TRUE (target.openedMovies.empty());
    EXPECT_EQ (model.getNumSections(), 0);
}

// The song sits one folder down, so "../outside.qzm" names a movie that really exists; the load
// must still drop it.
TEST_F (SongLoaderTest, EscapingMovieNameIsTreatedAsMissing)
{
    writeMovie ("outside.qzm");
    const auto inner = folder.getChildFile ("inner");
    inner.createDirectory();
    songFile = inner.getChildFile ("song_x_0301.js");
    writeSong (sampleSongText().replace ("sqzm0089_0301.qzm", "../outside.qzm"));

    EXPECT_FALSE (getFileData (songFile.getFullPathName(), model, target));
    EXPECT_EQ (target.removedFromSetList, 1);
    EXPECT_TRUE (target.openedMovies.empty());
}

TEST_F (SongLoaderTest, UrlWithoutMovieNameIsAMissingMovie)
{
    writeSong (songTextWith ({ "'mix': 'No url',", "'url':\"songs/\"," }));
    EXPECT_FALSE (getFileData (songFile.getFullPathName(), model, target));
    EXPECT_EQ (target.removedFromSetList, 1);
    EXPECT_TRUE (target.openedMovies.empty());
}

TEST_F (SongLoaderTest, MovieThatDoesNotOpenShowsItsAlert)
{
    writeSong (sampleSongText());
    writeMovie ("sqzm0089_0301.qzm");
    target.movieOpens = false;

    EXPECT_FALSE (getFileData (songFile.getFullPathName(), model, target));
    const auto movie = folder.getChildFile ("sqzm0089_0301.qzm");
    ASSERT_EQ (target.alerts.size(), 1u);
    EXPECT_EQ (target.alerts[0].first, "Couldn't load the .mov file: " + movie.getFullPathName());
    EXPECT_EQ (target.alerts[0].second, "Sorry, couldn't load the .mov file");
    EXPECT_EQ (target.sectionsLoadedCalls, 0);

    // Loaded from the set list, which names the song in its own alert: no box here.
    target.alerts.clear();
    // The trailing false suppresses the alert box while still failing the load.
    EXPECT_FALSE (getFileData (songFile.getFullPathName(), model, target, false));
    EXPECT_TRUE (target.alerts.empty());
}

TEST_F (SongLoaderTest, LoadedSongFillsTheSections)
{
    writeSong (sampleSongText());
    writeMovie ("sqzm0089_0301.qzm");

    EXPECT_TRUE (getFileData (songFile.getFullPathName(), model, target));
    ASSERT_EQ (target.openedMovies.size(), 1u);
    EXPECT_EQ (target.openedMovies[0], folder.getChildFile ("sqzm0089_0301.qzm"));
    EXPECT_EQ (target.sectionsLoadedCalls, 1);
    EXPECT_EQ (model.getNumSections(), 3);
    EXPECT_EQ (model.stopTime.getLast(), 200.0f);
    EXPECT_EQ (songState().gSongFile, songFile);
    EXPECT_EQ (songState().gSongMovieName, "sqzm0089_0301.qzm");
    EXPECT_TRUE (target.alerts.empty());
}
