#pragma once
#include "StemListModel.h"

/** The scrolling view over the strips. It sizes the strip container from its own
    size: a little taller than itself for up to 14 stems, much taller for more, so
    that extra strips are reached by scrolling. */
class stemViewPort : public juce::Viewport
{
public:
    explicit stemViewPort (StemListModel& strips);

    /** The container's height for a stem area of this height. */
    static int containerHeight (int areaHeight, int numStems);

    /** Sizes the container for the current stem count. */
    void layoutStrips();

    void resized() override;

private:
    StemListModel& strips;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (stemViewPort)
};
