/*
 * Draws the player's controls as flat, rounded shapes in UiColours, replacing the LookAndFeel_V3
 * drawing of scroll bars, toggle buttons, combo boxes, linear sliders, slider buttons and table
 * headers. Sizes are derived from each control's own bounds, so the shapes scale with it, and both
 * linear-slider methods place the thumb through thumbCentre so the filled groove ends under the
 * thumb.
 */
#include "CustomLookAndFeel.h"
#include "UiColours.h"

CustomLookAndFeel::CustomLookAndFeel()
{
    // Popup menus: grey background and white text, a lighter grey highlight with yellow text.
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff555555));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xffffffff));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff808080));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xffffff00));
}

//==============================================================================
bool CustomLookAndFeel::areScrollbarButtonsVisible()
{
    return false;
}

void CustomLookAndFeel::drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int, int, int, bool, bool, bool)
{
    // Scroll bars show no arrow buttons, whatever asks for one.
}

void CustomLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                       bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                                       bool isMouseOver, bool isMouseDown)
{
    const juce::Rectangle<float> area ((float) x, (float) y, (float) width, (float) height);
    g.setColour (UiColours::window);
    g.fillRect (area);

    // Thickness is the bar's short side: a 10 pixel vertical bar gets a groove inset 2 pixels all
    // round, 6 wide, with corners of radius 3 so its ends are fully round.
    const float thickness = (float) (isScrollbarVertical ? width : height);
    const auto groove = area.reduced (thickness * 0.2f);
    g.setColour (UiColours::panel);
    g.fillRoundedRectangle (groove, groove.getWidth() < groove.getHeight() ? groove.getWidth() * 0.5f
                                                                           : groove.getHeight() * 0.5f);
    // A thumb size of zero or less draws the groove alone.
    if (thumbSize <= 0)
        return;

    auto thumb = isScrollbarVertical
                     ? juce::Rectangle<float> ((float) x, (float) thumbStartPosition, (float) width, (float) thumbSize)
                     : juce::Rectangle<float> ((float) thumbStartPosition, (float) y, (float) thumbSize, (float) height);
    // The thumb is inset by a quarter of the thickness on every side, so it is also shorter than
    // its range by half the thickness; on a 10 pixel bar it is 5 wide with corners of 2.5.
    thumb = thumb.reduced (thickness * 0.25f);
    const float corner = thickness * 0.25f;

    // Hover or press turns the thumb to the alert colour.
    g.setColour (isMouseOver || isMouseDown ? UiColours::alert : UiColours::light);
    g.fillRoundedRectangle (thumb, corner);
    g.setColour (UiColours::raised);
    g.drawRoundedRectangle (thumb, corner, 1.0f);
}

//==============================================================================
void CustomLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool isHighlighted, bool)
{
    // Font size is three quarters of the height, at most 15: a 16 pixel button gets 12, any of 20
    // or more gets 15; the box is 10% larger, 4 pixels from the left and centred vertically.
    const float fontSize = juce::jmin (15.0f, (float) button.getHeight() * 0.75f);
    const float boxSize = fontSize * 1.1f;
    const juce::Rectangle<float> box (4.0f, ((float) button.getHeight() - boxSize) * 0.5f, boxSize, boxSize);

    g.setColour (UiColours::panel);
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (isHighlighted ? UiColours::accent : UiColours::light);
    g.drawRoundedRectangle (box, 3.0f, 1.0f);

    if (button.getToggleState())
    {
        const auto tick = getTickShape (boxSize * 0.75f);
        g.setColour (UiColours::accent);
        // The tick is scaled to fit the box inset by 20% of its size, keeping its proportions.
        g.fillPath (tick, tick.getTransformToScaleToFit (box.reduced (boxSize * 0.2f), true));
    }

    // The text uses the button's own colour, at half alpha when disabled, and starts 8 pixels past
    // the box.
    g.setColour (button.findColour (juce::ToggleButton::textColourId).withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
    g.setFont (fontSize);
    g.drawFittedText (button.getButtonText(),
                      button.getLocalBounds().withTrimmedLeft (juce::roundToInt (boxSize) + 8).withTrimmedRight (2),
                      juce::Justification::centredLeft, 10);
}

//==============================================================================
void CustomLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool,
                                      int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
{
    const auto area = juce::Rectangle<int> (width, height).toFloat();
    g.setColour (UiColours::comboFace);
    g.fillRoundedRectangle (area, 3.0f);
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    // The outline is inset by half a pixel so its 1 pixel stroke falls inside the bounds.
    g.drawRoundedRectangle (area.reduced (0.5f), 3.0f, 1.0f);

    // The arrow box loses 30% of the button width and 38% of its height on each side: a 20 by 24
    // button leaves about 8 by 5.8, filled with a downward triangle.
    const auto arrowArea = juce::Rectangle<int> (buttonX, buttonY, buttonW, buttonH).toFloat().reduced ((float) buttonW * 0.3f,
                                                                                                     (float) buttonH * 0.38f);
    juce::Path arrow;
    arrow.addTriangle (arrowArea.getX(), arrowArea.getY(), arrowArea.getRight(), arrowArea.getY(),
                       arrowArea.getCentreX(), arrowArea.getBottom());
    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withMultipliedAlpha (box.isEnabled() ? 1.0f : 0.4f));
    g.fillPath (arrow);
}

//==============================================================================
juce::Point<float> CustomLookAndFeel::thumbCentre (int x, int y, int width, int height, float sliderPos,
                                                   const juce::Slider& slider)
{
    // sliderPos lies along the slider's axis; the other coordinate is the middle of the track
    // area.
    return slider.isHorizontal() ? juce::Point<float> (sliderPos, (float) y + (float) height * 0.5f)
                                 : juce::Point<float> ((float) x + (float) width * 0.5f, sliderPos);
}

void CustomLookAndFeel::drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height,
                                                    float sliderPos, float, float,
                                                    juce::Slider::SliderStyle, juce::Slider& slider)
{
    // Groove thickness is 60% of the thumb radius, at least 4: a radius of 9 gives 5.4.
    const float thickness = juce::jmax (4.0f, (float) getSliderThumbRadius (slider) * 0.6f);
    const auto centre = thumbCentre (x, y, width, height, sliderPos, slider);

    juce::Rectangle<float> groove, filled;
    if (slider.isHorizontal())
    {
        groove = { (float) x, centre.y - thickness * 0.5f, (float) width, thickness };
        filled = groove.withRight (sliderPos);
    }
    else
    {
        groove = { centre.x - thickness * 0.5f, (float) y, thickness, (float) height };
        // A vertical slider fills from the thumb down to the bottom, a horizontal one from the
        // left up to the thumb.
        filled = groove.withTop (sliderPos);
    }

    g.setColour (UiColours::panel);
    g.fillRoundedRectangle (groove, thickness * 0.5f);
    g.setColour (slider.findColour (juce::Slider::trackColourId));
    g.fillRoundedRectangle (filled, thickness * 0.5f);
}

void CustomLookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height,
                                               float sliderPos, float, float,
                                               juce::Slider::SliderStyle, juce::Slider& slider)
{
    // One pixel less than the radius leaves room for the outline, whose 1.5 pixel stroke is inset
    // 0.75 so it stays within the thumb's square.
    const float radius = (float) getSliderThumbRadius (slider) - 1.0f;
    const auto thumb = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f)
                           .withCentre (thumbCentre (x, y, width, height, sliderPos, slider));

    g.setColour (slider.findColour (juce::Slider::thumbColourId));
    g.fillEllipse (thumb);
    g.setColour (UiColours::deep);
    g.drawEllipse (thumb.reduced (0.75f), 1.5f);
}

int CustomLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    const int across = slider.isHorizontal() ? slider.getHeight() : slider.getWidth();
    // A 28 pixel high slider gives 9, a 10 pixel one 4, a 6 pixel one the minimum 3.
    return juce::jlimit (3, 9, across / 2 - 1);
}

juce::Button* CustomLookAndFeel::createSliderButton (juce::Slider&, bool isIncrement)
{
    // Each call makes a new button with a panel face and white text.
    auto* button = new juce::TextButton (isIncrement ? "+" : "-");
    button->setColour (juce::TextButton::buttonColourId, UiColours::panel);
    button->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    return button;
}

//==============================================================================
void CustomLookAndFeel::drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header)
{
    g.fillAll (UiColours::panel);
    g.setColour (UiColours::window);
    // A one pixel line in the window colour along the bottom separates the header from the rows.
    g.fillRect (header.getLocalBounds().removeFromBottom (1));
}

void CustomLookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent&,
                                               const juce::String& columnName, int, int width, int height,
                                               bool isMouseOver, bool isMouseDown, int columnFlags)
{
    if (isMouseOver || isMouseDown)
        g.fillAll (UiColours::raised.withAlpha (isMouseDown ? 1.0f : 0.6f));

    auto area = juce::Rectangle<int> (width, height).reduced (4, 0);
    g.setColour (juce::Colours::white);

    constexpr int sortFlags = juce::TableHeaderComponent::sortedForwards | juce::TableHeaderComponent::sortedBackwards;
    if ((columnFlags & sortFlags) != 0)
    {
        juce::Path sortArrow;
        const bool forwards = (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0;
        // The apex lies above the base when sorted forwards and below it when sorted backwards.
        sortArrow.addTriangle (0.0f, 0.0f, 0.5f, forwards ? -0.8f : 0.8f, 1.0f, 0.0f);
        // The arrow takes a strip half the height wide at the right, removed from the area so the
        // title cannot run under it.
        g.fillPath (sortArrow, sortArrow.getTransformToScaleToFit (area.removeFromRight (height / 2).reduced (2).toFloat(), true));
    }

    // Titles are bold at half the header height, on a single line.
    g.setFont (juce::Font ((float) height * 0.5f, juce::Font::bold));
    g.drawFittedText (columnName, area, juce::Justification::centredLeft, 1);
}
