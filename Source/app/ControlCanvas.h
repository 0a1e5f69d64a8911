#pragma once
#include <juce_gui_basics/juce_gui_basics.h>
#include "DesignLayout.h"
#include "ViewSwitcher.h"
#include "ui/MenuTextButton.h"

/** The main window's children, made and owned in one place: each view's controls class
    makes its controls here, so they all stay direct children of the main component
    (one layout, one z-order, one lookup by name) while their code lives with the view. */
class ControlCanvas
{
public:
    ControlCanvas (juce::Component& parent, juce::Button::Listener& buttons, juce::TextEditor::Listener& editors,
                   ViewSwitcher& views, DesignLayout& layout);
    ~ControlCanvas();

    ViewSwitcher& views;
    DesignLayout& layout;

    template <typename ControlType>
    ControlType& add (std::unique_ptr<ControlType> control)
    {
        auto& ref = *control;
        parent.addChildComponent (ref);
        owned.push_back (std::move (control));
        return ref;
    }

    /** Adds a control that another object owns. */
    void addChild (juce::Component& control) { parent.addChildComponent (control); }

    template <typename ButtonType = MenuTextButton>
    ButtonType& addMenuButton (const juce::String& name, const juce::String& text)
    {
        auto& button = add (std::make_unique<ButtonType> (name, text));
        button.addListener (&buttons);
        return button;
    }

    /** Sends the button's clicks to the dispatcher. */
    void listenTo (juce::Button& button) { button.addListener (&buttons); }

    juce::DrawableButton& addImageButton (const juce::String& name, const juce::String& face);
    juce::TextButton& addTextButton (const juce::String& name, const juce::String& tooltip);
    juce::Label& addLabel (const juce::String& name, const juce::String& text, float fontHeight = 15.0f);
    juce::TextEditor& addEditor (const juce::String& name, const juce::String& text = {},
                                 juce::TextEditor::Listener* listener = nullptr);

    /** A label whose font follows the window's scale. */
    void scaleFontOf (juce::Label& label, float designHeight, bool bold = false);

    /** A direct child of the main component by name and, for shared names, its button text. */
    juce::Component* find (const juce::String& name, const juce::String& text = {}) const;
    juce::Component& named (const juce::String& name) const { return *find (name); }

    /** Sets the scaled fonts for a window of this height. */
    void scaleFonts (int height);

private:
    struct ScaledLabel
    {
        juce::Label* label;
        float height;
        bool bold;
    };

    juce::Component& parent;
    juce::Button::Listener& buttons;
    juce::TextEditor::Listener& editors;
    std::vector<std::unique_ptr<juce::Component>> owned;   ///< in creation order; deleted in reverse
    std::vector<ScaledLabel> labelFonts;
};
