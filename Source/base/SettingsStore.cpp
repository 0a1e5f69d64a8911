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

    int deleteLeftoverTemporaries (const juce::File& propertiesFile)
    {
        const auto wildcard = propertiesFile.getFileNameWithoutExtension() + "_temp*" + propertiesFile.getFileExtension();
        int deleted = 0;
        for (const auto& entry : juce::RangedDirectoryIterator (propertiesFile.getParentDirectory(), false, wildcard,
                                                                juce::File::findFiles))
            if (entry.getFile().getFileNameWithoutExtension()
                    .fromLastOccurrenceOf ("_temp", false, false).containsOnly ("0123456789abcdef")
                && entry.getFile().deleteFile())
                ++deleted;
        return deleted;
    }
}
