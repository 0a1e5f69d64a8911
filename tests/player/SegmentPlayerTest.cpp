/*
 * Exercises the segment player on qt. Each append copies a song time range into the destination
 * movie through startUsingSegMovie, and rendering plays the appended ranges back to back. The
 * fixture's SegmentParams refers to loopFlag and loopIndex, which the segment callback clears when
 * a repeated range ends. In getPosition, mode 0 gives time in the destination and mode 2 gives
 * time in the song.
 */
#include <gtest/gtest.h>
#include "support/PlayerFixture.h"

namespace
{
    struct SegmentPlayerTest : PlayerFixture
    {
        bool loopFlag = true;
        int loopIndex = 4;
        SegmentParams request { loopFlag, loopIndex };

        // mov is written with each call; -1 records the range without adding material, as the
        // reinitialisation test shows.
        void append (float from, float to, int mov = 0)
        {
            request.sTime = from;
            request.eTime = to;
            request.mov = mov;
            qt.startUsingSegMovie (&request);
        }
    };
}

TEST_F (SegmentPlayerTest, OperationsWithoutAMovieDoNothing)
{
    EXPECT_EQ (qt.getMovieDuration(), 0.0);
    EXPECT_EQ (qt.getPosition (0), -1.0);
    EXPECT_EQ (qt.getTimeFromEnd(), -1.0);
    EXPECT_EQ (qt.getTrackName (1), "-blank-");
    EXPECT_FALSE (qt.isPlaying());
    EXPECT_EQ (qt.getMovieVolume(), 0.0f);
    qt.play();
    qt.enableTrack (1, false);
    qt.setTrackVolume (1, 100);
    qt.avControlSetRate (1.2f);
    qt.startUsingSegMovie (&request);
    EXPECT_EQ (movieEngine().gDestMovie, nullptr);
    EXPECT_FALSE (qt.loadMovie (juce::File ("/songs/missing.qzm"), false));
    EXPECT_FALSE (qt.hasMovie());
}

TEST_F (SegmentPlayerTest, AppendedSegmentsPlayBackToBackAndPositionsFollowTheSong)
{
    loadAndStart();
    ASSERT_NE (movieEngine().gSrcMovie, nullptr);
    EXPECT_EQ (movieEngine().gDestMovie->getDuration(), 0);
    EXPECT_DOUBLE_EQ (qt.getMovieDuration (0), 45.0);

    append (10.0f, 20.0f);
    qt.play();
    auto first = render (9.0);      // 1 s before the end of the first segment
    append (30.0f, 40.0f);
    // 9 s into the destination is 1 s before the first range ends at 20; measured against the new
    // range starting at 30, that reads 29.
    EXPECT_NEAR (qt.getPosition (2), 29.0, 1e-6);   // already based on the newly appended range
    EXPECT_DOUBLE_EQ (qt.getMovieDuration (1), 40.0);
    auto second = render (4.0);     // 3 s into the second segment
    EXPECT_NEAR (qt.getPosition (2), 33.0, 1e-6);
    // After 4 more seconds the destination has played 13 s, and the song position is 3 s into the
    // 30 s range.
    EXPECT_NEAR (qt.getPosition (0), 13.0, 1e-6);

    // No gap, repeat or loss at the boundary.
    const int boundary = (int) sr;   // 1 s into `second`
    for (int i = -3; i < 3; ++i)
    {
        // Three samples on each side of the join: before it the source is just under 20 s, and
        // from it on the source starts at 30 s.
        const auto srcIndex = i < 0 ? (juce::int64) (20 * sr) + i : (juce::int64) (30 * sr) + i;
        EXPECT_FLOAT_EQ (second.getSample (0, boundary + i), songSample (srcIndex)) << i;
    }
    EXPECT_FLOAT_EQ (first.getSample (0, 0), songSample ((juce::int64) (10 * sr)));
}

TEST_F (SegmentPlayerTest, RepeatingASectionArmsTheCallbackOnTheSecondAppendOnly)
{
    loadAndStart();
    append (0.0f, 2.0f);
    // A range appended before play does not arm the callback. The same range appended again while
    // playing arms it, with this request as its target.
    EXPECT_EQ (movieEngine().gSegmentCallback, nullptr);
    qt.play();
    append (0.0f, 2.0f);
    EXPECT_EQ (movieEngine().gSegmentCallback, &request);

    // At 1.9 s the 2 s end has not been passed, so delivering callbacks leaves the flags as they
    // were.
    render (1.9);
    qt.deliverTimeCallbacks();
    EXPECT_TRUE (loopFlag);
    render (0.2);   // passes destination time 2 s, the end of the range in song time units
    qt.deliverTimeCallbacks();
    // Passing the end clears loopFlag, sets loopIndex to -1 and disarms the callback.
    EXPECT_FALSE (loopFlag);
    EXPECT_EQ (loopIndex, -1);
    EXPECT_EQ (movieEngine().gSegmentCallback, nullptr);
}

TEST_F (SegmentPlayerTest, EmptyRequestsAndReinitialisation)
{
    loadAndStart();
    auto* dest = movieEngine().gDestMovie.get();
    append (5.0f, 8.0f, -1);
    EXPECT_EQ (dest->getDuration(), 0);
    // A request with mov -1 still sets the apparent length to 8 and the last inserted source start
    // to 5 s, without adding material.
    EXPECT_DOUBLE_EQ (movieEngine().gCurLengApparent, 8.0);
    EXPECT_EQ (movieEngine().gLastInsertedSrcIn, (int) (5 * sr));

    append (0.0f, 0.000001f);   // ends within 0.1 time units: nothing at all
    EXPECT_EQ (movieEngine().gLastInsertedSrcIn, (int) (5 * sr));

    qt.startUsingSegMovie();    // already initialised: nothing changes
    EXPECT_EQ (movieEngine().gDestMovie.get(), dest);

    // Stopping drops the destination; starting again builds a new one and forgets the last
    // inserted start.
    qt.stopUsingSegMovie();
    EXPECT_EQ (movieEngine().gDestMovie, nullptr);
    EXPECT_FALSE (movieEngine().gStartCalled);
    qt.startUsingSegMovie();
    EXPECT_NE (movieEngine().gDestMovie, nullptr);
    EXPECT_EQ (movieEngine().gLastInsertedSrcIn, -1);

    qt.getPosition (3);
    EXPECT_EQ (qt.getMovieDuration (1), 0.0);
}

TEST_F (SegmentPlayerTest, MutingIsByVolumeAndRemembersTheLevel)
{
    loadAndStart();
    auto& dest = *movieEngine().gDestMovie;
    qt.setTrackVolume (2, 200);
    qt.enableTrack (2, false);
    // The second disable must not overwrite the remembered 200 with the muted 0.
    qt.enableTrack (2, false);
    EXPECT_EQ (dest.getTrackSettings (2).volume, 0);
    qt.enableTrack (2, true);
    EXPECT_EQ (dest.getTrackSettings (2).volume, 200);

    qt.enableTrack (3, false);
    qt.setTrackVolume (3, 100);   // muted: remembered only
    EXPECT_EQ (dest.getTrackSettings (3).volume, 0);
    qt.enableTrack (3, true);
    EXPECT_EQ (dest.getTrackSettings (3).volume, 100);

    qt.setMovieVolume (0.5f);
    EXPECT_FLOAT_EQ (qt.getMovieVolume(), 0.5f);
    EXPECT_EQ (qt.getTrackName (4), "-blank-");
    EXPECT_EQ (qt.getTrackName (1), "stem 1");
}

TEST_F (SegmentPlayerTest, RateNeverStartsAStoppedMovieAndTimeFromEndTruncates)
{
    loadAndStart();
    append (0.0f, 10.0f);
    EXPECT_EQ (qt.getTimeFromEnd(), -1.0);   // not started
    qt.avControlSetRate (1.25f);
    EXPECT_FALSE (qt.isPlaying());

    qt.avControlSetRate (1.0f);
    qt.play();
    EXPECT_TRUE (qt.isPlaying());
    qt.setPosition (0, 8.1);
    render (0.01);
    // 8.1 s into a 10 s range, plus 0.01 s rendered, leaves 1.89 s, which is reported in whole
    // seconds as 1.
    EXPECT_EQ (qt.getTimeFromEnd(), 1.0);    // 1.89 s left
}

TEST_F (SegmentPlayerTest, JumpNowContinuesIntoMaterialAppendedAfterTheEnd)
{
    loadAndStart();
    append (0.0f, 5.0f);
    qt.play();
    render (1.0);
    qt.setPosition (0, qt.getMovieDuration (2));   // to the very end of the destination
    // Jumping to the end of the destination with nothing after it gives silence until the 20 to 25
    // s range arrives. The first sound heard is then that range's first sample.
    render (0.05);                                 // silence while nothing follows
    append (20.0f, 25.0f);
    auto out = render (1.0);

    int firstSound = -1;
    for (int i = 0; i < out.getNumSamples() && firstSound < 0; ++i)
        if (out.getSample (0, i) != 0.0f)
            firstSound = i;
    ASSERT_GE (firstSound, 0);
    EXPECT_FLOAT_EQ (out.getSample (0, firstSound), songSample ((juce::int64) (20 * sr)));
    EXPECT_FLOAT_EQ (out.getSample (0, firstSound + 100), songSample ((juce::int64) (20 * sr) + 100));
}
