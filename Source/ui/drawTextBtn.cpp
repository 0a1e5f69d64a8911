#include "drawTextBtn.h"
#include "ButtonFaces.h"
#include "UiColours.h"

drawTextBtn::drawTextBtn (const juce::String& buttonName, const juce::String& faceName)
    : juce::DrawableButton (buttonName, juce::DrawableButton::ImageFitted)
{
    setButtonText (buttonName);
    ButtonFaces::apply (*this, faceName);
    setColour (textColourId, juce::Colours::white);
    setColour (textColourOnId, UiColours::deep);
}

void drawTextBtn::paintOverChildren (juce::Graphics& g)
{
    // The face is a child drawable, so the text goes on after the children have painted.
    const auto area = getImageBounds();
    g.setColour (findColour (getToggleState() ? textColourOnId : textColourId)
                     .withMultipliedAlpha (isEnabled() ? 1.0f : 0.4f));
    g.setFont (juce::Font (area.getHeight() * 0.45f, juce::Font::bold));
    g.drawText (getButtonText(), area, juce::Justification::centred, false);
}
