#pragma once
#include "ControlCanvas.h"
#include "score/HelpWindow.h"
#include "score/ScoreView.h"

/** The score and tutorial views: the score view (part buttons, auto-scroll, pages, browser,
    address field with "Go" and "Save"), the score-marking tools of Ctrl+M and the help window. */
class ScoreViewControls : private ScoreViewHost
{
public:
    /** What the score view asks of the rest of the player. */
    struct Song
    {
        std::function<SectionModelData&()> sections;
        std::function<juce::String()> setListSongId, librarySongId;
        std::function<juce::PropertiesFile*()> settings;
    };

    ScoreViewControls (ControlCanvas& canvas, Song song);

    void registerAndPlace();

    ScoreView& getScoreView() { return scoreView; }
    /** "Help": the one help window, in front. */
    void showHelp();

    /** The score-marking controls and the image chooser. */
    void showScoreMarkControls (bool shown);
    /** The scroll position field and its buttons, for levels above 2. */
    void showScorePositionControls (int userLevel);
    void fillScoreImageChooser (const juce::Array<std::pair<juce::String, int>>& items, bool shown);

private:
    SectionModelData& currentSong() override { return song.sections(); }
    juce::String setListSongId() override { return song.setListSongId(); }
    juce::String linkSongId() override;
    juce::PropertiesFile* settings() override { return song.settings(); }

    ControlCanvas& canvas;
    Song song;
    ScoreView scoreView;
    HelpWindow helpWindow;
    juce::ComboBox* imageChooser = nullptr;
};
