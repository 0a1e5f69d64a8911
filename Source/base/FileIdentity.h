#pragma once
#include <juce_core/juce_core.h>

/** Whether two names lead to one file: paths differ through symbolic links, "..", repeated
    separators and hard links, and a command that writes one of its own inputs destroys it. */
namespace FileIdentity
{
    /** The path with every symbolic link, "." and ".." resolved; the plain full path when the
        file does not exist. */
    juce::String canonicalPath (const juce::File& file);

    /** Both names lead to the same existing file or folder. */
    bool isSameFile (const juce::File& a, const juce::File& b);
}
