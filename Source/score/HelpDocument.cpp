/*
 * Supplies the built-in help page, or an empty block when the resource is missing, and copies it
 * into the songs folder.
 */
#include "HelpDocument.h"
#include "base/PlayerLog.h"
#include "ui/EmbeddedResource.h"

namespace HelpDocument
{
    juce::MemoryBlock embedded()
    {
        const auto resource = EmbeddedResource::find (fileName);
        return resource.exists() ? juce::MemoryBlock (resource.data, resource.size) : juce::MemoryBlock();
    }

    juce::File writeInto (const juce::File& songsFolder, const juce::MemoryBlock& document, bool* ok)
    {
        const auto file = songsFolder.getChildFile (fileName);
        juce::MemoryBlock existing;
        // An identical copy already in place is left alone and counts as written.
        bool written = file.existsAsFile() && file.loadFileAsData (existing) && existing == document;
        if (! written)
        {
            // Writes to a temporary sibling and then replaces the target in one step;
            // getNonexistentSibling keeps a leftover temporary from being reused.
            juce::TemporaryFile temp (file, file.getSiblingFile ("tmp_help.html.tmp").getNonexistentSibling());
            written = temp.getFile().replaceWithData (document.getData(), document.getSize())
                      && temp.overwriteTargetFileWithTemporary();
            plog ("*** help file written = " + juce::String ((int) written));
        }
        if (ok != nullptr)
            *ok = written;
        // The path is returned even when writing failed; only ok tells the caller whether it
        // worked.
        return file;
    }
}
