/*
 * Keeps a list of controls with their rectangles, each marked as scaling or fixed. apply sets
 * every control's bounds for a given size, scaling design rectangles and using fixed ones as they
 * are. Lookups return the first entry for a control.
 */
#include "DesignLayout.h"

juce::Rectangle<int> DesignLayout::scaled (juce::Rectangle<int> design, int width, int height)
{
    // The product is taken in 64 bits before the division, and the result truncates. For example,
    // x 140 in a window 580 wide gives 70.
    auto scale = [] (int value, int size, int designSize) { return (int) ((juce::int64) value * size / designSize); };
    return { scale (design.getX(), width, designWidth), scale (design.getY(), height, designHeight),
             scale (design.getWidth(), width, designWidth), scale (design.getHeight(), height, designHeight) };
}

void DesignLayout::place (juce::Component& control, juce::Rectangle<int> design)
{
    entries.push_back ({ &control, design, true });
}

void DesignLayout::placeFixed (juce::Component& control, juce::Rectangle<int> pixels)
{
    entries.push_back ({ &control, pixels, false });
}

void DesignLayout::apply (int width, int height) const
{
    for (const auto& entry : entries)
        entry.control->setBounds (entry.scales ? scaled (entry.rectangle, width, height) : entry.rectangle);
}

juce::Rectangle<int> DesignLayout::designRectangleOf (const juce::Component& control) const
{
    for (const auto& entry : entries)
        if (entry.control == &control)
            return entry.rectangle;
    return {};
}

bool DesignLayout::isFixed (const juce::Component& control) const
{
    for (const auto& entry : entries)
        if (entry.control == &control)
            return ! entry.scales;
    return false;
}
