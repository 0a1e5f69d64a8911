/*
 * Tests TunerComponent: its instrument buttons, its string buttons and their placement, a pluck
 * that plays a tone and animates a string, and the drawn string widths and swing. The fixture
 * gives the tuner an AudioDeviceManager that is never opened and sizes it to 800 x 500.
 * renderStrings snapshots the strings view as ARGB for pixel probing. Button clicks are awaited
 * with pumpUntil, while the animation is stepped by calling timerCallback directly.
 */
#include <gtest/gtest.h>
#include "ui/TunerComponent.h"
#include "../ui/ImageProbe.h"

namespace
{
    using Instrument = TunerModel::Instrument;

    /** Runs the message loop until the condition holds (posted clicks arrive as messages). */
    bool pumpUntil (const std::function<bool()>& condition)
    {
        for (int i = 0; i < 200 && ! condition(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        return condition();
    }

    // Counts across all maxStrings buttons, so buttons hidden for bass are excluded from the
    // count.
    int visibleStringButtons (TunerComponent& tuner)
    {
        int count = 0;
        for (int i = 0; i < TunerModel::maxStrings; ++i)
            count += tuner.getStringButton (i).isVisible() ? 1 : 0;
        return count;
    }

    struct TunerFixture : public ::testing::Test
    {
        juce::AudioDeviceManager devices;   // never opened: the tests run without a sound card
        TunerComponent tuner { devices };

        void SetUp() override { tuner.setSize (800, 500); }

        juce::Image renderStrings()
        {
            auto& view = tuner.getStringsView();
            return view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f).convertedToFormat (juce::Image::ARGB);
        }
    };
}

TEST_F (TunerFixture, HasTheInstrumentButtonsAndOneButtonPerString)
{
    EXPECT_EQ (tuner.getGuitarButton().getName(), "guitar button");
    EXPECT_EQ (tuner.getGuitarButton().getButtonText(), "Guitar");
    EXPECT_EQ (tuner.getBassButton().getName(), "bass button");
    EXPECT_EQ (tuner.getBassButton().getButtonText(), "Bass");

    // Names in button order, index 0 first.
    const char* names[] { "E", "A", "D", "G", "B", "E" };
    for (int i = 0; i < TunerModel::maxStrings; ++i)
        EXPECT_EQ (tuner.getStringButton (i).getName(), names[i]) << i;
}

TEST_F (TunerFixture, GuitarShowsSixStringsAndBassFour)
{
    EXPECT_TRUE (tuner.getGuitarButton().getToggleState());
    EXPECT_EQ (visibleStringButtons (tuner), 6);

    tuner.getBassButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return tuner.getModel().getInstrument() == Instrument::bass; }));
    EXPECT_EQ (visibleStringButtons (tuner), 4);
    EXPECT_FALSE (tuner.getStringButton (4).isVisible());
    EXPECT_FALSE (tuner.getStringButton (5).isVisible());
    EXPECT_TRUE (tuner.getBassButton().getToggleState());
    EXPECT_FALSE (tuner.getGuitarButton().getToggleState());

    tuner.getGuitarButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return tuner.getModel().getInstrument() == Instrument::guitar; }));
    EXPECT_EQ (visibleStringButtons (tuner), 6);
}

TEST_F (TunerFixture, StringButtonsSitOnTheirStrings)
{
    for (const auto instrument : { Instrument::guitar, Instrument::bass })
    {
        // selectInstrument is called directly and takes effect at once, without pumping.
        tuner.selectInstrument (instrument);
        const auto& view = tuner.getStringsView();
        const int count = TunerModel::stringCount (instrument);
        for (int i = 0; i < count; ++i)
        {
            // stringY is measured within the view, so the view's top is added. Each button centres
            // within one pixel of its string and ends left of the view.
            const float stringY = (float) view.getY() + TunerStringsView::stringY (i, count, (float) view.getHeight());
            EXPECT_NEAR ((float) tuner.getStringButton (i).getBounds().getCentreY(), stringY, 1.0f) << i;
            EXPECT_LT (tuner.getStringButton (i).getRight(), view.getX());
        }
    }
}

TEST_F (TunerFixture, ClickingAStringSoundsItAndStartsTheAnimation)
{
    tuner.getStringButton (3).triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return tuner.getModel().getSoundingString() == 3; }));

    EXPECT_TRUE (tuner.isTimerRunning());
    // The animation timer runs at 200 ms, and the tone lasts about 1.7 s.
    EXPECT_EQ (tuner.getTimerInterval(), 200);
    EXPECT_TRUE (tuner.getModel().isAnimating());
    EXPECT_TRUE (tuner.getStringButton (3).getToggleState());
    EXPECT_FALSE (tuner.getStringButton (2).getToggleState());
    EXPECT_TRUE (tuner.getAudioPlayer().isPlaying());
    EXPECT_NEAR (tuner.getAudioPlayer().getLengthInSeconds(), 1.7, 0.01);

    // Drive the animation by hand rather than waiting for the clock.
    for (int step = 0; step < TunerModel::animationSteps; ++step)
        tuner.timerCallback();
    // After animationSteps ticks the timer stops, no string sounds, and the button is released.
    EXPECT_FALSE (tuner.isTimerRunning());
    EXPECT_EQ (tuner.getModel().getSoundingString(), -1);
    EXPECT_FALSE (tuner.getStringButton (3).getToggleState());
}

TEST_F (TunerFixture, ASecondStringTakesOverFromTheFirst)
{
    tuner.pluckString (0);
    // One tick in, a second pluck moves the sounding string and its button to string 5 and keeps
    // the timer running.
    tuner.timerCallback();
    tuner.pluckString (5);
    EXPECT_EQ (tuner.getModel().getSoundingString(), 5);
    EXPECT_FALSE (tuner.getStringButton (0).getToggleState());
    EXPECT_TRUE (tuner.getStringButton (5).getToggleState());
    EXPECT_TRUE (tuner.isTimerRunning());
}

TEST_F (TunerFixture, SwitchingInstrumentStopsTheTone)
{
    tuner.pluckString (1);
    // Changing instrument mid-pluck stops the player and timer and clears the sounding string.
    tuner.selectInstrument (Instrument::bass);
    EXPECT_FALSE (tuner.getAudioPlayer().isPlaying());
    EXPECT_FALSE (tuner.isTimerRunning());
    EXPECT_EQ (tuner.getModel().getSoundingString(), -1);
}

TEST_F (TunerFixture, StringsAreDrawnWithTheirLineWidths)
{
    for (const auto instrument : { Instrument::guitar, Instrument::bass })
    {
        tuner.selectInstrument (instrument);
        const auto image = renderStrings();
        const int count = TunerModel::stringCount (instrument);
        // Each string owns an equal row. The column three quarters across is read, and the
        // background is sampled on the boundary between strings 0 and 1.
        const float rowHeight = (float) image.getHeight() / (float) count;
        const int column = image.getWidth() * 3 / 4;
        const auto background = image.getPixelAt (column, juce::roundToInt (rowHeight));   // between strings 0 and 1

        for (int i = 0; i < count; ++i)
        {
            const float y = TunerStringsView::stringY (i, count, (float) image.getHeight());
            // Ink is measured within 40 percent of a row above and below each string's rest line,
            // and must match the model's line width within 0.2 pixels.
            const float measured = ImageProbe::inkInColumn (image, column, juce::roundToInt (y - rowHeight * 0.4f),
                                                            juce::roundToInt (y + rowHeight * 0.4f),
                                                            background, TunerStringsView::stringColour);
            EXPECT_NEAR (measured, TunerModel::lineWidth (instrument, i), 0.2f) << "string " << i;
        }
    }
}

TEST_F (TunerFixture, TheSoundingStringSwingsInTheAccentColour)
{
    // Guitar is the default instrument, hence the six strings used for the rest position.
    tuner.pluckString (2);
    const auto image = renderStrings();
    const int count = 6;
    const float restY = TunerStringsView::stringY (2, count, (float) image.getHeight());
    const int middle = image.getWidth() / 2;   // where the swing is widest

    int accentRow = -1;
    // Keeps the lowest row in the middle column with strong red and little blue as the accent. It
    // must exist, and lie more than 5 pixels from string 2's rest line.
    for (int y = 0; y < image.getHeight(); ++y)
        if (image.getPixelAt (middle, y).getRed() > 240 && image.getPixelAt (middle, y).getBlue() < 40)
            accentRow = y;
    ASSERT_GE (accentRow, 0);
    EXPECT_GT (std::abs ((float) accentRow - restY), 5.0f);
}
