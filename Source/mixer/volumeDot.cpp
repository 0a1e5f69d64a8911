/*
 * Draws one meter light as a filled circle inset by one pixel. Its colour is fixed at construction
 * from its place in the row: positions 0 to 7 share one colour, 8 and 9 another, and 10 a third.
 */
#include "volumeDot.h"

volumeDot::volumeDot (int position)
    : colour (position >= dotsPerRow - 1 ? juce::Colour (0xffff4040)
                                         : position >= dotsPerRow - 3 ? juce::Colour (0xffffd040) : juce::Colour (0xff40e060))
{
    setName ("volumeDot");
    setInterceptsMouseClicks (false, false);
}

void volumeDot::paint (juce::Graphics& g)
{
    g.setColour (colour);
    g.fillEllipse (getLocalBounds().toFloat().reduced (1.0f));
}
