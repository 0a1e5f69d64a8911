/*
 * Checks the custom look-and-feel classes and buttons by painting them into images and testing
 * sampled pixels, exact colours and pixel counts. The helpers paint a component over an opaque
 * marker colour and compare colours with a per-channel tolerance that ignores alpha. Each test
 * that sets a look-and-feel on a component sets it back to nullptr before the test ends.
 */
#include <gtest/gtest.h>
#include "ui/CustomLookAndFeel.h"
#include "ui/MySliderLookAndFeel.h"
#include "ui/MenuTextButton.h"
#include "ui/CustomArrowButton.h"
#include "ui/drawTextBtn.h"
#include "ui/ButtonFaces.h"
#include "ImageProbe.h"

namespace
{
    // An opaque background, so pixels the component leaves unpainted keep this colour instead of
    // being transparent.
    const juce::Colour marker (0xff102030);

    // Passing true ignores the component's alpha level, so the image shows the component's full
    // paint.
    juce::Image paintWith (juce::Component& component)
    {
        return ImageProbe::paint (component.getWidth(), component.getHeight(),
                                  [&] (juce::Graphics& g) { component.paintEntireComponent (g, true); }, marker);
    }

    // Only RGB is compared; alpha is ignored, so a transparent pixel with matching channels still
    // counts as near. The default tolerance is 3 of 255 per channel.
    bool near (juce::Colour a, juce::Colour b, int tolerance = 3)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
            && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
    }
}

//==============================================================================
TEST (MenuTextButton, FontHeightIsSixTenthsOfTheButtonUpTo24)
{
    struct Case { int buttonHeight; float fontHeight; };
    // Font height is 0.6 times the button height, capped at 24: 30 gives 18, 20 gives 12, and 40
    // gives exactly 24. Both the live font and the static helper must agree.
    const Case cases[] { { 30, 18.0f }, { 50, 24.0f }, { 40, 24.0f }, { 20, 12.0f }, { 10, 6.0f }, { 200, 24.0f } };

    MenuTextButton button ("player button", "Player");
    for (const auto& c : cases)
    {
        button.setSize (110, c.buttonHeight);
        EXPECT_FLOAT_EQ (button.getFont().getHeight(), c.fontHeight) << c.buttonHeight;
        EXPECT_FLOAT_EQ (MenuTextButton::fontHeightFor (c.buttonHeight), c.fontHeight) << c.buttonHeight;
    }
}

TEST (MenuTextButton, KeepsNameAndTextAndTheMenuColours)
{
    MenuTextButton button ("score button", "Score/Tab");
    EXPECT_EQ (button.getName(), "score button");
    EXPECT_EQ (button.getButtonText(), "Score/Tab");
    EXPECT_EQ (button.findColour (juce::TextButton::textColourOnId), juce::Colour (0xffff7171));
    EXPECT_EQ (button.findColour (juce::TextButton::textColourOffId), juce::Colour (0xffffffff));
    // The button colour is fully transparent, so only the text shows against whatever is behind
    // the button.
    EXPECT_EQ (button.findColour (juce::TextButton::buttonColourId).getAlpha(), 0);
}

TEST (MenuTextButton, PaintsItsTextInTheStateColour)
{
    CustomLookAndFeel look;
    MenuTextButton button ("player button", "Player");
    button.setLookAndFeel (&look);
    button.setSize (110, 40);

    // A tolerance of 10 per channel also counts antialiased text pixels close to the colour.
    const auto countNear = [] (const juce::Image& image, juce::Colour colour)
    {
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += near (image.getPixelAt (x, y), colour, 10) ? 1 : 0;
        return count;
    };

    const auto off = paintWith (button);
    // dontSendNotification changes only the state that decides the painted colour; no listener
    // runs.
    button.setToggleState (true, juce::dontSendNotification);
    const auto on = paintWith (button);
    button.setLookAndFeel (nullptr);

    // More than 10 near pixels counts as text present. The off image must hold white text and no
    // pixel of the on colour.
    EXPECT_GT (countNear (off, juce::Colours::white), 10);
    EXPECT_EQ (countNear (off, juce::Colour (0xffff7171)), 0);
    EXPECT_GT (countNear (on, juce::Colour (0xffff7171)), 10);
}

//==============================================================================
TEST (CustomLookAndFeel, ScrollBarsHaveNoArrowButtons)
{
    CustomLookAndFeel look;
    EXPECT_FALSE (look.areScrollbarButtonsVisible());

    juce::ScrollBar bar (true);
    bar.setLookAndFeel (&look);
    bar.setBounds (0, 0, 16, 300);
    bar.setRangeLimits (0.0, 100.0);
    bar.setCurrentRange (10.0, 20.0);
    // No child components means the scrollbar created no arrow buttons.
    EXPECT_EQ (bar.getNumChildComponents(), 0);
    bar.setLookAndFeel (nullptr);
}

TEST (CustomLookAndFeel, ScrollbarButtonDrawsNothing)
{
    CustomLookAndFeel look;
    juce::ScrollBar bar (false);
    // Each of four directions is tried, with the vertical flag alternating, and none may touch the
    // transparent image.
    for (int direction = 0; direction < 4; ++direction)
    {
        const auto image = ImageProbe::paint (20, 20, [&] (juce::Graphics& g)
        {
            look.drawScrollbarButton (g, bar, 20, 20, direction, direction % 2 == 0, true, true);
        });
        EXPECT_EQ (ImageProbe::countVisiblePixels (image), 0) << direction;
    }
}

TEST (CustomLookAndFeel, ScrollbarUsesFixedColoursWhateverTheColourIds)
{
    CustomLookAndFeel look;
    juce::ScrollBar bar (true);
    // Both colour ids are set to green so any use of them would show. The colours expected below
    // are fixed values.
    bar.setColour (juce::ScrollBar::thumbColourId, juce::Colours::green);
    bar.setColour (juce::ScrollBar::trackColourId, juce::Colours::green);

    const auto drawn = [&] (bool over)
    {
        return ImageProbe::paint (20, 200, [&] (juce::Graphics& g)
        {
            // The thumb starts at 50 and is 100 long in a 200-high bar, so y 100 lies inside the
            // thumb and y 10 on the track above it.
            look.drawScrollbar (g, bar, 0, 0, 20, 200, true, 50, 100, over, false);
        });
    };

    const auto idle = drawn (false);
    EXPECT_TRUE (near (idle.getPixelAt (10, 100), juce::Colour (0xffa2a8ab)));   // thumb
    EXPECT_TRUE (near (idle.getPixelAt (1, 10), juce::Colour (0xff152731)));     // track edge
    EXPECT_TRUE (near (idle.getPixelAt (10, 10), juce::Colour (0xff2a3742)));    // groove
    // Hovering switches the thumb to the accent colour.
    EXPECT_TRUE (near (drawn (true).getPixelAt (10, 100), juce::Colour (0xfff47373)));
}

TEST (CustomLookAndFeel, SetsThePopupMenuColours)
{
    CustomLookAndFeel look;
    EXPECT_EQ (look.findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xff555555));
    EXPECT_EQ (look.findColour (juce::PopupMenu::textColourId), juce::Colour (0xffffffff));
    EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (0xff808080));
    EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedTextColourId), juce::Colour (0xffffff00));
}

TEST (CustomLookAndFeel, TableHeaderIsDarkWithWhiteTitles)
{
    CustomLookAndFeel look;
    juce::TableHeaderComponent header;
    header.setLookAndFeel (&look);
    header.addColumn ("Title", 1, 200);
    header.setSize (200, 24);

    // The background is sampled at the middle, near the top of the header.
    const auto background = ImageProbe::paint (200, 24, [&] (juce::Graphics& g) { look.drawTableHeaderBackground (g, header); });
    EXPECT_TRUE (near (background.getPixelAt (100, 5), juce::Colour (0xff2a3742)));

    const auto column = ImageProbe::paint (200, 24, [&] (juce::Graphics& g)
    {
        // The column is drawn over the dark header fill, so near-white pixels in the first 60
        // columns come from the title text.
        g.fillAll (juce::Colour (0xff2a3742));
        look.drawTableHeaderColumn (g, header, "Title", 1, 200, 24, false, false, 0);
    });
    int white = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 60; ++x)
            white += near (column.getPixelAt (x, y), juce::Colours::white, 20) ? 1 : 0;
    EXPECT_GT (white, 5);
    header.setLookAndFeel (nullptr);
}

TEST (CustomLookAndFeel, ComboBoxHasALightGreyFace)
{
    CustomLookAndFeel look;
    juce::ComboBox box;
    box.setColour (juce::ComboBox::arrowColourId, juce::Colours::red);
    box.setSize (150, 30);
    // The arrow area starts at x 120 and is 30 wide, so (135, 12) lies in it and (40, 15) on the
    // face. The red arrow check allows 40 per channel.
    const auto image = ImageProbe::paint (150, 30, [&] (juce::Graphics& g) { look.drawComboBox (g, 150, 30, false, 120, 0, 30, 30, box); });
    EXPECT_TRUE (near (image.getPixelAt (40, 15), juce::Colour (0xffd3d3d3)));
    EXPECT_TRUE (near (image.getPixelAt (135, 12), juce::Colours::red, 40));
}

TEST (CustomLookAndFeel, SliderTrackIsItsTrackColourOverTheDarkGroove)
{
    CustomLookAndFeel look;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setColour (juce::Slider::trackColourId, juce::Colours::red);
    slider.setSize (200, 30);
    const auto image = ImageProbe::paint (200, 30, [&] (juce::Graphics& g)
    {
        // The slider sits at 100 of a 0 ... 200 range. Left of x 100 is the filled track; right of
        // it is the dark groove.
        look.drawLinearSliderBackground (g, 0, 0, 200, 30, 100.0f, 0.0f, 200.0f, juce::Slider::LinearHorizontal, slider);
    });
    EXPECT_TRUE (near (image.getPixelAt (50, 15), juce::Colours::red));
    EXPECT_TRUE (near (image.getPixelAt (150, 15), juce::Colour (0xff2a3742)));
}

TEST (MySliderLookAndFeel, ThumbIsTheAccentPill)
{
    MySliderLookAndFeel look;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setSize (180, 40);
    const auto image = ImageProbe::paint (180, 40, [&] (juce::Graphics& g)
    {
        // The thumb sits at x 90 in a 180-wide track. (90, 12) must be orange, and (20, 20), well
        // away from the thumb, must stay transparent.
        look.drawLinearSliderThumb (g, 0, 0, 180, 40, 90.0f, 0.0f, 180.0f, juce::Slider::LinearHorizontal, slider);
    });
    EXPECT_TRUE (near (image.getPixelAt (90, 12), juce::Colour (0xffffa500)));
    EXPECT_EQ (image.getPixelAt (20, 20).getAlpha(), 0);
}

//==============================================================================
TEST (CustomArrowButton, DirectionPicksTheFamily)
{
    struct Case { float direction; bool over, down; const char* face; };
    // 0.11 and above pick the right-arrow family, 0.1 and below the left. Over and down append
    // "_over" and "_down" in that order.
    const Case cases[] {
        { 0.5f, false, false, "arrow_right" },   { 0.11f, true, false, "arrow_right_over" },
        { 1.0f, false, true, "arrow_right_down" }, { 0.5f, true, true, "arrow_right_over_down" },
        { 0.1f, false, false, "arrow_left" },    { 0.0f, true, false, "arrow_left_over" },
        { -0.5f, false, true, "arrow_left_down" }, { -1.0f, true, true, "arrow_left_over_down" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (CustomArrowButton::faceNameFor (c.direction, c.over, c.down), c.face) << c.direction;

    EXPECT_TRUE (CustomArrowButton ("sectionExpandRightButton", 0.5f).pointsRight());
    EXPECT_FALSE (CustomArrowButton ("sectionExpandLeftButton", 0.1f).pointsRight());
}

TEST (CustomArrowButton, PaintsTheFaceOfEachMouseState)
{
    // For both families and each of the four mouse states, the painted button must match the
    // stored face drawn at the same size, pixel for pixel.
    for (const float direction : { 0.0f, 0.5f })
    {
        CustomArrowButton button ("arrow", direction);
        button.setSize (40, 100);
        for (const bool over : { false, true })
            for (const bool down : { false, true })
            {
                const auto face = CustomArrowButton::faceNameFor (direction, over, down);
                SCOPED_TRACE (face.toStdString());
                const auto painted = ImageProbe::paint (40, 100, [&] (juce::Graphics& g) { button.paintButton (g, over, down); });
                // The face is dereferenced, so ButtonFaces::get must return a drawable for every
                // name faceNameFor gives here.
                EXPECT_EQ (ImageProbe::countDifferentPixels (painted, ImageProbe::render (*ButtonFaces::get (face), 40, 100)), 0);
            }
    }
}

TEST (drawTextBtn, ShowsItsNameOverTheFace)
{
    drawTextBtn button ("A", "string");
    EXPECT_EQ (button.getName(), "A");
    // The name given to the constructor doubles as the button text.
    EXPECT_EQ (button.getButtonText(), "A");
    ASSERT_NE (button.getNormalImage(), nullptr);

    button.setSize (60, 60);
    const auto withText = ImageProbe::paint (60, 60, [&] (juce::Graphics& g) { button.paintEntireComponent (g, true); });
    drawTextBtn unnamed ("", "string");
    unnamed.setSize (60, 60);
    const auto withoutText = ImageProbe::paint (60, 60, [&] (juce::Graphics& g) { unnamed.paintEntireComponent (g, true); });
    // The nameless button has the same second argument and no text. More than 20 differing pixels
    // therefore means the text was drawn.
    EXPECT_GT (ImageProbe::countDifferentPixels (withText, withoutText), 20);
}
