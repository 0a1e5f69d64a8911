/*
 * Draws a menu button whose face comes from the current look-and-feel, but whose font and text
 * colours it picks itself from its height and toggle state.
 */
#include "MenuTextButton.h"
#include "UiColours.h"

MenuTextButton::MenuTextButton (const juce::String& buttonName, const juce::String& buttonText)
    : juce::TextButton (buttonName)
{
    setButtonText (buttonText);
    setColour (buttonColourId, juce::Colours::transparentBlack);
    setColour (buttonOnColourId, juce::Colours::transparentBlack);
    setColour (textColourOnId, UiColours::menuTextOn);
    setColour (textColourOffId, UiColours::menuTextOff);
}

float MenuTextButton::fontHeightFor (int buttonHeight)
{
    // Text is 60% of the button height, capped at 24: a 30-pixel button gets 18, and a 50-pixel
    // one gets 24 instead of 30.
    return juce::jmin (24.0f, 0.6f * (float) buttonHeight);
}

juce::Font MenuTextButton::getFont() const
{
    return juce::Font (fontHeightFor (getHeight()));
}

void MenuTextButton::paintButton (juce::Graphics& g, bool isHighlighted, bool isDown)
{
    auto& lf = getLookAndFeel();
    const bool on = getToggleState();
    lf.drawButtonBackground (g, *this, findColour (on ? buttonOnColourId : buttonColourId), isHighlighted, isDown);

    // The font rule is the button's own, so it holds whatever look-and-feel draws the face.
    g.setFont (getFont());
    // Disabled buttons draw their text at half opacity.
    g.setColour (findColour (on ? textColourOnId : textColourOffId).withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
    // The text stays on a single line, fitted inside a 4-pixel side inset and a 2-pixel top and
    // bottom inset.
    g.drawFittedText (getButtonText(), getLocalBounds().reduced (4, 2), juce::Justification::centred, 1);
}
