#include "SettingsStore.h"

namespace SettingsStore
{
    juce::PropertiesFile::Options options()
    {
        juce::PropertiesFile::Options o;
        o.applicationName = "Quorvane_v_1_0";
        o.filenameSuffix = "settings";
        o.osxLibrarySubFolder = "Application Support";
        return o;
    }

    juce::PropertiesFile* open (juce::ApplicationProperties& properties)
    {
        properties.setStorageParameters (options());
        return properties.getUserSettings();
    }
}
