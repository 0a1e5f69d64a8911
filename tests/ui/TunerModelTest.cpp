/*
 * Tests TunerModel's static tables (string counts, names, line widths, tone files) and its pluck
 * animation. pluck sets the sounding string and starts a fixed number of steps. step advances
 * until it returns false, and the swing alternates in sign and shrinks until it rests at zero. A
 * pluck of a string the instrument lacks, or a change of instrument, leaves the model silent.
 */
#include <gtest/gtest.h>
#include "ui/TunerModel.h"

using Instrument = TunerModel::Instrument;

TEST (TunerModel, GuitarHasSixStringsAndBassFour)
{
    EXPECT_EQ (TunerModel::stringCount (Instrument::guitar), 6);
    EXPECT_EQ (TunerModel::stringCount (Instrument::bass), 4);

    const char* names[] { "E", "A", "D", "G", "B", "E" };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (TunerModel::stringName (i), names[i]) << i;
}

TEST (TunerModel, LineWidthsFollowTheStringIndex)
{
    struct Case { Instrument instrument; int string; float width; };
    // Widths fall by 0.8 per string from 4.7 on guitar, and bass starts 5 higher at 9.7.
    const Case cases[] {
        { Instrument::guitar, 0, 4.7f }, { Instrument::guitar, 1, 3.9f }, { Instrument::guitar, 2, 3.1f },
        { Instrument::guitar, 3, 2.3f }, { Instrument::guitar, 4, 1.5f }, { Instrument::guitar, 5, 0.7f },
        { Instrument::bass, 0, 9.7f },   { Instrument::bass, 1, 8.9f },   { Instrument::bass, 2, 8.1f },
        { Instrument::bass, 3, 7.3f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (TunerModel::lineWidth (c.instrument, c.string), c.width, 1.0e-5f) << c.string;
}

TEST (TunerModel, EachStringHasItsOwnTone)
{
    struct Case { Instrument instrument; int string; const char* file; };
    // A string index outside the instrument's range gives an empty name: bass 4, guitar 6 and -1.
    const Case cases[] {
        { Instrument::guitar, 0, "tone_guitar_E2.wav" }, { Instrument::guitar, 5, "tone_guitar_E4.wav" },
        { Instrument::guitar, 4, "tone_guitar_B3.wav" }, { Instrument::bass, 0, "tone_bass_E1.wav" },
        { Instrument::bass, 3, "tone_bass_G2.wav" },     { Instrument::bass, 4, "" },
        { Instrument::guitar, 6, "" },                    { Instrument::guitar, -1, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (TunerModel::toneFileName (c.instrument, c.string), c.file) << c.string;
}

TEST (TunerModel, PluckSoundsTheStringAndAnimatesForAFixedNumberOfSteps)
{
    TunerModel model;
    EXPECT_EQ (model.getSoundingString(), -1);
    EXPECT_FALSE (model.isAnimating());

    ASSERT_TRUE (model.pluck (2));
    EXPECT_EQ (model.getSoundingString(), 2);
    EXPECT_TRUE (model.isAnimating());

    // pluck counts as the first step, so animationSteps - 1 further steps return true. The next
    // returns false and silences the string, and any later step stays false.
    for (int step = 1; step < TunerModel::animationSteps; ++step)
    {
        EXPECT_TRUE (model.step()) << step;
        EXPECT_EQ (model.getSoundingString(), 2);
    }
    EXPECT_FALSE (model.step());
    EXPECT_EQ (model.getSoundingString(), -1);
    EXPECT_FALSE (model.step());
}

TEST (TunerModel, SwingAlternatesAndFades)
{
    TunerModel model;
    EXPECT_EQ (model.getSwing(), 0.0f);

    model.pluck (0);
    float previous = model.getSwing();
    EXPECT_NE (previous, 0.0f);
    while (model.step())
    {
        const float swing = model.getSwing();
        // A negative product means the sign flipped since the last step.
        EXPECT_LT (swing * previous, 0.0f);
        EXPECT_LT (std::abs (swing), std::abs (previous));
        previous = swing;
    }
    // Once the animation ends, the swing is exactly zero again.
    EXPECT_EQ (model.getSwing(), 0.0f);
}

TEST (TunerModel, ARepluckRestartsTheAnimation)
{
    TunerModel model;
    model.pluck (1);
    model.step();
    model.step();
    // A new pluck after two steps resets the count, so the full animationSteps - 1 steps follow.
    model.pluck (3);
    int steps = 0;
    while (model.step())
        ++steps;
    EXPECT_EQ (steps, TunerModel::animationSteps - 1);
}

TEST (TunerModel, BassIgnoresTheFifthAndSixthString)
{
    TunerModel model;
    model.setInstrument (Instrument::bass);
    EXPECT_EQ (model.getStringCount(), 4);
    // Strings 4 and 5 exist only on guitar. The rejected plucks sound nothing, while string 3
    // still works.
    EXPECT_FALSE (model.pluck (4));
    EXPECT_FALSE (model.pluck (5));
    EXPECT_EQ (model.getSoundingString(), -1);
    EXPECT_TRUE (model.pluck (3));
}

TEST (TunerModel, ChangingInstrumentSilences)
{
    TunerModel model;
    model.pluck (5);
    // Switching instrument during the animation stops both the sound and the animation.
    model.setInstrument (Instrument::bass);
    EXPECT_EQ (model.getSoundingString(), -1);
    EXPECT_FALSE (model.isAnimating());
    EXPECT_EQ (model.getInstrument(), Instrument::bass);
}
