#pragma once
#include <juce_core/juce_core.h>

/** Whether the movie engine can run here: the container and codec support it needs
    and the tempo and pitch stretcher. */
namespace MovieEngineCheck
{
    /** Empty when everything is there; otherwise what is missing, one item per line. */
    juce::StringArray findMissingParts();

    /** The message box texts when the engine cannot start. */
    juce::String failureTitle();
    juce::String failureMessage (const juce::StringArray& missing);
}
