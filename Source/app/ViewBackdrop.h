#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** The main window's background for a view: the rounded panels behind each group of
    controls and the captions painted beside them, scaled from the design canvas. */
class ViewBackdrop
{
public:
    ViewBackdrop (juce::Graphics& graphics, int w, int h) : g (graphics), width (w), height (h) {}

    void paint (int view);

private:
    void panel (juce::Rectangle<int> design);
    void caption (const juce::String& text, juce::Rectangle<int> design,
                  juce::Colour colour = juce::Colours::white, float fontHeight = 14.0f);
    void centredCaption (const juce::String& text, juce::Rectangle<int> design);
    juce::Rectangle<int> scaled (juce::Rectangle<int> design) const;
    float fontScale() const;

    juce::Graphics& g;
    int width, height;
};
