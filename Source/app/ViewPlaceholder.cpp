/*
 * Paints a dark rounded panel and, when column titles are given, a header strip 26 high with the
 * titles in equal columns; neither it nor its children take mouse clicks.
 */
#include "ViewPlaceholder.h"
#include "ui/UiColours.h"

namespace
{
    constexpr int headerHeight = 26;
}

ViewPlaceholder::ViewPlaceholder (const juce::String& componentName, const juce::StringArray& columnTitles)
    : juce::Component (componentName), columns (columnTitles)
{
    setInterceptsMouseClicks (false, false);
}

void ViewPlaceholder::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setColour (UiColours::deep);
    g.fillRoundedRectangle (area, 6.0f);
    if (columns.isEmpty())
        return;

    auto header = getLocalBounds().removeFromTop (headerHeight);
    g.setColour (UiColours::panel);
    g.fillRect (header);
    g.setColour (juce::Colours::white);
    g.setFont (14.0f);
    // Integer division: 500 pixels with 3 titles gives 166 each, leaving 2 pixels at the right.
    const int columnWidth = header.getWidth() / columns.size();
    for (const auto& title : columns)
        g.drawText (title, header.removeFromLeft (columnWidth).reduced (8, 0), juce::Justification::centredLeft, true);
}
