/*
 * Paints the tuner's buttons: ordinary buttons get a rounded pill whose fill and outline follow
 * the toggle, hover and press states, while drawable buttons get nothing but a radial accent glow
 * behind their image while toggled on, their face being their own drawable.
 */
#include "drawBtnLookAndFeel.h"
#include "UiColours.h"

void drawBtnLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                               bool isHighlighted, bool isDown)
{
    // Inset by 1.5 px so the 2 px outline of an "on" button stays inside the bounds; half the
    // height as corner radius rounds the ends fully (a 30 px button has a 27 px area and 13.5 px
    // corners).
    const auto area = button.getLocalBounds().toFloat().reduced (1.5f);
    const float corner = area.getHeight() * 0.5f;
    const bool on = button.getToggleState();

    auto fill = on ? UiColours::panel : backgroundColour;
    // Pressing wins over hovering, and hovering tints the chosen fill instead of replacing it.
    if (isDown)
        fill = UiColours::deep;
    else if (isHighlighted)
        fill = fill.overlaidWith (UiColours::raised.withAlpha (0.6f));

    g.setColour (fill);
    g.fillRoundedRectangle (area, corner);
    g.setColour (on || isHighlighted ? UiColours::accent : UiColours::raised);
    g.drawRoundedRectangle (area, corner, on ? 2.0f : 1.2f);
}

void drawBtnLookAndFeel::drawDrawableButton (juce::Graphics& g, juce::DrawableButton& button, bool, bool)
{
    // The face is the whole button; only a sounding string gets a glow behind it.
    if (! button.getToggleState())
        return;

    const auto glow = button.getImageBounds().expanded (button.getImageBounds().getWidth() * 0.08f);
    g.setGradientFill (juce::ColourGradient (UiColours::accent.withAlpha (0.55f), glow.getCentre(),
                                             UiColours::accent.withAlpha (0.0f), juce::Point<float> (glow.getCentreX(), glow.getY()), true));
    g.fillEllipse (glow);
}
