#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** The embedded SVG button faces. A face "play" has one document per state:
    "play" (normal), "play_over", "play_down" and, for toggles, "play_on",
    "play_on_over", "play_on_down". The arrows also have "_over_down" (CustomArrowButton).
    tools/faces/make_faces.py draws them all from one palette. */
namespace ButtonFaces
{
    /** The face decoded into a drawable; nullptr when it is not embedded or does not decode. */
    std::unique_ptr<juce::Drawable> get (const juce::String& faceName);

    /** Every embedded face name (the SVG files without their extension), sorted. */
    juce::StringArray allNames();

    /** Gives the button every state of the face that is embedded. A face whose normal
        document is missing or broken leaves the button without images. Returns whether
        the button got a face. */
    bool apply (juce::DrawableButton& button, const juce::String& faceName);

    /** A new image button with the component name and the states of the face. */
    std::unique_ptr<juce::DrawableButton> makeButton (const juce::String& componentName,
                                                      const juce::String& faceName,
                                                      juce::DrawableButton::ButtonStyle style = juce::DrawableButton::ImageFitted);
}
