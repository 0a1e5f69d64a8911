/*
 * Drives RateAndPitch on a loaded song and checks the shared player state, the display text and
 * the rate and pitch that reach the destination movie. Rate moves in single steps of gRateValue,
 * where 20 is normal speed: the engine gets gRateValue / 20 and the percent text is gRateValue ×
 * 5, so 28 gives 1.4 and "140". Pitch moves in semitones and reaches the engine as 100 cents per
 * step.
 */
#include "player/RateAndPitch.h"
#include "support/PlayerFixture.h"

namespace
{
    struct RateAndPitchTest : PlayerFixture
    {
        RateAndPitch rp { &qt };
        double engineRate() { return movieEngine().gDestMovie->getPlayer().getRate(); }
        double enginePitch() { return movieEngine().gDestMovie->getPitch(); }
    };
}

TEST_F (RateAndPitchTest, RateStepsStopAtTheBoundsAndFollowTheDisplayRule)
{
    loadAndStart();
    auto& s = playerState();
    EXPECT_EQ (rp.getRateText(), "0");

    // Starting at 20, eight steps reach the upper bound 28; the further step below leaves it
    // there.
    for (int i = 0; i < 8; ++i)
        rp.faster();
    EXPECT_EQ (s.gRateValue, 28);
    EXPECT_EQ (rp.getRateText(), "140");
    rp.faster();
    EXPECT_EQ (s.gRateValue, 28);
    EXPECT_DOUBLE_EQ (s.gAvControlSetRateValue, 1.4);
    EXPECT_FLOAT_EQ ((float) engineRate(), 1.4f);
    EXPECT_FALSE (qt.isPlaying());   // changing the rate never starts a stopped song

    // With the neutral flag set, value 20 reads as a percent: one step down shows 95 (19 × 5) and
    // one step back up shows 100.
    s.gRateValue = 20;
    s.rateDisplayNeutral = true;
    rp.slower();
    EXPECT_EQ (rp.getRateText(), "95");
    rp.faster();
    EXPECT_EQ (rp.getRateText(), "100");
}

TEST_F (RateAndPitchTest, PitchStepsInSemitonesToSixAtMost)
{
    loadAndStart();
    for (int i = 0; i < 7; ++i)
        rp.higher();
    EXPECT_EQ (playerState().gPitchValue, 6);
    EXPECT_EQ (rp.getPitchText(), "6");
    // Six semitones reach the engine as 600 cents; thirteen steps down then stop at -6.
    EXPECT_DOUBLE_EQ (playerState().gAvControlSetPitchValue, 600.0);
    EXPECT_DOUBLE_EQ (enginePitch(), 600.0);
    for (int i = 0; i < 13; ++i)
        rp.lower();
    EXPECT_EQ (rp.getPitchText(), "-6");
}

TEST_F (RateAndPitchTest, WithoutAMovieOnlyTheNeutralDisplayChanges)
{
    rp.faster();
    rp.higher();
    EXPECT_EQ (playerState().gRateValue, 20);
    EXPECT_EQ (playerState().gPitchValue, 0);
    EXPECT_FALSE (playerState().rateDisplayNeutral);
}

TEST_F (RateAndPitchTest, ResetWithinMixOnlyRestartsWhatWasPlaying)
{
    loadAndStart();
    rp.faster();
    rp.higher();
    rp.resetWithinMix();
    EXPECT_EQ (rp.getRateText(), "0");
    EXPECT_EQ (rp.getPitchText(), "0");
    EXPECT_DOUBLE_EQ (enginePitch(), 0.0);
    EXPECT_FALSE (qt.isPlaying());
    EXPECT_DOUBLE_EQ (playerState().gAvControlSetRateValue, 1.05);   // applied at the next start by the caller

    rp.faster();
    qt.play();
    rp.resetWithinMix();
    EXPECT_TRUE (qt.isPlaying());
    EXPECT_FLOAT_EQ ((float) engineRate(), 1.0f);
    EXPECT_DOUBLE_EQ (playerState().gAvControlSetRateValue, 1.0);
}

TEST_F (RateAndPitchTest, SavedValuesOutsideTheBoundsStepBackInside)
{
    loadAndStart();
    // -250 cents becomes -2 semitones and rate 1.5 becomes 30. A value past the bound 28 is kept:
    // faster leaves it, and slower steps from it to 29.
    rp.restoreSaved (-250.0, 1.5);
    EXPECT_EQ (playerState().gPitchValue, -2);
    EXPECT_EQ (playerState().gRateValue, 30);
    EXPECT_EQ (rp.getRateText(), "150");
    rp.faster();
    EXPECT_EQ (playerState().gRateValue, 30);
    rp.slower();
    EXPECT_EQ (playerState().gRateValue, 29);
}
