#pragma once
#include "ControlCanvas.h"
#include "score/HelpWindow.h"
#include "score/ScoreMarkingPanel.h"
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
        std::function<void()> sectionsChanged;      ///< the marking tools changed the sections' score data
        std::function<void()> saveSectionsToFile;   ///< "Save to File" of the marking tools
    };

    ScoreViewControls (ControlCanvas& canvas, Song song);

    void registerAndPlace();

    ScoreView& getScoreView() { return scoreView; }
    /** The song whose pages and links the views ask for. */
    juce::String getScoreSongId() { return linkSongId(); }
    ScoreMarkingPanel& getMarkingPanel() { return markingPanel; }
    /** "Help": the one help window, in front. */
    void showHelp();

    /** The score-marking tools for the mode (Ctrl+M) and the user's level. */
    void showScoreMarkControls (bool shown, int userLevel);
    /** The scroll position box and its buttons, for levels above 2. */
    void showScorePositionControls();
    void refillScoreImageChooser (bool shown);
    /** Ctrl+S: the box shows the score position, as "Get Scroll Pos". */
    void copyScorePosition();

private:
    SectionModelData& currentSong() override { return song.sections(); }
    juce::String setListSongId() override { return song.setListSongId(); }
    juce::String linkSongId() override;
    juce::PropertiesFile* settings() override { return song.settings(); }

    ControlCanvas& canvas;
    Song song;
    ScoreView scoreView;
    AlertScoreMarkingQuestions markingQuestions;
    ScoreMarkingPanel markingPanel;
    HelpWindow helpWindow;
};
