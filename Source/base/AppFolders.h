#pragma once
#include <juce_core/juce_core.h>

/** Where the program keeps its files. Resolved on every call from the user's
    music folder, so tests can point HOME elsewhere before asking. */
namespace AppFolders
{
    /** The user's music folder / "QuorvaneMusic", created when missing. */
    juce::File getSongsFolder();

    /** Songs folder / "importSettings", created (with the songs folder) when missing. */
    juce::File getImportSettingsFolder();

    /** The user's music folder / "logs" (not created here). */
    juce::File getLogFolder();

    /** The folder of the settings file and other per-user program state, created when missing. */
    juce::File getAppDataFolder();
}
