#pragma once
#include "song/StemNameTarget.h"

/** A strip target with no strips: adding a song to a table leaves the loaded song's strip names alone. */
struct NoStemStrips : StemNameTarget
{
    int getNumStemStrips() const override { return 0; }
    void setStemStripName (int, const juce::String&) override {}
};
