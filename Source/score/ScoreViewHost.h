#pragma once
#include <juce_data_structures/juce_data_structures.h>

struct SectionModelData;

/** What the score view needs from the window that owns it. */
class ScoreViewHost
{
public:
    virtual ~ScoreViewHost() = default;

    /** The sections and score parts of the loaded song. */
    virtual SectionModelData& currentSong() = 0;

    /** The song ID of the set list's selected row (empty when none): stored addresses belong to it. */
    virtual juce::String setListSongId() = 0;

    /** The song ID for the links pages: the library's selection when the library is active, else the set list's. */
    virtual juce::String linkSongId() = 0;

    /** The settings store (may be null while it is not open). */
    virtual juce::PropertiesFile* settings() = 0;
};
