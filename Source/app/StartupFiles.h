#pragma once
#include <juce_core/juce_core.h>

/** The files the main window handles before the main component exists: the songs
    folder, the journal, the import settings file, the marker files and the log. */
namespace StartupFiles
{
    /** Runs the whole sequence, in order, and leaves the results in appShell(). */
    void run (juce::Time startTime);

    /** Ensures "importAAC.atoms" exists; returns the value for gImportSettingsPath
        (the file's path when it already existed, empty when it was just written). */
    juce::String prepareImportSettings (const juce::File& importSettingsFolder);

    /** Applies "xyz.aaa", "xyz.cst", "xyz.ggg" and "xyz.www" from the songs folder. */
    void applyMarkerFiles (const juce::File& songsFolder);

    /** A marker file's text without leading spaces and tabs or trailing white space. */
    juce::String cleanedMarkerText (const juce::File& markerFile);

    /** Deletes every "tmp*.tmp" directly in the songs folder (not in sub-folders) whose
        writer is gone (AtomicFile::isLeftover). */
    int deleteTemporaryFiles (const juce::File& songsFolder);

    /** Deletes what saves killed half-way left beside the settings file and in the documents
        folder, where set list files go unless the user chooses another. Returns how many. */
    int deleteLeftoverWrites (const juce::File& settingsFile, const juce::File& documentsFolder);
}
