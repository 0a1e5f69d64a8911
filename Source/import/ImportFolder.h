#pragma once
#include <juce_core/juce_core.h>
#include <optional>

/** The side files of a stem folder. */
namespace ImportFolder
{
    /** The count-in length from "cilen.txt": its first line as a finite number of 0 or more.
        Nothing when the file is absent; nothing with a reason when it holds anything else. */
    std::optional<double> readCountInLength (const juce::File& folder, juce::String& problem);

    /** The marker file: the first "*.mid" under the folder (sub-folders included) in path
        order; none when there is no such file. */
    juce::File findMarkerFile (const juce::File& folder);
}
