/*
 * Loads button faces from embedded SVG resources, found by face name plus ".svg", and sets them on
 * DrawableButtons.
 */
#include "ButtonFaces.h"
#include "EmbeddedResource.h"

namespace ButtonFaces
{
    namespace
    {
        const juce::String svgSuffix (".svg");
    }

    std::unique_ptr<juce::Drawable> get (const juce::String& faceName)
    {
        // nullptr either when no resource has the name or when its data does not parse as a
        // drawable.
        const auto resource = EmbeddedResource::find (faceName + svgSuffix);
        if (! resource.exists())
            return nullptr;
        return juce::Drawable::createFromImageData (resource.data, resource.size);
    }

    juce::StringArray allNames()
    {
        auto names = EmbeddedResource::fileNamesEndingWith (svgSuffix);
        // Strips the ".svg" suffix so each name is one get accepts.
        for (auto& name : names)
            name = name.dropLastCharacters (svgSuffix.length());
        return names;
    }

    bool apply (juce::DrawableButton& button, const juce::String& faceName)
    {
        const auto normal = get (faceName);
        if (normal == nullptr)
            return false;

        // Every state but normal is optional; a missing one stays nullptr and is passed on as
        // such.
        const auto over = get (faceName + "_over");
        const auto down = get (faceName + "_down");
        const auto on = get (faceName + "_on");
        const auto onOver = get (faceName + "_on_over");
        const auto onDown = get (faceName + "_on_down");
        // The disabled image is always nullptr.
        button.setImages (normal.get(), over.get(), down.get(), nullptr, on.get(), onOver.get(), onDown.get());
        return true;
    }

    std::unique_ptr<juce::DrawableButton> makeButton (const juce::String& componentName,
                                                      const juce::String& faceName,
                                                      juce::DrawableButton::ButtonStyle style)
    {
        auto button = std::make_unique<juce::DrawableButton> (componentName, style);
        // The result is ignored: an unknown face still gives a button, only without images.
        apply (*button, faceName);
        return button;
    }
}
