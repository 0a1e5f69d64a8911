#pragma once
#include <juce_data_structures/juce_data_structures.h>

/** The properties file through which every part of the program keeps its values. */
namespace SettingsStore
{
    /** The storage options: application name "Quorvane_v_1_0", suffix "settings". */
    juce::PropertiesFile::Options options();

    /** Opens the user settings of the given application properties with our options; a settings
        file that may not be read is set aside first. */
    juce::PropertiesFile* open (juce::ApplicationProperties& properties);

    /** The largest properties file the program reads. */
    constexpr juce::int64 maxFileBytes = 16 * 1024 * 1024;

    /** Whether the framework's properties reader may be given the file: it does not exist, or it
        holds UTF-8 text without zero bytes, of at most maxBytes, in the XML form the program
        writes (PropertiesXmlCheck). The reader runs past the end of its strings on bytes that are
        not UTF-8, unpacks its compressed form without a limit, and never finishes on some XML. */
    bool isSafeToRead (const juce::File& file, juce::int64 maxBytes = maxFileBytes);

    /** Renames a settings file the reader may not be given to "<name>.unreadable" (kept for the
        user, never read), so that the program starts with default settings; true when it did. */
    bool setAsideIfUnreadable (const juce::File& file);

    /** Deletes the temporaries that saves killed half-way left beside a properties file (the
        framework writes "<name>_temp<hex><suffix>" and renames it over the file); returns how many. */
    int deleteLeftoverTemporaries (const juce::File& propertiesFile);
}
