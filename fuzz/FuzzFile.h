#pragma once
// The readers of properties files take a file: each input is written to one in a folder of the run's own.
#include <juce_core/juce_core.h>
#include <cstdlib>
#include <unistd.h>

/** A file of this process's own folder holding the input. */
inline juce::File fuzzInputFile (const uint8_t* data, size_t size, const char* name)
{
    static const auto folder = []
    {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("qv_fuzz_" + juce::String (getpid()));
        f.createDirectory();
        return f;
    }();
    const auto file = folder.getChildFile (name);
    if (! file.replaceWithData (data, size))
        std::abort();
    return file;
}

/** Stops the run when a property of the readers does not hold. */
inline void requireThat (bool condition)
{
    if (! condition)
        std::abort();
}
