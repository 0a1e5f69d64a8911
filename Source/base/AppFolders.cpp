/*
 * Resolves the program's folders on every call, under the user's music folder or beside the
 * settings file. Each getter except the log folder creates its folder first, so a caller may write
 * into the result at once.
 */
#include "AppFolders.h"
#include "SettingsStore.h"

namespace AppFolders
{
    static juce::File musicFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    }

    juce::File getSongsFolder()
    {
        auto folder = musicFolder().getChildFile ("QuorvaneMusic");
        folder.createDirectory();
        return folder;
    }

    juce::File getImportSettingsFolder()
    {
        auto folder = getSongsFolder().getChildFile ("importSettings");
        folder.createDirectory();
        return folder;
    }

    juce::File getLogFolder()
    {
        return musicFolder().getChildFile ("logs");
    }

    juce::File getAppDataFolder()
    {
        auto folder = SettingsStore::options().getDefaultFile().getParentDirectory();
        folder.createDirectory();
        return folder;
    }
}
