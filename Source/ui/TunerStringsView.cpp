/*
 * Paints the strings from the model alone: a nut strip at the left, then one horizontal line per
 * string, with the sounding one bent by the model's swing. stringY is static so the tuner's layout
 * can line its buttons up with these rows.
 */
#include "TunerStringsView.h"
#include "UiColours.h"

namespace
{
    constexpr float nutWidth = 10.0f;
    constexpr float rightMargin = 12.0f;
    const juce::Colour nutColour (0xffe8dcc0);
}

const juce::Colour TunerStringsView::stringColour (0xffc8d0d6);

TunerStringsView::TunerStringsView (const TunerModel& m) : model (m)
{
    // Clicks pass through to the parent component.
    setInterceptsMouseClicks (false, false);
}

float TunerStringsView::stringY (int stringIndex, int stringCount, float height)
{
    // Strings sit in the middle of equal bands: 4 strings in 200 pixels lie at 25, 75, 125 and
    // 175.
    return ((float) stringIndex + 0.5f) * height / (float) juce::jmax (1, stringCount);
}

float TunerStringsView::stringsLeft() const
{
    return nutWidth;
}

juce::Path TunerStringsView::stringPath (int stringIndex) const
{
    const float y = stringY (stringIndex, model.getStringCount(), (float) getHeight());
    const float left = stringsLeft();
    const float right = (float) getWidth() - rightMargin;

    juce::Path path;
    path.startNewSubPath (left, y);
    if (stringIndex == model.getSoundingString())
    {
        // A quadratic through the middle bends the string like its first mode of vibration.
        const float maxSwing = 0.25f * (float) getHeight() / (float) model.getStringCount();
        path.quadraticTo ((left + right) * 0.5f, y + 2.0f * maxSwing * model.getSwing(), right, y);
    }
    else
    {
        path.lineTo (right, y);
    }
    return path;
}

void TunerStringsView::paint (juce::Graphics& g)
{
    g.fillAll (UiColours::panel);

    g.setColour (nutColour);
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, nutWidth, (float) getHeight()));

    for (int i = 0; i < model.getStringCount(); ++i)
    {
        const bool sounding = i == model.getSoundingString();
        g.setColour (sounding ? UiColours::accent : stringColour);
        g.strokePath (stringPath (i), juce::PathStrokeType (TunerModel::lineWidth (model.getInstrument(), i),
                                                            juce::PathStrokeType::curved,
                                                            juce::PathStrokeType::butt));
    }
}
