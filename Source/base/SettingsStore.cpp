/*
 * Guards the settings file before the framework's properties reader sees it, and cleans up after
 * interrupted saves. open checks the default file from options() and renames it aside if
 * isSafeToRead rejects it. Only then does it give the same options to the application properties,
 * so the user settings load from an accepted file or start empty. isSafeToRead and
 * setAsideIfUnreadable work on any file given to them. deleteLeftoverTemporaries works on the
 * temporaries beside a given properties file.
 */
#include "SettingsStore.h"
#include "PropertiesXmlCheck.h"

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
        // The check runs before setStorageParameters and getUserSettings, so a rejected file is
        // renamed before the properties object can read it.
        setAsideIfUnreadable (options().getDefaultFile());
        properties.setStorageParameters (options());
        return properties.getUserSettings();
    }

    bool isSafeToRead (const juce::File& file, juce::int64 maxBytes)
    {
        // A missing file passes, because the reader then simply starts with no values.
        if (! file.exists())
            return true;
        // A directory or an oversized file is refused without being loaded, so the size cap also
        // bounds the memory used below.
        if (! file.existsAsFile() || file.getSize() > maxBytes)
            return false;
        juce::MemoryBlock bytes;
        if (! file.loadFileAsData (bytes))
            return false;
        const auto* text = static_cast<const char*> (bytes.getData());
        const auto size = (int) bytes.getSize();
        // The cheaper tests come first: a single zero byte or a bad UTF-8 sequence rejects the
        // file before its XML form is inspected.
        return std::memchr (text, 0, (size_t) size) == nullptr
               && juce::CharPointer_UTF8::isValidString (text, size)
               && PropertiesXmlCheck::isPropertiesDocument (text, (size_t) size);
    }

    bool setAsideIfUnreadable (const juce::File& file)
    {
        if (isSafeToRead (file))
            return false;
        // getNonexistentSibling adds a number when the name is already taken, so a file set aside
        // earlier is not overwritten.
        const auto aside = file.getSiblingFile (file.getFileName() + ".unreadable").getNonexistentSibling();
        return file.moveFileTo (aside);
    }

    int deleteLeftoverTemporaries (const juce::File& propertiesFile)
    {
        // For a file Quorvane_v_1_0.settings the wildcard is Quorvane_v_1_0_temp*.settings.
        const auto wildcard = propertiesFile.getFileNameWithoutExtension() + "_temp*" + propertiesFile.getFileExtension();
        int deleted = 0;
        // A file is deleted only when its name's tail after the last "_temp" is lowercase hex:
        // "…_temp3fa9.settings" goes, while "…_tempbackup.settings" stays. A file counts only when
        // deleteFile succeeds.
        for (const auto& entry : juce::RangedDirectoryIterator (propertiesFile.getParentDirectory(), false, wildcard,
                                                                juce::File::findFiles))
            if (entry.getFile().getFileNameWithoutExtension()
                    .fromLastOccurrenceOf ("_temp", false, false).containsOnly ("0123456789abcdef")
                && entry.getFile().deleteFile())
                ++deleted;
        return deleted;
    }
}
