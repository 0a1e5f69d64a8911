#pragma once
#include <juce_core/juce_core.h>

/** Files that are replaced whole: the new content goes to a temporary file in the target's
    folder, reaches the disk, and is renamed over the target. A process killed at any moment
    leaves the old file or the new one, never half of one; what it leaves is a temporary that
    deleteLeftovers() recognises. A temporary carries its writer's process id, so a clean
    leaves alone the files of writers still running (another qzm into the same folder). */
namespace AtomicFile
{
    /** The prefix of this namespace's own writes. */
    constexpr const char* defaultPrefix = "tmpwrite_";

    /** A fresh temporary beside the target: "<prefix><unique>.pid<process id>.tmp". Each kind
        of writer has its own prefix, so a clean of one kind never takes another's file. */
    juce::File temporaryFor (const juce::File& target, const juce::String& prefix = defaultPrefix);

    /** False while the temporary's writer may still be writing it: its name carries the id of
        a running process (this one included, whose writes may be on other threads). A name
        without a process id counts as left over. */
    bool isLeftover (const juce::File& temporary);

    /** Replaces the target with the text (UTF-8, no byte-order mark). */
    juce::Result replaceWithText (const juce::File& target, const juce::String& text);

    /** Replaces the target with the bytes. */
    juce::Result replaceWithData (const juce::File& target, const void* data, size_t numBytes);

    /** Flushes a closed file's content to the disk (before it is renamed into place). */
    bool syncToDisk (const juce::File& file);

    /** Deletes the temporaries with the prefix that killed writes left directly in a folder
        (isLeftover); returns how many. */
    int deleteLeftovers (const juce::File& folder, const juce::String& prefix = defaultPrefix);
}
