/*
 * Builds a scrolling list of level rows, one per output pair, each a label and a 0 to 1 slider
 * that writes its pair's level to AudioDeviceSettings as it moves. showPairs rebuilds the rows
 * inside a content component shown by the viewport, and resized stacks them one rowHeight apart.
 */
#include "OutputLevelsComponent.h"
#include "engine/OutputPairs.h"

OutputLevelsComponent::Row::Row (AudioDeviceSettings& settings, int p) : pair (p)
{
    label.setText (OutputPairs::pairName (pair) + " level", juce::dontSendNotification);
    slider.setRange (0.0, 1.0, 0.01);
    slider.setValue (settings.getPairLevel (pair), juce::dontSendNotification);
    // The value set above sends no notification, so only a user's move stores a level; the lambda
    // keeps a reference to settings, which must outlive the row.
    slider.onValueChange = [this, &settings] { settings.setPairLevel (pair, slider.getValue()); };
    addAndMakeVisible (label);
    addAndMakeVisible (slider);
}

void OutputLevelsComponent::Row::resized()
{
    auto area = getLocalBounds();
    label.setBounds (area.removeFromLeft (150));
    slider.setBounds (area);
}

//==============================================================================
OutputLevelsComponent::OutputLevelsComponent (AudioDeviceSettings& s) : settings (s)
{
    // false: the viewport does not own content, which is a member of this component.
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, false);
    addAndMakeVisible (viewport);
    showPairs (2);
}

void OutputLevelsComponent::showPairs (int numPairs)
{
    numPairs = juce::jlimit (2, OutputPairs::maxPairs, numPairs);
    // An unchanged count keeps the existing rows and their slider objects; otherwise every row is
    // deleted and rebuilt with values read again from settings.
    if (rows.size() == numPairs - 1)
        return;
    rows.clear();
    for (int pair = OutputPairs::monitorPair; pair <= numPairs; ++pair)
        content.addAndMakeVisible (rows.add (new Row (settings, pair)));
    resized();
}

juce::Slider* OutputLevelsComponent::getSlider (int pair)
{
    for (auto* row : rows)
        if (row->pair == pair)
            return &row->slider;
    return nullptr;
}

void OutputLevelsComponent::resized()
{
    viewport.setBounds (getLocalBounds());
    // Content takes the width left beside the vertical scroll bar and the height of all rows, 140
    // pixels for five; each row is 2 pixels shorter than its slot to leave a gap.
    content.setSize (viewport.getMaximumVisibleWidth(), rows.size() * rowHeight);
    for (int i = 0; i < rows.size(); ++i)
        rows[i]->setBounds (0, i * rowHeight, content.getWidth(), rowHeight - 2);
}
