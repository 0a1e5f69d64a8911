#pragma once
#include <juce_core/juce_core.h>

/** The user guide that travels inside the program ("help.html" of Resources/) and its copy in the
    songs folder, which the help window shows. */
namespace HelpDocument
{
    /** The embedded document's bytes (empty when the program carries none). */
    juce::MemoryBlock embedded();

    /** Makes "help.html" in the folder equal to the document: written through a temporary file
        when it is missing or differs (a stale or foreign copy is replaced), left alone otherwise.
        Returns the file; false in ok when it could not be written. */
    juce::File writeInto (const juce::File& songsFolder, const juce::MemoryBlock& document, bool* ok = nullptr);

    /** The help file's name. */
    inline const char* const fileName = "help.html";
}
