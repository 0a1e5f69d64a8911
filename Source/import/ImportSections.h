#pragma once
#include "MidiMarkerReader.h"
#include <juce_core/juce_core.h>
#include <vector>

/** The sections an import writes into the new song file, from the marker file's markers. */
namespace ImportSections
{
    struct Section
    {
        juce::String name;
        double start = 0;
    };

    struct Inputs
    {
        int songType = 0;
        int countInKind = 2;
        bool addCountIn = false;
        double stemOffset = 0;    ///< the first stem's offset, added for the layouts that need it
        double songLength = 0;
    };

    /** Adds the count-in section "C" at 0 when the layout asks for it, places every marker,
        then makes the list usable: starts strictly increasing from 0 (of sections starting
        together the later one stays; the first start moves to 0) and nothing at or past the
        song's end. An empty list means one section for the whole song. */
    std::vector<Section> fromMarkers (const std::vector<MidiMarkerReader::Marker>& markers, const Inputs& in);

    /** The markers of a marker file; false with the reason when the file cannot be read. */
    bool readMarkerFile (const juce::File& file, std::vector<MidiMarkerReader::Marker>& markers, juce::String& reason);

    /** A marker text as a juce string: UTF-8 when it is valid, otherwise bytes as Latin-1. */
    juce::String toText (const std::string& bytes);
}
