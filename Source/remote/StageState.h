#pragma once
#include <juce_graphics/juce_graphics.h>
#include <vector>

/** What the band sees of the player on their phones and what show control follows: the set
    list, the song, its position, its sections as the time bar shows them, the transport and
    the mix level. Collected on the message thread and turned into the JSON every open page
    gets. */
struct StageState
{
    struct Section
    {
        juce::String name;
        double start = 0.0, stop = 0.0;
        juce::Colour colour;   ///< the time bar's fill for the section's state
        bool loop = false;     ///< the looped section
        bool target = false;   ///< the selected jump target
    };

    /** The skin colours the page draws with. */
    struct Palette
    {
        juce::Colour background, panel, text, accent, position, remaining, sectionBorder, sectionText;
    };

    juce::StringArray setList;
    int currentSong = -1;   ///< set-list row, -1 for none
    int nextSong = -1;      ///< the row "next song" loads, by the set list's own rule; -1 for none
    juce::String title;
    double position = 0.0, duration = 0.0;   ///< seconds of song time
    double rate = 1.0;                        ///< song seconds per second: the page's countdowns use it
    std::vector<Section> sections;
    int currentSection = -1;
    bool playing = false, loopMode = false;
    juce::String tempo, key;    ///< as the TEMPO and PITCH displays show them
    double masterLevel = 0.0;   ///< 0 .. 1, as the master slider
    Palette palette;

    juce::String currentSectionName() const;

    /** One line of JSON; positions rounded to a tenth of a second, so that a page is sent
        only what it could show differently. */
    juce::String toJson() const;
};
