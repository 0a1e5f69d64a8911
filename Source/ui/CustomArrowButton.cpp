/*
 * Picks an arrow family from the direction, loads its four faces once in the constructor, and
 * paints whichever face matches the current mouse state.
 */
#include "CustomArrowButton.h"
#include "ButtonFaces.h"

namespace
{
    // So 0.5 or 1.0 point right, while 0.0 or any negative value points left.
    bool isRightPointing (float arrowDirection) { return arrowDirection > 0.1f; }
}

CustomArrowButton::CustomArrowButton (const juce::String& buttonName, float arrowDirection)
    : juce::DrawableButton (buttonName, juce::DrawableButton::ImageFitted),
      right (isRightPointing (arrowDirection)),
      normal   (ButtonFaces::get (faceNameFor (arrowDirection, false, false))),
      over     (ButtonFaces::get (faceNameFor (arrowDirection, true, false))),
      down     (ButtonFaces::get (faceNameFor (arrowDirection, false, true))),
      overDown (ButtonFaces::get (faceNameFor (arrowDirection, true, true)))
{
}

juce::String CustomArrowButton::faceNameFor (float arrowDirection, bool isMouseOver, bool isButtonDown)
{
    juce::String name (isRightPointing (arrowDirection) ? "arrow_right" : "arrow_left");
    if (isMouseOver)
        name << "_over";
    // Over is appended before down, so hovered and pressed gives "arrow_right_over_down".
    if (isButtonDown)
        name << "_down";
    return name;
}

const juce::Drawable* CustomArrowButton::faceFor (bool isMouseOver, bool isButtonDown) const
{
    if (isButtonDown)
        return isMouseOver ? overDown.get() : down.get();
    return isMouseOver ? over.get() : normal.get();
}

void CustomArrowButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    // A face that failed to load draws nothing; a disabled button draws at 40% opacity.
    if (const auto* face = faceFor (isMouseOver, isButtonDown))
        face->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::centred, isEnabled() ? 1.0f : 0.4f);
}
