#pragma once
#include "engine/OutputPairs.h"
#include "player/SegueController.h"
#include <juce_data_structures/juce_data_structures.h>
#include <array>

class PlayerHost;
class PlayerController;
class QuickTimeMovieComponent;
class SetList;

/** Segues in the window: which song comes next and with what mix, and taking it over as the
    current song (set-list row, title, sections, time bar, strips) once it plays, without loading
    it again and without a stop. */
class SegueWiring : public SegueController::Host
{
public:
    struct Parts
    {
        QuickTimeMovieComponent& player;
        AudioOutput* output;
        PlayerHost& playerHost;
        PlayerController& controller;
        SectionModelData& sections;
        SetList& setList;
    };

    SegueWiring (Parts parts, SongPreload::Opener opener);
    ~SegueWiring() override;

    SegueController& getController() { return controller; }

    /** The settings, where the next song's stored mix is read. */
    std::function<juce::PropertiesFile*()> settings;
    /** The window's own refresh after a song came in (displays, score). */
    std::function<void()> songShown;

    std::optional<SegueController::NextSong> nextSongOfSegue() override;
    void takeOverSegue (SongPreload::Movies movies, const SegueController::NextSong& song) override;

private:
    std::array<int, OutputPairs::maxPairs + 1> currentPairLevels();
    void logRefusal (const juce::String& line);

    Parts parts;
    juce::String lastRefusal;
    SegueController controller;
};
