#pragma once
#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>
#include "player/MyTimeSlider.h"
#include "player/MyTimeSliderLookAndFeel.h"
#include "player/PlayerController.h"
#include "player/SectionGridHost.h"
#include "player/TransportHost.h"
#include "song/SongLoadTarget.h"

class SectionGridComponent;
class StemMixer;
class StemListTable;
class SongMixStore;
class MasterMixControls;
class SetList;

/** What the player's classes need of the main window, in one adapter: the time bar, the
    time box, the transport buttons, the stem mix, the set list and the song data fields. The
    main component creates it before the player and hands it the controller, the mixer and the
    set list once they exist. */
class PlayerHost : public TransportHost,
                   public SongLoadTarget,
                   public SectionGridHost
{
public:
    /** The controls the player drives; they belong to the main component. */
    struct Controls
    {
        MyTimeSlider& timeBar;
        MyTimeSliderLookAndFeel& timeBarLook;
        juce::Label& positionLabel;
        juce::Label& remainingLabel;
        juce::Button& playButton;
        juce::Button& repeatButton;
    };

    /** What the player asks of the rest of the window; each is assigned by name where it is wired. */
    struct Calls
    {
        std::function<SongDataFields()> songDataFields;
        std::function<void()> repaintPlayerArea;
        std::function<double()> countInOffset;                   ///< the "countin offset" field
        std::function<bool()> mayPlayCurrentSong;                ///< the user's right to the loaded song
        std::function<void (const juce::File&)> showMovieFile;   ///< the movie container's file field
        std::function<void (int)> scoreFollowTimeBar;            ///< the score moves to the section the time bar chose
    };

    PlayerHost (QuickTimeMovieComponent& player, Controls controls, Calls calls);

    /** Called once the controller and the grid exist. */
    void connect (PlayerController& controller, SectionGridComponent& grid);

    /** The stem mix the transport and the song loader reach. */
    struct Mixer
    {
        StemMixer& mixer;
        StemListTable& strips;
        SongMixStore& store;
        MasterMixControls& master;
    };
    void connectMixer (Mixer mixer);

    /** The set list the transport advances. */
    void connectSetList (SetList& setList);

    /** The time bar moved by the user: the section under its value becomes the jump target
        and is jumped to (or cued while stopped). Nothing without a loaded song. */
    void timeBarMoved();

    //==============================================================================
    // TransportHost
    void showMessage (const juce::String& title, const juce::String& text) override;
    void clearTransportButtons() override;
    void setPlayButtonState (bool on) override;
    void showLoopMode (bool on) override;
    void resetTimeBar() override;
    void setTimeBarValue (double seconds) override;
    void setTimeBarPosition (double seconds) override;
    void setTimeLabels (const juce::String& position, const juce::String& remaining) override;
    float getMasterVolume() override;
    int getUserLevel() override;
    double getCountInOffset() override;
    bool mayPlayCurrentSong() override;
    void showMoviePath (const juce::String& path) override;
    void repaintPlayer() override;
    void reselectSetListRow() override;
    void selectNextRow() override;
    void selectPreviousRow() override;
    void reapplyStemMix() override;
    void resetMix() override;

    // SongLoadTarget
    int getNumStemStrips() const override;
    void setStemStripName (int index, const juce::String& name) override;
    double getMovieDuration() override;
    void setTimeBarRange (double songLength) override;
    void layoutStemStrips (int numStems) override;
    void sectionsLoaded (SectionModelData& model) override;
    bool openMovie (const juce::File& movieFile) override;

    /** The next song load takes the movie that already plays (a segue) instead of opening it,
        and leaves the position where it is. */
    void adoptOnNextOpen (std::function<bool (const juce::File& movieFile)> adopt);
    void removeCurrentSongFromSetList() override {}
    void showAlert (const juce::String& title, const juce::String& message) override;

    // SectionGridHost
    bool checkSongLoaded() override;
    SongDataFields getSongDataFields() override;
    void setLoopSection (int row) override;
    void setTimeBarSections (const juce::Array<float>& startTimes, const juce::Array<float>& stopTimes,
                             const juce::StringArray& names, int count) override;
    void moveToSongStart() override;
    void refreshSongTable() override {}

private:
    QuickTimeMovieComponent& player;
    Controls controls;
    Calls calls;
    PlayerController* controller = nullptr;
    SectionGridComponent* grid = nullptr;
    std::optional<Mixer> mix;
    SetList* setList = nullptr;
    std::function<bool (const juce::File&)> adoptMovie;   // set for the load that takes over a segue
    bool keepPosition = false;
};
