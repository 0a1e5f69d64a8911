#pragma once
#include "TrackControlComp.h"

/** The component that holds the strips, one row each (or in columns). A strip is made
    the first time the area needs it and kept for later songs. */
class StemListModel : public juce::Component
{
public:
    explicit StemListModel (StemMixer& mixer);

    /** Makes strips up to the count, shows the first count of them and hides the rest. */
    void setStemCount (int count);
    int getStemCount() const { return stemCount; }

    /** One column in the Player view, two in the Band view. */
    void setNumColumns (int columns);

    /** Height of one strip for a stem area of this height. */
    static int rowHeight (int areaHeight);
    void setRowHeight (int height);

    void resized() override;

    juce::OwnedArray<TrackControlComp> trackComp;

private:
    StemMixer& mixer;
    int stemCount = 0, numColumns = 1, stripHeight = 40;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StemListModel)
};
