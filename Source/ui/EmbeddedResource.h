#pragma once
#include <juce_core/juce_core.h>

/** A file of Resources/ compiled into the program, found by its original file name. */
struct EmbeddedResource
{
    const void* data = nullptr;
    size_t size = 0;

    bool exists() const { return data != nullptr && size > 0; }

    /** The resource whose original file name is fileName ("play.svg"), or an empty one. */
    static EmbeddedResource find (const juce::String& fileName);

    /** Original file names of every embedded resource whose name ends with the suffix (".svg"). */
    static juce::StringArray fileNamesEndingWith (const juce::String& suffix);
};
