#pragma once
#include <juce_core/juce_core.h>

/** The "Reset" action's file step: every file directly in the songs folder, except
    hidden ones, "songjournal.txt" and "help.html", gets a "tmp_<uuid>.tmp" name in the
    same folder, so that the next start-up deletes it. */
namespace SongsFolderReset
{
    /** True for the files the reset keeps. */
    bool keeps (const juce::File& file);

    /** Renames the files; returns how many were renamed. A file that cannot be renamed stays. */
    int moveFilesAside (const juce::File& songsFolder);
}
