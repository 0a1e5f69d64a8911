#pragma once
#include <juce_core/juce_core.h>

/** The stem strips as the song-file readers see them: they only rename the strips that exist. */
class StemNameTarget
{
public:
    virtual ~StemNameTarget() = default;

    /** Number of strips created so far. */
    virtual int getNumStemStrips() const = 0;

    /** Shows a name on strip index (0-based). */
    virtual void setStemStripName (int index, const juce::String& name) = 0;
};
