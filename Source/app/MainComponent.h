#pragma once
#include <juce_gui_extra/juce_gui_extra.h>
#include "ButtonDispatcher.h"
#include "ControlCanvas.h"
#include "LibraryViewControls.h"
#include "LibraryWiring.h"
#include "OperatorTools.h"
#include "PlayerHost.h"
#include "SegueWiring.h"
#include "PlayerViewControls.h"
#include "ScoreViewControls.h"
#include "SongListEditor.h"
#include "StageStateSource.h"
#include "StageTools.h"
#include "TunerViewControls.h"
#include "VideoViewControls.h"
#include "engine/AudioOutput.h"
#include "engine/UnderrunReport.h"
#include "library/SongLibrary.h"
#include "mixer/MasterMixControls.h"
#include "mixer/SongMixStore.h"
#include "mixer/StemListTable.h"
#include "mixer/StemMixer.h"
#include "online/CredentialStore.h"
#include "online/SongDownloadService.h"
#include "online/LoginButtonController.h"
#include "player/ColourSelectorWindowControl.h"
#include "control/KeyboardControl.h"
#include "control/KeyboardControlActions.h"
#include "player/MyTimeSlider.h"
#include "player/MyTimeSliderLookAndFeel.h"
#include "player/PlayerController.h"
#include "player/QuickTimeWindowWithFileBrowser3.h"
#include "player/SectionGridComponent.h"
#include "ui/DesktopWindowWatcher.h"
#include "ui/CustomLookAndFeel.h"
#include "ui/SpringLoadedMenuButton.h"

/** Owns every control, model, timer and thread of the player and wires them together: the
    controls shown in every view are made here, each view's controls by a class of their own;
    the behaviour of each feature lives in the class of its subsystem. */
class MainComponent : public juce::Component,
                      public juce::Button::Listener,
                      public juce::Slider::Listener,
                      public juce::TextEditor::Listener,
                      public juce::ChangeListener,
                      public juce::DragAndDropContainer,
                      public juce::KeyListener,
                      private KeyboardControlActions::Window,
                      private LoginView
{
public:
    MainComponent();
    ~MainComponent() override;

    /** Hides the "starting up" notice once the main window is shown, and takes the keys. */
    void hideStartupNotice();

    /** The user settings, open for the whole run. */
    juce::PropertiesFile* getProps() const { return props; }

    /** Menu commands. */
    void openSetlistFile();
    void saveSetlistToFile();
    void convertCorvelMusicFolderToSong();
    void doUpdateSettings();

    /** The initial size from the main display's area: 1160 x 770 when it fits, else the same proportion. */
    static juce::Rectangle<int> initialSize (juce::Rectangle<int> displayArea);

    /** Loads a song from its metadata file as selecting its set-list row does, stopped at its start;
        false when it could not be loaded (with one alert when reportFailures is set). */
    bool loadSong (const juce::File& songDataFile, bool reportFailures = true);

    void hideViewControls();
    void showViewControls();
    void selectView (int view);

    /** A direct child by component name and, for shared names, its text (tests, scripts). */
    juce::Component* findControl (const juce::String& name, const juce::String& text = {}) const;

    const DesignLayout& getLayout() const { return layout; }
    MyTimeSlider& getTimeBar() { return timeBar; }
    SectionGridComponent& getSectionGrid() { return *sectionGrid; }
    SongLibrary& getLibrary() { return *library; }
    StemMixer& getStemMixer() { return *stemMixer; }
    QuickTimeMovieComponent& getMovieComponent() { return *qtComponent1; }
    SegueController& getSegues() { return segues->getController(); }
    ScoreViewControls& getScoreControls() { return *scoreView; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override;

private:
    //==============================================================================
    void showStartupNotice();
    void chooseInitialSize();
    void buildControls();
    void buildPlayer();
    void buildMixer();
    void buildLibrary();
    void openLogin();
    void registerViews();
    void placeControls();
    void buildDispatcher();
    std::vector<ButtonDispatcher::Row> dispatchRows();
    void openSongFromEnvironment();

    ViewSwitcher::Conditions viewConditions() const;
    void showLibrary();
    void showPlayerView();
    void showFeedback();
    void confirmReset();
    void resetAndQuit();
    void showTimeCalculator();
    void updateRateAndPitchDisplays();
    void onEngineMissing (const juce::StringArray& missing);
    void switchSongList();
    void showAudioAndMidiSettings();
    void selectSongFromRemote (int row);
    void showDeviceOutputPairs();
    void exportPracticeMix();
    bool isSongToolView() const;
    void saveSongMix();
    bool mayPlayCurrentSong();

    // KeyboardControlActions::Window
    bool isSectionGridVisible() override;
    void repaintMain() override { repaint(); }
    void skinColoursChanged() override;
    void clickPlayButton() override;
    void clickStopButton() override;
    void clickPreviousSongButton() override;
    void clickNextSongButton() override;
    void clickMasterMuteButton() override;
    void copyScorePosition() override;
    void showScoreMarkControls (bool shown) override;
    void showScorePositionControls() override;
    bool arePlayerViewControlsShown() override;
    void showPlayerViewControls() override;
    void sectionsToTimeBarAndReselectRow() override;
    void refillScoreImageChooser (bool shown) override;
    void runShowSet1() override;

    /** A login from any prompt: the menu bar, the login button and the status label show the level. */
    void showUserLevel (int level);

    // LoginView
    void setLoginCaption (const juce::String& caption) override;
    void setLoginStatus (const juce::String& text) override;
    void setMenuBarForLevel (int level) override;
    void showIdColumn() override;
    void showControlsForLevel (int level) override;


    //==============================================================================
    std::unique_ptr<juce::AlertWindow> startupNotice;
    juce::ApplicationProperties appProperties;
    juce::PropertiesFile* props = nullptr;

    CustomLookAndFeel lookAndFeel;
    MyTimeSliderLookAndFeel timeBarLook;
    juce::TooltipWindow tooltips { this };

    ViewSwitcher views;
    DesignLayout layout;
    ControlCanvas canvas { *this, *this, *this, views, layout };

    // Left column
    MenuTextButton* playerButton = nullptr;
    MenuTextButton* libraryButton = nullptr;
    MenuTextButton* scoreButton = nullptr;
    MenuTextButton* tutorialsButton = nullptr;
    MenuTextButton* tunerButton = nullptr;
    MenuTextButton* helpButton = nullptr;
    MenuTextButton* convertButton = nullptr;
    MenuTextButton* settingsButton = nullptr;   ///< "Settings" until the user level is known, then "Login" or "Logout"
    MenuTextButton* feedbackButton = nullptr;
    MenuTextButton* switchSongListButton = nullptr;
    MenuTextButton* uploadButton = nullptr;
    MenuTextButton* publishButton = nullptr;
    MenuTextButton* resetAndQuitButton = nullptr;
    juce::ShapeButton* audioSettingsButton = nullptr;
    juce::Label* loginStatusLabel = nullptr;
    juce::Label* usingTestSongListLabel = nullptr;
    juce::Label* songTitleLabel = nullptr;

    // Transport, rate, pitch and master volume
    juce::DrawableButton* previousSongButton = nullptr;
    juce::DrawableButton* stopButton = nullptr;
    juce::DrawableButton* playButton = nullptr;
    juce::DrawableButton* nextSongButton = nullptr;
    juce::DrawableButton* repeatButton = nullptr;
    juce::DrawableButton* pitchPanel = nullptr;
    juce::DrawableButton* pitchDownButton = nullptr;
    juce::DrawableButton* pitchUpButton = nullptr;
    juce::Label* pitchDisplay = nullptr;
    juce::DrawableButton* ratePanel = nullptr;
    juce::DrawableButton* rateDownButton = nullptr;
    juce::DrawableButton* rateUpButton = nullptr;
    juce::Label* rateDisplay = nullptr;
    juce::Label* positionLabel = nullptr;
    juce::Label* remainingLabel = nullptr;
    MyTimeSlider timeBar;

    // Each view's controls
    std::unique_ptr<PlayerViewControls> playerView;
    std::unique_ptr<VideoViewControls> videoView;
    std::unique_ptr<ScoreViewControls> scoreView;
    std::unique_ptr<SongListEditor> songListEditor;
    std::unique_ptr<TunerViewControls> tunerView;
    std::unique_ptr<LibraryViewControls> libraryView;

    // Player
    AudioOutput audioOutput;
    UnderrunReport underrunReport { audioOutput };   // goes after the players: its last line has every count
    std::unique_ptr<QuickTimeWindowWithFileBrowser3> movieWindow;
    QuickTimeMovieComponent* qtComponent1 = nullptr;
    std::unique_ptr<PlayerHost> playerHost;
    std::unique_ptr<SectionGridComponent> sectionGrid;
    std::unique_ptr<PlayerController> playerController;

    // Stem mixer and keys
    std::unique_ptr<StemMixer> stemMixer;
    std::unique_ptr<StemListTable> stemListTable;
    std::unique_ptr<MasterMixControls> masterMix;
    std::unique_ptr<SongMixStore> songMixStore;
    std::unique_ptr<ColourSelectorWindowControl> floatingVideo;
    std::unique_ptr<KeyboardControlActions> keyActions;
    std::unique_ptr<KeyboardControl> keyboard;

    // Online services, library and set list
    SecretServiceCredentialStore credentialStore;
    std::unique_ptr<LoginService> loginService;
    std::unique_ptr<LoginButtonController> loginButtonController;
    std::unique_ptr<LibraryWiring> libraryWiring;
    std::unique_ptr<SongLibrary> library;
    std::unique_ptr<SegueWiring> segues;
    std::unique_ptr<SongDownloadService> songDownloads;   ///< needs the settings: made once they are open
    std::unique_ptr<OperatorTools> operatorTools;
    std::unique_ptr<StageStateSource> stageStateSource;
    std::unique_ptr<StageTools> stageTools;               ///< needs the settings: made once they are open

    ButtonDispatcher dispatcher;
    bool plainBackground = false;   ///< the time calculator's state: background only
    DesktopWindowWatcher desktopWindowWatcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};
