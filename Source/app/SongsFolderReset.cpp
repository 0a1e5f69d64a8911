/*
 * Clears the songs folder for a reset by renaming its top-level files to temporary names rather
 * than deleting them, skipping the kept names.
 */
#include "SongsFolderReset.h"
#include "base/PlayerLog.h"

namespace SongsFolderReset
{
    bool keeps (const juce::File& file)
    {
        const auto name = file.getFileName();
        // Hidden names, with a leading dot, and the two named files are kept.
        return name.startsWith (".") || name == "songjournal.txt" || name == "help.html";
    }

    int moveFilesAside (const juce::File& songsFolder)
    {
        int moved = 0;
        // Top level only and files only: subfolders and their contents are untouched.
        for (const auto& file : songsFolder.findChildFiles (juce::File::findFiles, false, "*"))
        {
            if (keeps (file))
                continue;
            // A fresh UUID per file keeps the target names from colliding. A failed move is logged
            // and not counted.
            const auto target = songsFolder.getChildFile ("tmp_" + juce::Uuid().toString() + ".tmp");
            if (file.moveFileTo (target))
                ++moved;
            else
                plog ("*** reset could not move " + file.getFullPathName());
        }
        return moved;
    }
}
