/*
 * Creates the main component's controls as its direct children, added without being made visible,
 * and owns the controls it makes in the owned list. The button factories attach the one shared
 * button listener. Editors get the shared editor listener unless they are given their own. Labels
 * registered through scaleFontOf have their font height rescaled by scaleFonts from the window's
 * height. find looks among the parent's children by name, and then by button caption.
 */
#include "ControlCanvas.h"
#include "ui/ButtonFaces.h"
#include "ui/UiColours.h"

ControlCanvas::ControlCanvas (juce::Component& parentToUse, juce::Button::Listener& buttonListener,
                              juce::TextEditor::Listener& editorListener, ViewSwitcher& viewsToUse,
                              DesignLayout& layoutToUse)
    : views (viewsToUse), layout (layoutToUse), parent (parentToUse), buttons (buttonListener), editors (editorListener)
{
}

// Pops from the back, so controls are deleted in the reverse of their creation order.
ControlCanvas::~ControlCanvas()
{
    while (! owned.empty())
        owned.pop_back();
}

juce::DrawableButton& ControlCanvas::addImageButton (const juce::String& name, const juce::String& face)
{
    auto& button = add (ButtonFaces::makeButton (name, face));
    button.addListener (&buttons);
    return button;
}

juce::TextButton& ControlCanvas::addTextButton (const juce::String& name, const juce::String& tooltip)
{
    auto& button = add (std::make_unique<juce::TextButton> (name, tooltip));
    button.addListener (&buttons);
    return button;
}

juce::Label& ControlCanvas::addLabel (const juce::String& name, const juce::String& text, float fontHeight)
{
    auto& label = add (std::make_unique<juce::Label> (name, text));
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    scaleFontOf (label, fontHeight);
    return label;
}

juce::TextEditor& ControlCanvas::addEditor (const juce::String& name, const juce::String& text,
                                            juce::TextEditor::Listener* listener)
{
    auto& editor = add (std::make_unique<juce::TextEditor> (name));
    editor.setText (text, false);
    editor.setColour (juce::TextEditor::backgroundColourId, UiColours::deep);
    editor.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    editor.setColour (juce::TextEditor::outlineColourId, UiColours::raised);
    // A null listener means the canvas's shared editor listener.
    editor.addListener (listener != nullptr ? listener : &editors);
    return editor;
}

void ControlCanvas::scaleFontOf (juce::Label& label, float designHeight, bool bold)
{
    // A label registered twice keeps one entry, holding the newest height and weight.
    for (auto& entry : labelFonts)
        if (entry.label == &label)
        {
            entry = { &label, designHeight, bold };
            return;
        }
    labelFonts.push_back ({ &label, designHeight, bold });
}

juce::Component* ControlCanvas::find (const juce::String& name, const juce::String& text) const
{
    for (auto* child : parent.getChildren())
    {
        if (child->getName() != name)
            continue;
        // With no text, the first child with that name is returned. With text, only a button whose
        // caption matches is returned, so shared names such as the two "score button"s can be told
        // apart.
        if (text.isEmpty())
            return child;
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
            return child;
    }
    return nullptr;
}

void ControlCanvas::scaleFonts (int height)
{
    // Example: a window 385 pixels high gives a scale of 0.5, so a label designed at 20 is drawn
    // at 10.
    const float scale = (float) height / DesignLayout::designHeight;
    for (const auto& entry : labelFonts)
        entry.label->setFont (juce::Font (entry.height * scale, entry.bold ? juce::Font::bold : juce::Font::plain));
}
