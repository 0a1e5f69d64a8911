#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** The area of a table or strip set that another part of the player fills: a dark
    panel with the table's column titles, so the view keeps its shape until then. */
class ViewPlaceholder : public juce::Component
{
public:
    ViewPlaceholder (const juce::String& componentName, const juce::StringArray& columnTitles);

    void paint (juce::Graphics&) override;

private:
    juce::StringArray columns;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ViewPlaceholder)
};
