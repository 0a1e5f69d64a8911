#include "DesignLayout.h"

juce::Rectangle<int> DesignLayout::scaled (juce::Rectangle<int> design, int width, int height)
{
    auto scale = [] (int value, int size, int designSize) { return (int) ((juce::int64) value * size / designSize); };
    return { scale (design.getX(), width, designWidth), scale (design.getY(), height, designHeight),
             scale (design.getWidth(), width, designWidth), scale (design.getHeight(), height, designHeight) };
}

void DesignLayout::place (juce::Component& control, juce::Rectangle<int> design)
{
    entries.push_back ({ &control, design, true, 0 });
}

void DesignLayout::placeInView (juce::Component& control, int view, juce::Rectangle<int> design)
{
    entries.push_back ({ &control, design, true, view });
}

void DesignLayout::placeFixed (juce::Component& control, juce::Rectangle<int> pixels)
{
    entries.push_back ({ &control, pixels, false, 0 });
}

const DesignLayout::Entry* DesignLayout::entryFor (const juce::Component& control, int view) const
{
    const Entry* general = nullptr;
    for (const auto& entry : entries)
    {
        if (entry.control != &control)
            continue;
        if (entry.view == view && view != 0)
            return &entry;
        if (entry.view == 0)
            general = &entry;
    }
    return general;
}

void DesignLayout::apply (int width, int height, int view) const
{
    for (const auto& entry : entries)
        if (entry.view == 0)
            if (const auto* chosen = entryFor (*entry.control, view))
                entry.control->setBounds (chosen->scales ? scaled (chosen->rectangle, width, height) : chosen->rectangle);
}

juce::Rectangle<int> DesignLayout::designRectangleOf (const juce::Component& control, int view) const
{
    const auto* entry = entryFor (control, view);
    return entry != nullptr ? entry->rectangle : juce::Rectangle<int>();
}

bool DesignLayout::isFixed (const juce::Component& control) const
{
    const auto* entry = entryFor (control, 0);
    return entry != nullptr && ! entry->scales;
}
