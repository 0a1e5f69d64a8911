/*
 * Replaces the linear slider thumb with a rounded pill in the accent colour, outlined in the deep
 * colour, with a short bar in its middle.
 */
#include "MySliderLookAndFeel.h"
#include "UiColours.h"

void MySliderLookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height,
                                                 float sliderPos, float, float,
                                                 juce::Slider::SliderStyle, juce::Slider& slider)
{
    const float radius = (float) getSliderThumbRadius (slider);
    const bool horizontal = slider.isHorizontal();
    const auto centre = thumbCentre (x, y, width, height, sliderPos, slider);
    // The pill's long side lies across the track: for a horizontal slider with radius 10, it is 13
    // wide and 26 tall.
    const auto pill = juce::Rectangle<float> (horizontal ? radius * 1.3f : radius * 2.6f,
                                              horizontal ? radius * 2.6f : radius * 1.3f).withCentre (centre);
    const float corner = juce::jmin (pill.getWidth(), pill.getHeight()) * 0.5f;

    g.setColour (UiColours::accent);
    g.fillRoundedRectangle (pill, corner);
    g.setColour (UiColours::deep);
    g.drawRoundedRectangle (pill.reduced (0.5f), corner, 1.0f);

    // Shrinking the short side by half minus one on each side leaves a 2-pixel bar along the long
    // axis, half as long as the pill: 13 x 26 becomes 2 x 13.
    const auto notch = horizontal ? pill.reduced (pill.getWidth() * 0.5f - 1.0f, pill.getHeight() * 0.25f)
                                  : pill.reduced (pill.getWidth() * 0.25f, pill.getHeight() * 0.5f - 1.0f);
    g.fillRect (notch);
}
