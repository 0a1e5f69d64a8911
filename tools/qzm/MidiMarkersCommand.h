#pragma once
#include <juce_core/juce_core.h>

/** qzm midi-markers FILE.mid: prints a marker file's markers as the import reads them, as JSON. */
namespace MidiMarkersCommand
{
    extern const char* const synopsis;
    int run (const juce::StringArray& args);
}
