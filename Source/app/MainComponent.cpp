/*
 * Builds and runs the player's main screen. The constructor creates every control on a shared
 * canvas, then the player, mixer and library objects the controls drive. It gives each control a
 * view group and a design rectangle, and builds the table that maps buttons to actions. Clicks
 * reach buttonClicked and pass through that table; most change the view or call the transport,
 * rate and pitch, library or operator tools. Objects are wired by callbacks that capture this, so
 * the destructor resets them in a set order before the audio output and settings close.
 */
#include "MainComponent.h"
#include "base/AppFolders.h"
#include "base/AppShellState.h"
#include "base/PlayerLog.h"
#include "base/SettingsStore.h"
#include "SongsFolderReset.h"
#include "StartupFiles.h"
#include "ViewBackdrop.h"
#include "JUCEHelloWorldApplication.h"
#include "engine/SongMedia.h"
#include "online/DesktopPrompts.h"
#include "online/OnlineStartup.h"
#include "online/RemoteSongList.h"
#include "online/UserState.h"
#include "player/MovieEngineCheck.h"
#include "player/PlayerState.h"
#include "song/SongLoader.h"
#include "ui/ButtonFaces.h"
#include "ui/RadioButtonClicks.h"
#include "ui/SkinColours.h"
#include "song/SongListState.h"
#include "ui/UiColours.h"

namespace
{
    using Group = ViewSwitcher::Group;
    using View = ViewSwitcher::View;

    // The radio group shared by the view buttons, so turning one on turns the others off.
    constexpr int menuRadioGroup = 100;
    const juce::Colour captionGrey (0xffa0a9a9);

    juce::String feedbackAddress()
    {
        // Falls back to the built-in address when the environment variable is not set.
        return juce::SystemStats::getEnvironmentVariable ("QV_FEEDBACK_ADDRESS", "feedback@quorvane.invalid");
    }

    /** The small gear that opens the audio and MIDI settings. */
    std::unique_ptr<juce::ShapeButton> makeGearButton()
    {
        auto button = std::make_unique<juce::ShapeButton> ("audio settings button", UiColours::menuTextOff,
                                                           UiColours::menuTextOn, UiColours::menuTextOn);
        juce::Path gear;
        // Eight 4 x 5 teeth, each turned a further pi/4 (45 degrees) about the origin, around a
        // circle 14 wide.
        for (int tooth = 0; tooth < 8; ++tooth)
        {
            juce::Path toothPath;
            toothPath.addRectangle (-2.0f, -10.0f, 4.0f, 5.0f);
            gear.addPath (toothPath, juce::AffineTransform::rotation ((float) tooth * juce::MathConstants<float>::pi / 4.0f));
        }
        gear.addEllipse (-7.0f, -7.0f, 14.0f, 14.0f);
        button->setShape (gear, true, true, false);
        button->setTooltip ("Audio and MIDI Settings");
        return button;
    }

    /** A play button shows the pause face while it is on. */
    void giveToggleFace (juce::DrawableButton& button, const juce::String& offFace, const juce::String& onFace)
    {
        auto face = [] (const juce::String& name) { return ButtonFaces::get (name); };
        // Each face has "_over" and "_down" variants by name, for example "play", "play_over" and
        // "play_down" while off, and the "pause" set while on.
        const auto normal = face (offFace), over = face (offFace + "_over"), down = face (offFace + "_down");
        const auto on = face (onFace), onOver = face (onFace + "_over"), onDown = face (onFace + "_down");
        // The disabled slot is left null, and the last three images are used while the toggle is
        // on.
        button.setImages (normal.get(), over.get(), down.get(), nullptr, on.get(), onOver.get(), onDown.get());
    }
}

//==============================================================================
MainComponent::MainComponent()
{
    // The component's own look and feel member is used for it and its children, and the destructor
    // detaches it again.
    setLookAndFeel (&lookAndFeel);
    // Shown before the slow online check and the cleanup below; the window closes it once it is
    // visible.
    showStartupNotice();

    // The result is kept for the login at the very end of construction.
    const bool songListFetched = OnlineStartup::checkConnectionAndFetchSongList (DesktopPrompts::instance());

    // Cleans the songs folder and the settings and documents locations before any control or the
    // library is built.
    StartupFiles::deleteTemporaryFiles (AppFolders::getSongsFolder());
    StartupFiles::deleteLeftoverWrites (SettingsStore::options().getDefaultFile(),
                                        juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));

    // The order matters. The player needs the time bar and labels, the mixer needs the player
    // controller, and the library needs the mix store. Registering, placing and dispatching need
    // every control to exist.
    buildControls();
    buildPlayer();
    buildMixer();
    buildLibrary();
    registerViews();
    placeControls();
    buildDispatcher();
    setWantsKeyboardFocus (true);
    // The component listens to its own keys, and keyPressed hands them to the keyboard controller.
    addKeyListener (this);

    library->initSongLib();
    library->getSetList().updateTotalTime();

    // The settings open only after the library is built, and the mix store, downloads and login
    // all read them.
    props = SettingsStore::open (appProperties);
    songMixStore->setSettings (props);
    // Downloads go through the library and the settings; the destructor resets them before the
    // library.
    songDownloads = std::make_unique<SongDownloadService> (*library, DesktopPrompts::instance(), props);
    library->useOnlineDownloads (*songDownloads);
    openLogin();
    StageActions::Handlers stageActions;
    stageActions.keyPressed = [this] (const juce::KeyPress& key) { return keyPressed (key, this); };   // a pedal or a remote button is its key
    // A pedal or remote step of tempo or pitch clicks the same buttons as the mouse, so the
    // dispatcher's rate rows do the work.
    stageActions.stepTempo = [this] (int direction) { (direction < 0 ? rateDownButton : rateUpButton)->triggerClick(); };
    stageActions.stepPitch = [this] (int direction) { (direction < 0 ? pitchDownButton : pitchUpButton)->triggerClick(); };
    // The state source reads these controls when the stage tools collect the player's state.
    stageStateSource = std::make_unique<StageStateSource> (StageStateSource::Controls {
        timeBarLook, library->getSetList(), *qtComponent1, *songTitleLabel, *rateDisplay, *pitchDisplay, masterMix->volumeSlider });
    // The remote's calls: step keys, choose a set list row, set the master volume, and read the
    // collected state.
    stageTools = std::make_unique<StageTools> (audioOutput, props, stageActions, StageRemote::Player {
        stageActions,
        [this] (int row) { selectSongFromRemote (row); },
        [this] (double level) { masterMix->volumeSlider.setValue (level, juce::sendNotificationSync); },
        [this] { return stageStateSource->collect(); } });
    // Device changes reach changeListenerCallback, which recounts the output pairs.
    audioOutput.getDeviceManager().addChangeListener (this);
    showDeviceOutputPairs();

    // The saved set list is restored only once the settings and login are in place.
    library->restoreSetList (props);
    playerController->startTimers();
    // Clicking Player goes through the dispatcher and opens the player view at start.
    playerButton->triggerClick();

    // Applies the skin colours to the labels and tables, now that all of them exist.
    skinColoursChanged();
    chooseInitialSize();
    openSongFromEnvironment();

    // Runs last, once the settings, library and views are ready.
    loginButtonController->loginAtStartup (songListFetched);
}

MainComponent::~MainComponent()
{
    // Key and device callbacks stop first, because their handlers reach objects freed below.
    removeKeyListener (this);
    audioOutput.getDeviceManager().removeChangeListener (this);
    stageTools.reset();
    stageStateSource.reset();
    songDownloads.reset();   // stops a running download before the library goes away
    operatorTools.reset();
    segues.reset();   // drops a preload before the player and the set list go
    library.reset();
    libraryWiring.reset();
    loginButtonController.reset();
    loginService.reset();
    keyboard.reset();
    keyActions.reset();
    floatingVideo.reset();
    songMixStore.reset();
    masterMix.reset();
    stemListTable.reset();
    stemMixer.reset();
    tunerView.reset();
    // The player objects go after the library, mixer and keyboard objects that were given
    // references to them. The movie window goes after those, because its movie component is what
    // they were built on.
    playerController.reset();
    sectionGrid.reset();
    playerHost.reset();
    movieWindow.reset();
    audioOutput.close();
    // The look and feel member is detached before the component destroys it.
    setLookAndFeel (nullptr);
    appProperties.closeFiles();
}

//==============================================================================
void MainComponent::buildControls()
{
    // A library row dragged over "Player" opens the view with the set list to drop it on.
    playerButton = &canvas.addMenuButton<SpringLoadedMenuButton> ("player button", "Player");
    libraryButton = &canvas.addMenuButton ("library button", "Library");
    scoreButton = &canvas.addMenuButton ("score button", "Score/Tab");
    // Shares the "score button" name with Score/Tab; canvas.find tells the two apart by caption.
    tutorialsButton = &canvas.addMenuButton ("score button", "Tutorials");
    tunerButton = &canvas.addMenuButton ("tuner button", "Tuner");
    helpButton = &canvas.addMenuButton ("help button", "Help");
    convertButton = &canvas.addMenuButton ("convert button", "Wav");
    settingsButton = &canvas.addMenuButton ("settings button", "Settings");
    feedbackButton = &canvas.addMenuButton ("feedback button", "Feedback");
    // The settings button is the login button: it shows no view, so it stays out of the views' radio group.
    for (auto* b : { playerButton, libraryButton, scoreButton, tutorialsButton, tunerButton, helpButton,
                     convertButton, feedbackButton })
    {
        // A click toggles the state, and the radio group keeps only one view button lit.
        b->setRadioGroupId (menuRadioGroup);
        b->setClickingTogglesState (true);
    }
    for (auto* b : { scoreButton, tutorialsButton })
        b->setColour (juce::TextButton::textColourOffId, captionGrey);

    switchSongListButton = &canvas.addMenuButton ("switch songlist button", "Switch Song List");
    uploadButton = &canvas.addMenuButton ("upload button", "Upload to S3");
    publishButton = &canvas.addMenuButton ("publish song list button", "Publish New Songs");
    resetAndQuitButton = &canvas.addMenuButton ("reset and quit button", "Reset");
    // The gear is not a menu button, so it is hooked to the shared listener by hand.
    audioSettingsButton = &canvas.add (makeGearButton());
    canvas.listenTo (*audioSettingsButton);

    videoView = std::make_unique<VideoViewControls> (canvas);
    playerView = std::make_unique<PlayerViewControls> (canvas);
    playerView->buildViewButtons();

    previousSongButton = &canvas.addImageButton ("previoussongbutton", "previous");
    stopButton = &canvas.addImageButton ("stopButton", "stop");
    playButton = &canvas.addImageButton ("playButton", "play");
    giveToggleFace (*playButton, "play", "pause");
    nextSongButton = &canvas.addImageButton ("nextsongbutton", "next");
    // Its face follows loop mode, which the "l" key and every song reset change too.
    repeatButton = &canvas.addImageButton ("repeatButton", "repeat");

    pitchPanel = &canvas.addImageButton ("testPitchButton", "pitch_panel");
    pitchDownButton = &canvas.addImageButton ("testPitchButtonLeft", "pitch_down");
    pitchUpButton = &canvas.addImageButton ("testPitchButtonRight", "pitch_up");
    pitchDisplay = &canvas.addLabel ("pitch display", "0", 20.0f);
    ratePanel = &canvas.addImageButton ("testRateButton", "rate_panel");
    rateDownButton = &canvas.addImageButton ("testRateButtonLeft", "rate_down");
    rateUpButton = &canvas.addImageButton ("testRateButtonRight", "rate_up");
    rateDisplay = &canvas.addLabel ("rate display", "0", 20.0f);
    for (auto* display : { pitchDisplay, rateDisplay })
    {
        display->setJustificationType (juce::Justification::centred);
        // Registered again as bold, which replaces the plain entry addLabel made, so the displays
        // scale from 20 in a bold face.
        canvas.scaleFontOf (*display, 20.0f, true);
        // Clicks fall through to the panel button that the display sits over.
        display->setInterceptsMouseClicks (false, false);
    }

    playerView->buildSetListButtons();

    timeBar.setColour (juce::Slider::backgroundColourId, UiColours::window);
    timeBar.setLookAndFeel (&timeBarLook);
    timeBar.addListener (this);
    // The time bar's mouse events also reach this component, for mouseDoubleClick.
    timeBar.addMouseListener (this, false);
    // Added directly rather than through the canvas, because the time bar is a member and not
    // owned by the canvas.
    addChildComponent (timeBar);

    positionLabel = &canvas.addLabel ("position label", "--:--");
    remainingLabel = &canvas.addLabel ("remaining label", "--:--");
    remainingLabel->setJustificationType (juce::Justification::centredRight);
}

void MainComponent::buildPlayer()
{
    audioOutput.open (44100);
    movieWindow = std::make_unique<QuickTimeWindowWithFileBrowser3> (openSongMedia, &audioOutput);
    // The name lets the canvas's lookup by name find it among the children.
    movieWindow->setName ("movie window");
    // Movie window messages are shown without blocking the caller.
    movieWindow->showMessage = [] (const juce::String& title, const juce::String& message)
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, title, message, "ok");
    };
    // A file picked in the movie window's file field comes back through changeListenerCallback and
    // is loaded.
    movieWindow->addChangeListener (this);
    // The movie component is owned by the movie window, which the destructor resets only after the
    // player objects built on it.
    qtComponent1 = &movieWindow->getMovieComponent();
    addChildComponent (*movieWindow);

    PlayerHost::Calls calls;
    // Several of these reach objects made further down this method (the score view and the song
    // list editor), so they work only once it has finished.
    calls.songDataFields = [this] { return songListEditor->songDataFields(); };
    calls.repaintPlayerArea = [this] { repaint(); };
    calls.countInOffset = [this] { return playerView->getCountInOffset(); };
    calls.mayPlayCurrentSong = [this] { return mayPlayCurrentSong(); };
    calls.showMovieFile = [this] (const juce::File& movie) { movieWindow->getFileField().setCurrentFile (movie, false, juce::dontSendNotification); };
    calls.scoreFollowTimeBar = [this] (int section) { scoreView->getScoreView().timeBarMovedTo (section); };
    playerHost = std::make_unique<PlayerHost> (*qtComponent1,
        PlayerHost::Controls { timeBar, timeBarLook, *positionLabel, *remainingLabel, *playButton, *repeatButton },
        std::move (calls));

    sectionGrid = std::make_unique<SectionGridComponent> (*playerHost, qtComponent1);
    addChildComponent (*sectionGrid);

    playerController = std::make_unique<PlayerController> (*qtComponent1, sectionGrid->getModel(), *playerHost);
    playerController->onEngineMissing = [this] (const juce::StringArray& missing) { onEngineMissing (missing); };
    // The host is connected only once both the controller and the grid exist.
    playerHost->connect (*playerController, *sectionGrid);

    auto& navigator = playerController->getNavigator();
    navigator.onRepaint = [this] { timeBar.repaint(); };
    navigator.onCued = [this] (double start) { playerController->getTransport().setMovTimeBox (start); };
    // Resets the song and puts the full section list back on the time bar.
    navigator.onSelectionExpiredWhileStopped = [this]
    {
        playerController->getTransport().resetCurrentSong();
        auto& model = sectionGrid->getModel();
        playerHost->setTimeBarSections (model.startTime, model.stopTime, model.chapName, model.maxIndex);
        // Reselecting the row reloads the song with its saved mix, tempo and key.
        playerHost->reselectSetListRow();
    };
    playerController->getRateAndPitch().onDisplayChanged = [this] { updateRateAndPitchDisplays(); };

    tunerView = std::make_unique<TunerViewControls> (canvas, audioOutput.getDeviceManager());

    // The rest of the controls: set list area, logos, login, score views, administrator's editor.
    playerView->buildSectionFields();
    canvas.addLabel ("poweredby label", "Powered by");
    // The logos are owned by the canvas and found later by the names given here.
    canvas.add (ButtonFaces::makeButton ("maker logo", "logo_maker"));
    canvas.add (ButtonFaces::makeButton ("website logo", "logo_web"));
    canvas.add (ButtonFaces::makeButton ("product logo", "logo_product"));
    loginStatusLabel = &canvas.addLabel ("login status label", "Not logged in");
    usingTestSongListLabel = &canvas.addLabel ("Using Test Song List", "--> Using test song list <--");
    songTitleLabel = &canvas.addLabel ("song title label", "No Song loaded");
    playerView->buildCountIn();
    canvas.addLabel ("version label", "v4.0.0");

    ScoreViewControls::Song song;
    // The score view reads the song through these getters at call time. props is assigned later in
    // the constructor, so the settings getter sees it then.
    song.sections = [this] () -> SectionModelData& { return sectionGrid->getModel(); };
    song.setListSongId = [this] { return library->getCurrentSong().getId(); };
    song.librarySongId = [this] { return library->getSelectedLibrarySongId(); };
    song.settings = [this] { return props; };
    song.sectionsChanged = [this] { sectionGrid->refreshSectionGrid(); };
    song.saveSectionsToFile = [this] { sectionGrid->saveToFileClicked(); };
    scoreView = std::make_unique<ScoreViewControls> (canvas, std::move (song));
    songListEditor = std::make_unique<SongListEditor> (canvas);
}

void MainComponent::buildMixer()
{
    // Built on the movie component and the controller's rate and pitch object, so buildPlayer must
    // have run.
    stemMixer = std::make_unique<StemMixer> (*qtComponent1, playerController->getRateAndPitch());
    stemListTable = std::make_unique<StemListTable> (*stemMixer);
    stemListTable->setName ("stemViewPort");
    addChildComponent (*stemListTable);

    masterMix = std::make_unique<MasterMixControls> (*stemMixer);
    // The master mix's controls are owned by the mix object and only added as children here.
    for (auto* c : std::initializer_list<juce::Component*> { masterMix->masterMuteButton.get(), &masterMix->volumeSlider,
                                                             masterMix->mastervolumeMinusButton.get(),
                                                             masterMix->mastervolumePlusButton.get() })
        addChildComponent (*c);

    songMixStore = std::make_unique<SongMixStore> (*stemMixer, playerController->getRateAndPitch());
    // The player host gets the whole mixer at once, after the mix store exists.
    playerHost->connectMixer ({ *stemMixer, *stemListTable, *songMixStore, *masterMix });

    // The floating video control works on this component and the movie window; showing its video
    // buttons redraws the view controls.
    floatingVideo = std::make_unique<ColourSelectorWindowControl> (*this, *movieWindow);
    floatingVideo->onVideoButtonsShown = [this] (bool) { showViewControls(); };
    // The key actions reach the window through this component's KeyboardControlActions::Window
    // side.
    keyActions = std::make_unique<KeyboardControlActions> (*playerController, *qtComponent1, *stemMixer,
                                                           *floatingVideo, static_cast<KeyboardControlActions::Window&> (*this));
    keyboard = std::make_unique<KeyboardControl> (*keyActions);
    // Each meter tick of the navigator also moves the score to the playback position.
    playerController->getNavigator().onServiceMeters = [this]
    {
        stemMixer->updateMeters();
        scoreView->getScoreView().followPlayback (qtComponent1->getPosition (2));
    };
}

void MainComponent::buildLibrary()
{
    LibraryWiring::Window window;
    window.loadSong = [this] (const juce::File& f) { return loadSong (f, false); };   // the set list reports failures
    window.setSongTitle = [this] (const juce::String& title) { songTitleLabel->setText (title, juce::dontSendNotification); };
    window.showSongData = [this] (const SongRecord& song) { songListEditor->showSongData (song); };
    window.pressPlayButton = [this] { playButton->triggerClick(); };
    window.pressPlayerButton = [this] { playerButton->triggerClick(); };
    window.showLoggedIn = [this] { showUserLevel (userState().gUserLevel); };
    // The operator tools are made at the end of this method; these calls run later, once they
    // exist.
    window.deleteSongFiles = [this] (int listType, int row) { operatorTools->deleteSongFiles (listType, row); };
    window.convertSongToWav = [this] (int row) { operatorTools->convertFromRowMenu (row); };
    libraryWiring = std::make_unique<LibraryWiring> (*playerController, *playerHost, *sectionGrid, *songMixStore, std::move (window));

    // The wiring serves as both the library host and the mix restorer.
    library = std::make_unique<SongLibrary> (*libraryWiring, *libraryWiring);
    playerHost->connectSetList (library->getSetList());

    library->getSetListTable().setName ("set list table");
    library->getLibraryTable().setName ("library table");
    library->getSetList().getTotalTimeLabel().setName ("total time value");
    library->getSetList().getTotalTimeLabel().setColour (juce::Label::textColourId, juce::Colours::white);
    canvas.scaleFontOf (library->getSetList().getTotalTimeLabel(), 15.0f);
    for (auto* c : std::initializer_list<juce::Component*> { &library->getSetListTable(), &library->getLibraryTable(),
                                                             &library->getSetList().getTotalTimeLabel(),
                                                             &library->getSearchField(), &library->getSearchIconButton() })
        addChildComponent (*c);
    // The settings getter reads props when it is called, since the settings are not open yet.
    segues = std::make_unique<SegueWiring> (SegueWiring::Parts {
        *qtComponent1, &audioOutput, *playerHost, *playerController, sectionGrid->getModel(), library->getSetList() },
        openSongMedia);
    segues->settings = [this] { return props; };
    segues->songShown = [this]
    {
        updateRateAndPitchDisplays();
        scoreView->getScoreView().songLoaded();
        // The stage tools are made after the library in the constructor, so the pair levels are
        // applied only once they exist.
        if (stageTools != nullptr)
            stageTools->applyPairLevels();
    };
    libraryView = std::make_unique<LibraryViewControls> (canvas, *library);
    OperatorTools::LoadedSong loadedSong;
    loadedSong.fields = [this] { return songListEditor->songDataFields(); };
    loadedSong.sections = [this] () -> const SectionModelData& { return sectionGrid->getModel(); };
    loadedSong.stemNames = [this] { return stemMixer->getSongStemNames(); };
    // The operator tools read the loaded song through getters, the same way the score view does.
    operatorTools = std::make_unique<OperatorTools> (*library, *libraryWiring, std::move (loadedSong));
}

void MainComponent::openLogin()
{
    // Needs props, so this runs after the settings are opened.
    loginService = std::make_unique<LoginService> (*props, credentialStore, DesktopPrompts::instance());
    loginButtonController = std::make_unique<LoginButtonController> (*loginService, DesktopPrompts::instance(),
                                                                      static_cast<LoginView&> (*this));
    // From here on, askUserLevel goes to the login service.
    libraryWiring->setLoginService (loginService.get());
    loginService->onLoggedIn = [this]
    {
        if (appShell().gPlayerType == 2)
        {
            // The new user's song list may not hold the song that was loaded.
            libraryWiring->unloadCurrentSong();
            libraryWiring->setCurrentSongTitle ({});
            library->getSetList().showRowSelected (-1);
            library->getSetList().set_playlist();
        }
        // Every login reloads the song library and the score's part buttons.
        library->initSongLib();
        scoreView->getScoreView().refreshPartButtons();
    };
}

juce::Component* MainComponent::findControl (const juce::String& name, const juce::String& text) const
{
    return canvas.find (name, text);
}

//==============================================================================
void MainComponent::registerViews()
{
    // Each name used below must belong to a control already made on the canvas.
    auto named = [this] (const char* name) -> juce::Component& { return canvas.named (name); };

    for (auto* c : std::initializer_list<juce::Component*> {
             &named ("poweredby label"), &named ("login status label"), &named ("maker logo"), &named ("website logo"),
             &named ("product logo"), pitchPanel, pitchDownButton, pitchUpButton, pitchDisplay, ratePanel,
             rateDownButton, rateUpButton, rateDisplay, masterMix->masterMuteButton.get(), &masterMix->volumeSlider,
             masterMix->mastervolumeMinusButton.get(), masterMix->mastervolumePlusButton.get(), songTitleLabel,
             previousSongButton, playButton, nextSongButton, stopButton, repeatButton, playerButton, libraryButton,
             scoreButton, tutorialsButton, feedbackButton, tunerButton, helpButton, convertButton, settingsButton,
             &named ("version label"), &timeBar, positionLabel, remainingLabel, audioSettingsButton })
        views.add (*c, Group::always);

    views.add (*switchSongListButton, Group::administrator);
    for (auto* c : { uploadButton, publishButton, resetAndQuitButton })
        views.add (*c, Group::administratorTestList);

    // Each view's controls class adds its controls to a group and places them on the design
    // canvas.
    playerView->registerAndPlace (library->getSetListTable(), library->getSetList().getTotalTimeLabel(),
                                  *stemListTable, *movieWindow);
    libraryView->registerAndPlace();
    scoreView->registerAndPlace();
    tunerView->registerAndPlace();
    videoView->registerAndPlace();
    songListEditor->registerAndPlace();

    views.add (*usingTestSongListLabel, Group::testSongList);
    // Shown by the sections grid's own keys, not by a view change.
    views.add (*sectionGrid, Group::never);
}

//==============================================================================
void MainComponent::placeControls()
{
    auto named = [this] (const char* name) -> juce::Component& { return canvas.named (name); };

    MenuTextButton* column[] { playerButton, libraryButton, scoreButton, tutorialsButton, tunerButton,
                                     helpButton, convertButton, settingsButton, feedbackButton };
    // Nine buttons 50 apart: Player at y 100, and Feedback, the ninth, at 500.
    for (int i = 0; i < 9; ++i)
        layout.place (*column[i], { 5, 100 + 50 * i, 110, 40 });
    // Starts at 545, just under Feedback's 500 to 540; four rows 35 apart end with Reset at 650 to
    // 674.
    MenuTextButton* admin[] { switchSongListButton, uploadButton, publishButton, resetAndQuitButton };
    // Below "Feedback", in a smaller type, so the administrator's longer captions fit their buttons.
    for (int i = 0; i < 4; ++i)
        layout.place (*admin[i], { 5, 545 + 35 * i, 110, 24 });

    // The logos and labels are found by the names they were given in buildPlayer.
    layout.place (named ("product logo"), { 10, 6, 100, 52 });
    layout.place (named ("poweredby label"), { 32, 63, 80, 16 });
    layout.place (named ("maker logo"), { 14, 78, 92, 18 });
    layout.place (named ("website logo"), { 56, 722, 64, 34 });
    layout.place (*audioSettingsButton, { 12, 682, 30, 30 });
    layout.place (named ("login status label"), { 392, 0, 500, 26 });
    layout.place (named ("version label"), { 1086, 748, 70, 18 });

    juce::DrawableButton* transport[] { previousSongButton, stopButton, playButton, nextSongButton };
    // The transport buttons are 78 wide and spaced about 85 apart.
    const int transportX[] { 640, 725, 810, 896 };
    for (int i = 0; i < 4; ++i)
        layout.place (*transport[i], { transportX[i], 23, 78, 78 });
    layout.place (*repeatButton, { 8, 718, 42, 42 });

    struct StepGroup { juce::Component *panel, *down, *display, *up; int x; };
    // Each panel's down and up buttons sit under it at its left and right edges (x and x + 54, 24
    // wide, so ending at x + 78), with the display inset over the panel.
    for (auto g : { StepGroup { pitchPanel, pitchDownButton, pitchDisplay, pitchUpButton, 983 },
                    StepGroup { ratePanel, rateDownButton, rateDisplay, rateUpButton, 1066 } })
    {
        layout.place (*g.panel, { g.x, 23, 78, 78 });
        layout.place (*g.down, { g.x, 104, 24, 24 });
        layout.place (*g.display, { g.x + 10, 50, 58, 30 });
        layout.place (*g.up, { g.x + 54, 104, 24, 24 });
    }

    layout.place (*masterMix->masterMuteButton, { 392, 50, 44, 44 });
    layout.place (masterMix->volumeSlider, { 445, 50, 180, 40 });
    layout.place (*masterMix->mastervolumeMinusButton, { 450, 94, 28, 28 });
    layout.place (*masterMix->mastervolumePlusButton, { 592, 94, 28, 28 });
    layout.place (*songTitleLabel, { 144, 36, 240, 26 });
    layout.place (*usingTestSongListLabel, { 144, 8, 240, 22 });

    layout.place (*positionLabel, { 144, 100, 80, 22 });
    layout.place (*remainingLabel, { 300, 100, 80, 22 });
    // The time bar spans 144 to 1144 of the 1160-wide design.
    layout.place (timeBar, { 144, 124, 1000, 44 });
    layout.place (*sectionGrid, { 640, 180, 510, 400 });
}

void MainComponent::resized()
{
    // Bounds come first, then fonts. Labels scale with the height alone, so a wide window keeps
    // the fonts of its height.
    layout.apply (getWidth(), getHeight(), views.getViewMode());
    canvas.scaleFonts (getHeight());
}

//==============================================================================
void MainComponent::buildDispatcher()
{
    // Built after every control exists, since each row holds a button pointer taken now.
    dispatcher = ButtonDispatcher (dispatchRows());
}

std::vector<ButtonDispatcher::Row> MainComponent::dispatchRows()
{
    // The rows capture these by reference, so they stay bound to this controller's transport and
    // rate objects.
    auto& transport = playerController->getTransport();
    auto& rate = playerController->getRateAndPitch();
    auto post = [] (juce::Button* b) { return [b] { b->triggerClick(); }; };   // triggerClick posts the click
    auto& pv = *playerView;

    // Buttons whose actions come with later parts of the player (score, conversion and upload)
    // have no row yet, so a click on them does nothing.
    std::vector<ButtonDispatcher::Row> rows {
        { pv.leftArrow,        [this, post] { if (views.getViewMode() == View::playerView) post (playerView->bandButton)();
                                              else if (views.getViewMode() == View::setListView) post (playerButton)(); } },
        { pv.rightArrow,       [this, post] { if (views.getViewMode() == View::playerView) post (playerView->setlistButton)();
                                              else if (views.getViewMode() == View::bandView) post (playerButton)(); } },
        { rateDownButton,      [&rate] { rate.slower(); } },
        { rateUpButton,        [&rate] { rate.faster(); } },
        { pitchDownButton,     [&rate] { rate.lower(); } },
        { pitchUpButton,       [&rate] { rate.higher(); } },
        { repeatButton,        [&transport] { transport.repeatClicked(); } },
        { playerButton,        [this] { showPlayerView(); } },
        { scoreButton,         [this] { selectView (View::scoreView); scoreView->getScoreView().showScoreTab(); } },
        { tutorialsButton,     [this] { selectView (View::tutorialsView); scoreView->getScoreView().showTutorials(); } },
        { tunerButton,         [this] { selectView (View::tunerView); } },
        { pv.bandButton,       [this] { selectView (View::bandView); } },
        { pv.setlistButton,    [this] { selectView (View::setListView); } } };
    // The video view's rows go between the set list and video button rows. Order matters only when
    // a button has two rows, since the first match wins.
    for (auto& [button, action] : videoView->actions ([this] { return getScreenPosition(); }))
        rows.push_back ({ button, action });

    const std::vector<ButtonDispatcher::Row> rest {
        { videoView->videoButton, [this] { selectView (View::videoView); } },
        { nextSongButton,      [&transport] { transport.nextSongClicked(); } },
        { previousSongButton,  [&transport] { transport.previousSongClicked(); } },
        { pv.resetSongButton,  [&transport] { transport.resetSongClicked(); } },
        { songListEditor->showSet1Button, [this] { showTimeCalculator(); } },
        { songListEditor->showSet2Button, [this] { showViewControls(); } },
        { feedbackButton,      [this] { showFeedback(); } },
        { helpButton,          [this] { selectView (View::helpView); scoreView->showHelp(); } },
        { stopButton,          [&transport] { transport.stopButtonClicked(); } },
        { playButton,          [&transport] { transport.playButtonClicked(); } },
        { resetAndQuitButton,  [this] { confirmReset(); } },
        { songListEditor->addRowButton,     [this] { sectionGrid->addRowClicked(); } },
        { songListEditor->delRowButton,     [this] { sectionGrid->delRowClicked(); } },
        { songListEditor->saveToFileButton, [this] { sectionGrid->saveToFileClicked(); } },
        { libraryButton,       [this] { showLibrary(); } },
        { pv.addSongsButton,   [this] { showLibrary(); } },
        { pv.clearPlaylistButton, [this] { library->getSetList().clearWithQuestion(); } },
        { pv.saveSongButton,   [this] { saveSongMix(); } },
        { settingsButton,      [this] { loginButtonController->loginButtonPressed(); } },
        { switchSongListButton,[this] { switchSongList(); } },
        { publishButton,       [this] { operatorTools->publishNewSongs(); } },
        { uploadButton,        [this] { operatorTools->uploadLoadedSong(); } },
        { songListEditor->uploadSongListButton, [this] { operatorTools->uploadLoadedSong(); } },
        { convertButton,       [this] { if (isSongToolView()) operatorTools->convertSelectedSong (views.getViewMode() == View::libraryView); } },
        { audioSettingsButton, [this] { showAudioAndMidiSettings(); } },
        { pv.exportButton,     [this] { exportPracticeMix(); } },
    };
    rows.insert (rows.end(), rest.begin(), rest.end());
    return rows;
}

void MainComponent::buttonClicked (juce::Button* button)
{
    if (! isOwnClick (*button))
        return;
    plog ("buttonClicked " + button->getName());
    // A button with no row is only logged.
    dispatcher.dispatch (button);
}

//==============================================================================
ViewSwitcher::Conditions MainComponent::viewConditions() const
{
    // A snapshot of the three global conditions the view switcher uses to decide which controls
    // are visible.
    return { appShell().gFloatingVideo, userState().gUserLevel, songListState().gUsingTestSongList };
}

void MainComponent::hideViewControls()
{
    views.hideViewControls();
}

void MainComponent::showViewControls()
{
    // Leaving the plain background lets paint draw the view's backdrop again.
    plainBackground = false;
    views.showViewControls (viewConditions());
    repaint();
}

void MainComponent::selectView (int view)
{
    plainBackground = false;
    views.selectView (view, viewConditions());
    library->getSetList().updateTotalTime();
    // The band view shows the stems in two columns; every other view uses one.
    stemListTable->setNumColumns (view == View::bandView ? 2 : 1);
    // Lays the controls out again, since the new view's controls need their bounds for this view
    // mode.
    resized();
    repaint();
}

void MainComponent::showPlayerView()
{
    appShell().gLibraryActive = false;
    selectView (View::playerView);
}

void MainComponent::showLibrary()
{
    appShell().gLibraryActive = true;
    selectView (View::libraryView);
}

void MainComponent::showFeedback()
{
    // Only the view mode is set; the controls stay as they are while the mail client opens.
    appShell().gViewMode = View::feedbackView;
    // The subject is already escaped for the mailto link (%20 for spaces).
    juce::URL ("mailto:" + feedbackAddress() + "?subject=Quorvane%20Feedback").launchInDefaultBrowser();
    repaint();
}

void MainComponent::showTimeCalculator()
{
    // Does nothing when no song is loaded.
    if (! playerController->getTransport().checkSongLoaded())
        return;
    // The plain background hides the view backdrop while the calculator is up, and
    // showControlsForLevel also leaves the views alone in this mode.
    plainBackground = true;
    hideViewControls();
    songListEditor->showTimeCalculator (*this);
    // The score-marking tools stay at hand; each shows by the marking mode.
    scoreView->getMarkingPanel().setVisible (true);
    repaint();
}

void MainComponent::confirmReset()
{
    auto options = juce::MessageBoxOptions()
                       .withIconType (juce::MessageBoxIconType::QuestionIcon)
                       .withTitle ("Are you sure ?")
                       .withMessage ("You are about to remove everything from your songs folder")
                       .withButton ("ok")
                       .withButton ("cancel");
    juce::AlertWindow::showAsync (options, [safe = juce::Component::SafePointer<MainComponent> (this)] (int result)
    {
        // Result 1 is the first button, ok. The safe pointer skips the reset if the component is
        // gone by then.
        if (result == 1 && safe != nullptr)
            safe->resetAndQuit();
    });
}

void MainComponent::resetAndQuit()
{
    playerController->getTransport().unloadCurrentSong();
    library->getSetList().clearList();
    SongsFolderReset::moveFilesAside (AppFolders::getSongsFolder());
    juce::JUCEApplicationBase::quit();
}

void MainComponent::onEngineMissing (const juce::StringArray& missing)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, MovieEngineCheck::failureTitle(),
                                            MovieEngineCheck::failureMessage (missing), "ok", nullptr,
                                            juce::ModalCallbackFunction::create ([] (int)
                                            {
                                                // Once the warning is dismissed, the program quits
                                                // with return value 0.
                                                juce::JUCEApplicationBase::getInstance()->setApplicationReturnValue (0);
                                                juce::JUCEApplicationBase::quit();
                                            }));
}

//==============================================================================
bool MainComponent::loadSong (const juce::File& songDataFile, bool reportFailures)
{
    auto& model = sectionGrid->getModel();
    // On a failed read it returns false before touching the transport or the displays.
    if (! getFileData (songDataFile.getFullPathName(), model, *playerHost, reportFailures))
        return false;
    // With the model filled, the song is reset, the sections go onto the time bar, and the rate,
    // pitch and score displays follow.
    playerController->getTransport().resetCurrentSong();
    playerHost->setTimeBarSections (model.startTime, model.stopTime, model.chapName, model.maxIndex);
    updateRateAndPitchDisplays();
    scoreView->getScoreView().songLoaded();
    // The stage tools may not exist yet at the time of a load.
    if (stageTools != nullptr)
        stageTools->applyPairLevels();
    return true;
}

void MainComponent::openSongFromEnvironment()
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("QV_OPEN_SONG", {});
    // Posted to the message loop, so the load runs after construction finishes; the safe pointer
    // drops it if the component is gone.
    if (path.isNotEmpty())
        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<MainComponent> (this), path]
        {
            if (safe != nullptr)
                safe->loadSong (juce::File (path));
        });
}

void MainComponent::showDeviceOutputPairs()
{
    // Stems sent to a pair the device lacks are heard on Main, and the strips say so.
    auto* device = audioOutput.getDeviceManager().getCurrentAudioDevice();
    // Active output channels are counted in pairs: for example, 6 active channels give 3 pairs.
    // With no device it assumes 2 pairs.
    stemMixer->setDeviceOutputPairs (device != nullptr ? device->getActiveOutputChannels().countNumberOfSetBits() / 2 : 2);
}

void MainComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &audioOutput.getDeviceManager())
        showDeviceOutputPairs();
    else if (source == movieWindow.get())
        loadSong (movieWindow->getFileField().getCurrentFile());
}

void MainComponent::updateRateAndPitchDisplays()
{
    auto& rate = playerController->getRateAndPitch();
    rateDisplay->setText (rate.getRateText(), juce::dontSendNotification);
    pitchDisplay->setText (rate.getPitchText(), juce::dontSendNotification);
}

bool MainComponent::mayPlayCurrentSong()
{
    // A song opened from a file rather than the set list has no ID to check.
    const auto& songId = library->getCurrentSong().getId();
    return songId.isEmpty() || library->mayPlaySong (songId);
}

void MainComponent::saveSongMix()
{
    // The mix is saved under the current set list song's ID, which is empty for a song opened from
    // a file.
    songMixStore->save_songmix (library->getCurrentSong().getId());
}

void MainComponent::switchSongList()
{
    RemoteSongList::doSwitchSongList (DesktopPrompts::instance());
    // The view conditions include whether the test song list is in use, so the controls are shown
    // again before the library reloads.
    views.showViewControls (viewConditions());
    library->initSongLib();
}

bool MainComponent::isSongToolView() const
{
    const int view = views.getViewMode();
    // Used by the Wav button: conversion runs only from the player, set list and library views.
    return view == View::playerView || view == View::setListView || view == View::libraryView;
}

void MainComponent::showAudioAndMidiSettings()
{
    stageTools->showAudioAndMidiSettings();
}

void MainComponent::exportPracticeMix()
{
    if (! stageTools->exportPracticeMix (*qtComponent1, songTitleLabel->getText(), sectionGrid->getModel()))
        playerController->getTransport().checkSongLoaded();   // says "Please load a song first"
}

//==============================================================================
void MainComponent::sliderValueChanged (juce::Slider* slider)
{
    if (slider == &timeBar)
        playerHost->timeBarMoved();
}

void MainComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Only double clicks on the time bar count; they arrive through the mouse listener added in
    // buildControls.
    if (e.eventComponent == &timeBar)
        playerController->getTransport().timeBarDoubleClicked();
}

//==============================================================================
void MainComponent::paint (juce::Graphics& g)
{
    g.fillAll (UiColours::window);
    if (! plainBackground)
        ViewBackdrop (g, getWidth(), getHeight()).paint (views.getViewMode());
}

//==============================================================================
void MainComponent::showStartupNotice()
{
    startupNotice = std::make_unique<juce::AlertWindow> ("The Quorvane is starting up", "Please wait...",
                                                         juce::MessageBoxIconType::NoIcon);
    startupNotice->setColour (juce::AlertWindow::backgroundColourId, juce::Colour (0xff2a3742));
    startupNotice->setColour (juce::AlertWindow::textColourId, juce::Colour (0xffff8080));
    startupNotice->setColour (juce::AlertWindow::outlineColourId, juce::Colour (0xff000000));
    // Made modal without taking keyboard focus. Entering the modal state does not block, so the
    // constructor carries on with the notice up.
    startupNotice->enterModalState (false);
    startupNotice->setVisible (true);
}

void MainComponent::hideStartupNotice()
{
    if (startupNotice != nullptr)
    {
        startupNotice->exitModalState (0);
        startupNotice.reset();
    }
    // The window is up: its keys go to the player rather than to the notice that had them.
    if (isShowing())
        grabKeyboardFocus();
}

juce::Rectangle<int> MainComponent::initialSize (juce::Rectangle<int> displayArea)
{
    const int w = displayArea.getWidth();
    // The display height less 50 is the height the window may use.
    const int h = displayArea.getHeight() - 50;
    if (w >= 1160 && h >= 770)
        return { 1160, 770 };
    // Otherwise the height is kept and the width follows the design's 1160 / 770 ratio. For
    // example, a display 768 high gives h 718 and a width of 1081.
    return { (int) (h * 1.5064935), h };
}

void MainComponent::chooseInitialSize()
{
    // Used when no primary display is known: 820 high less 50 gives exactly the 770 design height.
    juce::Rectangle<int> area { 1160, 820 };
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        area = display->totalArea;
    setSize (initialSize (area).getWidth(), initialSize (area).getHeight());
}

void MainComponent::openSetlistFile()
{
    plog ("openSetlistFile");
    library->getSetList().openSetlistFile();
}

void MainComponent::saveSetlistToFile()
{
    plog ("saveSetlistToFile");
    library->getSetList().saveSetlistToFile();
}

//==============================================================================
bool MainComponent::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Every key goes to the keyboard controller, and its answer tells the framework whether the
    // key was used.
    return keyboard->keyPressed (key);
}

void MainComponent::skinColoursChanged()
{
    positionLabel->setColour (juce::Label::textColourId, gCol (53));
    remainingLabel->setColour (juce::Label::textColourId, gCol (52));
    songTitleLabel->setColour (juce::Label::textColourId, gCol (54));
    songTitleLabel->setColour (juce::Label::outlineColourId, gCol (55));
    library->getLibraryTable().applySkinColour();
    library->getSetListTable().applySkinColour();
    repaint();
}

void MainComponent::selectSongFromRemote (int row)
{
    // As the song keys: nothing while the sections grid is shown.
    if (isSectionGridVisible() || ! library->getSetListModel().isValidRow (row))
        return;
    library->getSetList().selectRow (row);
}

bool MainComponent::isSectionGridVisible()
{
    return sectionGrid->isVisible();
}

// These serve the keyboard actions' window interface by posting clicks, so the dispatcher runs
// each button's action.
void MainComponent::clickPlayButton()         { playButton->triggerClick(); }
void MainComponent::clickStopButton()         { stopButton->triggerClick(); }
void MainComponent::clickPreviousSongButton() { previousSongButton->triggerClick(); }
void MainComponent::clickNextSongButton()     { nextSongButton->triggerClick(); }
void MainComponent::clickMasterMuteButton()   { masterMix->masterMuteButton->triggerClick(); }

void MainComponent::copyScorePosition()
{
    scoreView->copyScorePosition();
}

void MainComponent::showScoreMarkControls (bool shown)
{
    scoreView->showScoreMarkControls (shown, userState().gUserLevel);
}

void MainComponent::showScorePositionControls()
{
    scoreView->showScorePositionControls();
}

bool MainComponent::arePlayerViewControlsShown()
{
    // The Player button's visibility is taken as the answer for all the view controls.
    return playerButton->isVisible();
}

void MainComponent::showPlayerViewControls()
{
    showViewControls();
}

void MainComponent::sectionsToTimeBarAndReselectRow()
{
    libraryWiring->showSectionsOnTimeBar();
    library->getSetList().reselectCurrentRow();
}

void MainComponent::refillScoreImageChooser (bool shown)
{
    scoreView->refillScoreImageChooser (shown);
}

void MainComponent::runShowSet1()
{
    showTimeCalculator();
}

void MainComponent::showUserLevel (int level)
{
    setMenuBarForLevel (level);
    loginButtonController->showLevel (level);
}

void MainComponent::showControlsForLevel (int)
{
    scoreView->getScoreView().refreshPartButtons();
    // While the plain background is up, the controls stay hidden.
    if (! plainBackground)
        views.showViewControls (viewConditions());   // the administrator's buttons come and go with the level
}

void MainComponent::setLoginCaption (const juce::String& caption)
{
    settingsButton->setButtonText (caption);
}

void MainComponent::setLoginStatus (const juce::String& text)
{
    loginStatusLabel->setText (text, juce::dontSendNotification);
}

void MainComponent::setMenuBarForLevel (int level)
{
    // getApp is null when the running application is not this class, in which case the menu stays
    // as it is.
    if (auto* app = JUCEHelloWorldApplication::getApp())
        app->setMenuBarForLevel (level);
}

void MainComponent::showIdColumn()
{
    auto& header = library->getLibraryTable().getHeader();
    // Added only once: the column with ID 10 is created only when the header lacks it.
    if (header.getIndexOfColumnId (10, false) < 0)
        header.addColumn ("ID", 10, 50, 50, 50);
}

void MainComponent::convertCorvelMusicFolderToSong()
{
    plog ("convertCorvelMusicFolderToSong");
    operatorTools->importStemFolder (getTopLevelComponent());
}

void MainComponent::doUpdateSettings()
{
    plog ("doUpdateSettings 1 ");
}
