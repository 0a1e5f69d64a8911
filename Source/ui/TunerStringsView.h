#pragma once
#include <juce_gui_basics/juce_gui_basics.h>
#include "TunerModel.h"

/** The tuner's drawing surface: the strings as lines across a neck, the sounding
    one swinging in the accent colour. Plain 2D drawing, so it works without OpenGL. */
class TunerStringsView : public juce::Component
{
public:
    explicit TunerStringsView (const TunerModel&);

    /** Vertical centre of string i of count strings on a surface of the given height. */
    static float stringY (int stringIndex, int stringCount, float height);

    /** Where the strings start: just right of the nut. */
    float stringsLeft() const;

    static const juce::Colour stringColour;

    void paint (juce::Graphics&) override;

private:
    const TunerModel& model;

    juce::Path stringPath (int stringIndex) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TunerStringsView)
};
