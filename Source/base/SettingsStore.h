#pragma once
#include <juce_data_structures/juce_data_structures.h>

/** The properties file through which every part of the program keeps its values. */
namespace SettingsStore
{
    /** The storage options: application name "Quorvane_v_1_0", suffix "settings". */
    juce::PropertiesFile::Options options();

    /** Opens the user settings of the given application properties with our options. */
    juce::PropertiesFile* open (juce::ApplicationProperties& properties);

    /** Deletes the temporaries that saves killed half-way left beside a properties file (the
        framework writes "<name>_temp<hex><suffix>" and renames it over the file); returns how many. */
    int deleteLeftoverTemporaries (const juce::File& propertiesFile);
}
