#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** Places controls on the 1160 x 770 design canvas: each control's design rectangle
    is scaled to the component's current size, so every window size shows the same
    layout. Controls given fixed rectangles keep their pixel bounds. */
class DesignLayout
{
public:
    static constexpr int designWidth = 1160;
    static constexpr int designHeight = 770;

    /** A design rectangle scaled to a component of the given size. */
    static juce::Rectangle<int> scaled (juce::Rectangle<int> design, int width, int height);

    /** Adds a control at a design rectangle (relative bounds). */
    void place (juce::Component& control, juce::Rectangle<int> design);

    /** Adds a control at a fixed pixel rectangle that does not scale. */
    void placeFixed (juce::Component& control, juce::Rectangle<int> pixels);

    /** Sets the bounds of every control for a component of this size. */
    void apply (int width, int height) const;

    /** The design rectangle of a control, or an empty one when it is not placed. */
    juce::Rectangle<int> designRectangleOf (const juce::Component& control) const;

    /** True for a control placed at a fixed pixel rectangle. */
    bool isFixed (const juce::Component& control) const;

private:
    struct Entry
    {
        juce::Component* control;
        juce::Rectangle<int> rectangle;
        bool scales;
    };
    std::vector<Entry> entries;
};
