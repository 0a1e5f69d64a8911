#pragma once
#include <juce_data_structures/juce_data_structures.h>

/** The addresses a user chose for a song's score ("userScoreUrl_%s") and tutorial
    ("userTutorialUrl_%s") pages, kept in the settings store. An address is only stored
    and only given back when the score browser may load it. */
class UserScoreAddresses
{
public:
    enum class Kind { score, tutorial };

    /** settings may be null (nothing is then read or stored); songsFolder decides which
        "file:" addresses are acceptable. */
    UserScoreAddresses (juce::PropertiesFile* settings, juce::File songsFolder);

    /** The stored address, or the fallback when none (or an unacceptable one) is stored. */
    juce::String get (Kind kind, const juce::String& songId, const juce::String& fallback) const;

    /** Stores the address and saves the settings file. False (nothing stored) for an empty song ID
        or an address the browser may not load. */
    bool set (Kind kind, const juce::String& songId, const juce::String& address);

    static juce::String key (Kind kind, const juce::String& songId);

private:
    bool acceptable (const juce::String& address) const;

    juce::PropertiesFile* settings;
    juce::File songsFolder;
};
