#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** One light of a strip's level meter; lit dots are the visible ones. */
class volumeDot : public juce::Component
{
public:
    /** Position in its row of 11, from the quiet end; later dots warn in warmer colours. */
    explicit volumeDot (int position);

    void paint (juce::Graphics&) override;

    static constexpr int dotsPerRow = 11;

private:
    juce::Colour colour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (volumeDot)
};
