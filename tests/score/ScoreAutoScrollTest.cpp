/*
 * Tests ScoreAutoScroll, which turns the playing position into a place in a score image. The
 * fixture song has sections at 0-4, 4-8 and 8-12 s and one part whose section starts lie at 100,
 * 300 and 700 across two page files. positionInSection interpolates within a section. step applies
 * it on a tick, gated by view, global switches and a redraw interval. followTimeBar jumps to a
 * section start, and songLoaded forgets the last place shown.
 */
#include <gtest/gtest.h>
#include "score/ScoreAutoScroll.h"
#include "score/ScoreState.h"
#include "player/PlayerState.h"
#include "song/SectionModelData.h"

namespace
{
    /** Three sections of 4 s; the guitar part at 100, 300, 700 on two pages. */
    SectionModelData threeSectionSong()
    {
        SectionModelData song;
        song.appendSection (0, 4, "Intro");
        song.appendSection (4, 8, "Verse");
        song.appendSection (8, 12, "Chorus");
        song.chapScorePartName.add ("Guitar");
        // One entry per part: each position paired with the page file it lies on.
        song.stemPosArray.push_back ({ { 100, 300, 700 }, { "g1.png", "g1.png", "g2.png" } });
        song.scorePosIsValid = true;
        return song;
    }

    class ScoreAutoScrollTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            scoreState().reset();
            playerState().reset();
            scoreState().gAutoScroll = true;
            scoreState().gImagePart = 2;   // the first part
        }
        void TearDown() override { scoreState().reset(); playerState().reset(); }

        /** A tick in the image score view while section `section` plays, well after the last redraw. */
        std::optional<ScoreTarget> tickAt (double position, int section, juce::int64 nowMs = 10000)
        {
            // The tick's second field is the section plus one, so tickAt takes a zero-based
            // section.
            return scroller.step (song, { 11, section + 1, position, nowMs });
        }

        SectionModelData song = threeSectionSong();
        ScoreAutoScroll scroller;
    };

    TEST_F (ScoreAutoScrollTest, MovesInProportionToTheTimePlayedInTheSection)
    {
        struct Case { double position; int section; int loc; const char* file; };
        for (auto c : { Case { 1.0, 0, 150, "g1.png" },      // a quarter from 100 towards 300
                        Case { 0.0, 0, 100, "g1.png" },
                        Case { 6.0, 1, 500, "g1.png" },      // half-way from 300 to 700
                        Case { 5.0, 1, 400, "g1.png" } })
        {
            // The place is the section's start position plus the distance to the next start times
            // the fraction played. For example, 5.0 s in the 4-8 s section gives 300 + 400 x 0.25
            // = 400.
            const auto target = ScoreAutoScroll::positionInSection (song, 0, c.section, c.position);
            ASSERT_TRUE (target.has_value());
            EXPECT_EQ (target->loc, c.loc) << c.position;
            EXPECT_EQ (target->file, c.file);
        }
        // A shown step also records the place and the playing position in the global state.
        const auto shown = tickAt (1.0, 0);
        ASSERT_TRUE (shown.has_value());
        EXPECT_EQ (shown->loc, 150);
        EXPECT_EQ (scoreState().gLastScoreLoc, 150);
        EXPECT_DOUBLE_EQ (playerState().gLastPosInTimer, 1.0);
    }

    TEST_F (ScoreAutoScrollTest, TheLastSectionStaysStill)
    {
        // The last section has no next position to move towards, so it stays at 700 throughout.
        for (double position : { 8.0, 10.0, 11.9 })
            EXPECT_EQ (ScoreAutoScroll::positionInSection (song, 0, 2, position)->loc, 700) << position;
    }

    TEST_F (ScoreAutoScrollTest, RedrawsAtMostOncePer500ms)
    {
        // A step is shown only more than 500 ms after the last shown one. At 2.0 s the place is
        // 100 + 200 x 0.5 = 200.
        ASSERT_TRUE (tickAt (1.0, 0, 10000).has_value());
        EXPECT_FALSE (tickAt (2.0, 0, 10400).has_value());   // 400 ms later: too soon
        EXPECT_FALSE (tickAt (2.0, 0, 10500).has_value());   // exactly 500 ms: still too soon
        const auto later = tickAt (2.0, 0, 10501);
        ASSERT_TRUE (later.has_value());
        EXPECT_EQ (later->loc, 200);
        // Unchanged position: no redraw even when the time allows one.
        EXPECT_FALSE (tickAt (2.0, 0, 11200).has_value());
    }

    TEST_F (ScoreAutoScrollTest, StandsStillWhenSwitchedOffFrozenOrElsewhere)
    {
        scoreState().gScoreEditOn = false;   // "Edit Off"
        EXPECT_FALSE (tickAt (1.0, 0).has_value());
        scoreState().gScoreEditOn = true;

        scoreState().gAutoScroll = false;
        EXPECT_FALSE (tickAt (1.0, 0).has_value());
        scoreState().gAutoScroll = true;

        EXPECT_FALSE (scroller.step (song, { 13, 1, 1.0, 10000 }).has_value());   // tutorials view
        EXPECT_FALSE (scroller.step (song, { 11, -1, 1.0, 10000 }).has_value());  // nothing queued
        scoreState().gImagePart = 1;   // no part chosen
        EXPECT_FALSE (tickAt (1.0, 0).has_value());
        // No step was shown, so the last place keeps its reset value of -1.
        EXPECT_EQ (scoreState().gLastScoreLoc, -1);
    }

    TEST_F (ScoreAutoScrollTest, FrozenScoreStillFollowsTheTimeBar)
    {
        scoreState().gScoreEditOn = false;
        scoreState().gAutoScroll = false;
        // followTimeBar ignores the edit and auto-scroll switches, returns the given section's
        // start and records its file.
        const auto target = scroller.followTimeBar (song, 2);
        ASSERT_TRUE (target.has_value());
        EXPECT_EQ (*target, (ScoreTarget { 700, "g2.png" }));
        EXPECT_EQ (scoreState().gLastScoreFile, "g2.png");

        // Section 3 does not exist, and without valid position data no section is followed.
        EXPECT_FALSE (scroller.followTimeBar (song, 3).has_value());
        song.scorePosIsValid = false;
        EXPECT_FALSE (scroller.followTimeBar (song, 1).has_value());
    }

    TEST_F (ScoreAutoScrollTest, LengthsFromTheFileAreCheckedAndEmptySectionsDoNotDivideByZero)
    {
        // More positions than sections: the extra position is never read as a section.
        song.stemPosArray[0].partPos.add (900);
        song.stemPosArray[0].partFilename.add ("g3.png");
        // Section 3 is refused even though a fourth position now exists, because the song has only
        // three sections.
        EXPECT_FALSE (ScoreAutoScroll::positionInSection (song, 0, 3, 13.0).has_value());
        // Fewer file names than positions.
        song.stemPosArray[0].partFilename.removeRange (1, 10);
        EXPECT_FALSE (ScoreAutoScroll::positionInSection (song, 0, 1, 5.0).has_value());
        EXPECT_FALSE (ScoreAutoScroll::positionInSection (song, 5, 0, 1.0).has_value());
        EXPECT_FALSE (ScoreAutoScroll::positionInSection (song, -1, 0, 1.0).has_value());

        SectionModelData empty = threeSectionSong();
        // Section 1 now runs from 4 to 4 s. Its zero length yields its start position, 300,
        // without dividing.
        empty.stopTime.set (1, 4.0f);   // a section of no length
        const auto target = ScoreAutoScroll::positionInSection (empty, 0, 1, 4.0);
        ASSERT_TRUE (target.has_value());
        EXPECT_EQ (target->loc, 300);
    }

    TEST_F (ScoreAutoScrollTest, ANewSongForgetsThePreviousScore)
    {
        ASSERT_TRUE (tickAt (1.0, 0).has_value());
        // songLoaded clears the last place, the file and the redraw interval, so the next tick is
        // shown although it comes only 1 ms later at the same place.
        scroller.songLoaded();
        EXPECT_EQ (scoreState().gLastScoreLoc, -1);
        EXPECT_TRUE (scoreState().gLastScoreFile.isEmpty());
        // The new song's first step shows its position although it equals the old one.
        const auto first = tickAt (1.0, 0, 10001);
        ASSERT_TRUE (first.has_value());
        EXPECT_EQ (first->loc, 150);
    }

    TEST_F (ScoreAutoScrollTest, ButtonTextsAndTheRefusalWithoutPositionData)
    {
        scoreState().gAutoScroll = false;
        EXPECT_EQ (ScoreAutoScroll::buttonText(), "AutoScroll:off - click to enable");
        // The argument says whether the song has position data. Switching off succeeds either way,
        // but switching on without data is refused.
        EXPECT_TRUE (scroller.toggle (true));
        EXPECT_EQ (ScoreAutoScroll::buttonText(), "AutoScroll:on - click to disable");
        EXPECT_TRUE (scroller.toggle (false));   // switching off is always allowed
        EXPECT_FALSE (scoreState().gAutoScroll);

        EXPECT_FALSE (scroller.toggle (false));   // the caller says "Sorry"
        EXPECT_FALSE (scoreState().gAutoScroll);

        scoreState().gAutoScroll = true;
        EXPECT_EQ (ScoreAutoScroll::textWhenScoreViewShown (true), "AutoScroll:on - click to disable");
        // Showing the score view without position data also switches auto-scroll off.
        EXPECT_EQ (ScoreAutoScroll::textWhenScoreViewShown (false), "AutoScroll:off - no position data for song");
        EXPECT_FALSE (scoreState().gAutoScroll);
    }
}
