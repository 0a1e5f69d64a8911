#pragma once
#include <juce_core/juce_core.h>

/** Where a track is heard: the main pair (outputs 1/2), the monitor pair (outputs
    3/4, in-ear monitors or headphones), or both. On a device with only two
    outputs the monitor pair is mixed into the main pair. */
enum class OutputBus { main, monitor, both };

namespace OutputBusNames
{
    /** "main", "monitor", "both". */
    inline juce::String toText (OutputBus bus)
    {
        return bus == OutputBus::monitor ? "monitor" : bus == OutputBus::both ? "both" : "main";
    }

    /** False for anything but the three names (case ignored). */
    inline bool fromText (const juce::String& text, OutputBus& bus)
    {
        const auto t = text.trim().toLowerCase();
        if (t == "main")         bus = OutputBus::main;
        else if (t == "monitor") bus = OutputBus::monitor;
        else if (t == "both")    bus = OutputBus::both;
        else                     return false;
        return true;
    }
}
