#include "MainComponent.h"
#include "base/AppFolders.h"
#include "base/AppShellState.h"
#include "base/PlayerLog.h"
#include "base/SettingsStore.h"
#include "SongsFolderReset.h"
#include "StartupFiles.h"
#include "JUCEHelloWorldApplication.h"
#include "TimeCalculator.h"
#include "engine/SongMedia.h"
#include "online/DesktopPrompts.h"
#include "online/OnlineStartup.h"
#include "online/RemoteSongList.h"
#include "online/UserState.h"
#include "player/MovieEngineCheck.h"
#include "player/PlayerState.h"
#include "song/SongLoader.h"
#include "ui/ButtonFaces.h"
#include "ui/SkinColours.h"
#include "ui/UiColours.h"

namespace
{
    using Group = ViewSwitcher::Group;
    using View = ViewSwitcher::View;

    constexpr int menuRadioGroup = 100;
    const juce::Colour captionGrey (0xffa0a9a9);

    /** Where the player's panels sit on the design canvas. */
    namespace Panels
    {
        const juce::Rectangle<int> menuColumn { 0, 96, 120, 452 };
        const juce::Rectangle<int> topBar { 130, 4, 1026, 166 };
        const juce::Rectangle<int> setList { 130, 180, 330, 580 };
        const juce::Rectangle<int> setListWide { 130, 180, 1020, 580 };
        const juce::Rectangle<int> stems { 470, 180, 680, 580 };
        const juce::Rectangle<int> stemsWide { 130, 180, 1020, 580 };
        const juce::Rectangle<int> content { 130, 180, 1020, 580 };
    }

    juce::String feedbackAddress()
    {
        return juce::SystemStats::getEnvironmentVariable ("QV_FEEDBACK_ADDRESS", "feedback@quorvane.invalid");
    }

    /** A play button shows the pause face while it is on. */
    void giveToggleFace (juce::DrawableButton& button, const juce::String& offFace, const juce::String& onFace)
    {
        auto face = [] (const juce::String& name) { return ButtonFaces::get (name); };
        const auto normal = face (offFace), over = face (offFace + "_over"), down = face (offFace + "_down");
        const auto on = face (onFace), onOver = face (onFace + "_over"), onDown = face (onFace + "_down");
        button.setImages (normal.get(), over.get(), down.get(), nullptr, on.get(), onOver.get(), onDown.get());
    }
}

//==============================================================================
MainComponent::MainComponent()
{
    setLookAndFeel (&lookAndFeel);
    showStartupNotice();

    const bool songListFetched = OnlineStartup::checkConnectionAndFetchSongList (DesktopPrompts::instance());

    StartupFiles::deleteTemporaryFiles (AppFolders::getSongsFolder());

    buildControls();
    buildPlayer();
    buildMixer();
    buildLibrary();
    registerViews();
    placeControls();
    buildDispatcher();
    setWantsKeyboardFocus (true);
    addKeyListener (this);

    library->initSongLib();
    library->getSetList().updateTotalTime();

    props = SettingsStore::open (appProperties);
    songMixStore->setSettings (props);
    songDownloads = std::make_unique<SongDownloadService> (*library, DesktopPrompts::instance(), props);
    library->useOnlineDownloads (*songDownloads);
    openLogin();

    library->restoreSetList (props);
    playerController->startTimers();
    playerButton->triggerClick();

    chooseInitialSize();
    openSongFromEnvironment();

    loginButtonController->loginAtStartup (songListFetched);
}

MainComponent::~MainComponent()
{
    removeKeyListener (this);
    songDownloads.reset();   // stops a running download before the library goes away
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
    tuner.reset();
    playerController.reset();
    sectionGrid.reset();
    playerHost.reset();
    movieWindow.reset();
    audioOutput.close();
    setLookAndFeel (nullptr);
    appProperties.closeFiles();
}

//==============================================================================
template <typename ControlType>
ControlType& MainComponent::add (std::unique_ptr<ControlType> control)
{
    auto& ref = *control;
    addChildComponent (ref);
    owned.push_back (std::move (control));
    return ref;
}

template <typename ButtonType>
ButtonType& MainComponent::addMenuButton (const juce::String& name, const juce::String& text)
{
    auto& button = add (std::make_unique<ButtonType> (name, text));
    button.addListener (this);
    return button;
}

juce::DrawableButton& MainComponent::addImageButton (const juce::String& name, const juce::String& face)
{
    auto& button = add (ButtonFaces::makeButton (name, face));
    button.addListener (this);
    return button;
}

juce::TextButton& MainComponent::addTextButton (const juce::String& name, const juce::String& tooltip)
{
    auto& button = add (std::make_unique<juce::TextButton> (name, tooltip));
    button.addListener (this);
    return button;
}

juce::Label& MainComponent::addLabel (const juce::String& name, const juce::String& text)
{
    auto& label = add (std::make_unique<juce::Label> (name, text));
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    labelFonts.emplace_back (&label, 15.0f);
    return label;
}

juce::TextEditor& MainComponent::addEditor (const juce::String& name, const juce::String& text)
{
    auto& editor = add (std::make_unique<juce::TextEditor> (name));
    editor.setText (text, false);
    editor.setColour (juce::TextEditor::backgroundColourId, UiColours::deep);
    editor.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    editor.setColour (juce::TextEditor::outlineColourId, UiColours::raised);
    editor.addListener (this);
    return editor;
}

//==============================================================================
void MainComponent::buildControls()
{
    // A library row dragged over "Player" opens the view with the set list to drop it on.
    playerButton = &addMenuButton<SpringLoadedMenuButton> ("player button", "Player");
    libraryButton = &addMenuButton ("library button", "Library");
    scoreButton = &addMenuButton ("score button", "Score/Tab");
    tutorialsButton = &addMenuButton ("score button", "Tutorials");
    tunerButton = &addMenuButton ("tuner button", "Tuner");
    helpButton = &addMenuButton ("help button", "Help");
    convertButton = &addMenuButton ("convert button", "Wav");
    settingsButton = &addMenuButton ("settings button", "Settings");
    feedbackButton = &addMenuButton ("feedback button", "Feedback");
    for (auto* b : { playerButton, libraryButton, scoreButton, tutorialsButton, tunerButton, helpButton,
                     convertButton, settingsButton, feedbackButton })
    {
        b->setRadioGroupId (menuRadioGroup);
        b->setClickingTogglesState (true);
    }
    for (auto* b : { scoreButton, tutorialsButton })
        b->setColour (juce::TextButton::textColourOffId, captionGrey);

    switchSongListButton = &addMenuButton ("switch songlist button", "Switch Song List");
    uploadButton = &addMenuButton ("upload button", "Upload to S3");
    publishButton = &addMenuButton ("publish song list button", "Publish New Songs");
    resetAndQuitButton = &addMenuButton ("reset and quit button", "Reset");

    videoButton = &addMenuButton ("video button", "Video");
    switchViewButton = &addMenuButton ("btn2", "switch view");
    fixedWindowButton = &addMenuButton ("btn3", "fixed window");
    floatingWindowButton = &addMenuButton ("btn4", "floating window");
    hideVideoButton = &addMenuButton ("btn6", "hide video");
    showVideoButton = &addMenuButton ("btn7", "show video");
    bandButton = &addMenuButton ("band button", "Band");
    setlistButton = &addMenuButton ("setlist button", "Set List");

    leftArrow = &add (std::make_unique<CustomArrowButton> ("sectionExpandLeftButton", 0.0f));
    rightArrow = &add (std::make_unique<CustomArrowButton> ("sectionExpandRightButton", 0.5f));
    leftArrow->addListener (this);
    rightArrow->addListener (this);

    previousSongButton = &addImageButton ("previoussongbutton", "previous");
    stopButton = &addImageButton ("stopButton", "stop");
    playButton = &addImageButton ("playButton", "play");
    giveToggleFace (*playButton, "play", "pause");
    nextSongButton = &addImageButton ("nextsongbutton", "next");
    repeatButton = &addImageButton ("repeatButton", "repeat");
    repeatButton->setClickingTogglesState (true);

    pitchPanel = &addImageButton ("testPitchButton", "pitch_panel");
    pitchDownButton = &addImageButton ("testPitchButtonLeft", "pitch_down");
    pitchUpButton = &addImageButton ("testPitchButtonRight", "pitch_up");
    pitchDisplay = &addLabel ("pitch display", "0");
    ratePanel = &addImageButton ("testRateButton", "rate_panel");
    rateDownButton = &addImageButton ("testRateButtonLeft", "rate_down");
    rateUpButton = &addImageButton ("testRateButtonRight", "rate_up");
    rateDisplay = &addLabel ("rate display", "0");
    for (auto* display : { pitchDisplay, rateDisplay })
    {
        display->setJustificationType (juce::Justification::centred);
        for (auto& entry : labelFonts)
            if (entry.first == display)
                entry.second = 20.0f;
        display->setInterceptsMouseClicks (false, false);
    }

    clearPlaylistButton = &addImageButton ("clearPlaylistButton", "clear_setlist");
    addSongsButton = &addImageButton ("addSongsButton", "add_songs");
    resetSongButton = &addImageButton ("resetsongbutton", "reset_song");
    saveSongButton = &addImageButton ("savesongbutton", "save_mix");

    timeBar.setColour (juce::Slider::backgroundColourId, UiColours::window);
    timeBar.setLookAndFeel (&timeBarLook);
    timeBar.addListener (this);
    timeBar.addMouseListener (this, false);
    addChildComponent (timeBar);

    positionLabel = &addLabel ("position label", "--:--");
    remainingLabel = &addLabel ("remaining label", "--:--");
    remainingLabel->setJustificationType (juce::Justification::centredRight);
}

void MainComponent::buildPlayer()
{
    audioOutput.open (44100);
    movieWindow = std::make_unique<QuickTimeWindowWithFileBrowser3> (openSongMedia, &audioOutput);
    movieWindow->setName ("movie window");
    movieWindow->showMessage = [] (const juce::String& title, const juce::String& message)
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, title, message, "ok");
    };
    movieWindow->addChangeListener (this);
    qtComponent1 = &movieWindow->getMovieComponent();
    addChildComponent (*movieWindow);

    playerHost = std::make_unique<PlayerHost> (*qtComponent1, PlayerHost::Controls {
        timeBar, timeBarLook, *positionLabel, *remainingLabel, *playButton,
        [this] { return songDataFields(); },
        [this] { repaint(); } });

    sectionGrid = std::make_unique<SectionGridComponent> (*playerHost, qtComponent1);
    addChildComponent (*sectionGrid);

    playerController = std::make_unique<PlayerController> (*qtComponent1, sectionGrid->getModel(), *playerHost);
    playerController->onEngineMissing = [this] (const juce::StringArray& missing) { onEngineMissing (missing); };
    playerHost->connect (*playerController, *sectionGrid);

    auto& navigator = playerController->getNavigator();
    navigator.onRepaint = [this] { timeBar.repaint(); };
    navigator.onCued = [this] (double start) { playerController->getTransport().setMovTimeBox (start); };
    navigator.onSelectionExpiredWhileStopped = [this]
    {
        playerController->getTransport().resetCurrentSong();
        auto& model = sectionGrid->getModel();
        playerHost->setTimeBarSections (model.startTime, model.stopTime, model.chapName, model.maxIndex);
    };
    playerController->getRateAndPitch().onDisplayChanged = [this] { updateRateAndPitchDisplays(); };

    tuner = std::make_unique<TunerComponent> (audioOutput.getDeviceManager());
    tuner->setName ("tuner display");
    addChildComponent (*tuner);

    // The rest of the controls: set list area, section fields, score view, administrator's editor.
    addLabel ("total time label", "Total time:");
    fromSectionField = &addEditor ("from section");
    toSectionField = &addEditor ("to section");
    loopSectionField = &addEditor ("loop section");
    addLabel ("poweredby label", "Powered by");
    add (ButtonFaces::makeButton ("maker logo", "logo_maker"));
    add (ButtonFaces::makeButton ("website logo", "logo_web"));
    add (ButtonFaces::makeButton ("product logo", "logo_product"));
    loginStatusLabel = &addLabel ("login status label", "Not logged in");
    usingTestSongListLabel = &addLabel ("Using Test Song List", "--> Using test song list <--");
    loginButton = &addMenuButton ("login button", "Login");
    songTitleLabel = &addLabel ("song title label", "No Song loaded");
    songTitleLabel->setColour (juce::Label::textColourId, gCol (54));
    addLabel ("countin offset (secs)", "countin offset (secs)");
    countInField = &addEditor ("countin offset", "0");
    addLabel ("version label", "v4.0.0");

    autoscrollButton = &addMenuButton ("autoscroll button", "AutoScroll:off - click to enable");
    addMenuButton ("annotation button", "Annotation");
    addMenuButton ("custom score", "Browse");
    addMenuButton ("score links", "Links");
    customTutorialButton = &addMenuButton ("custom tutorial", "Browse");
    tutorialLinksButton = &addMenuButton ("tutorial links", "Links");
    addMenuButton ("image score", "Image");
    scoreUrlField = &addEditor ("score url");
    addTextButton ("Go", "click here to go to url").setTooltip ("click here to go to url");
    addTextButton ("Save", "click here to save current url").setTooltip ("click here to save current url");
    for (auto* text : { "Edit Off", "Save to File", "Show Score", "Back To Normal", "Mark Score",
                        "Get Scroll Pos", "Set Scroll Pos", "Reset List" })
        addMenuButton (text, text);
    addEditor ("scroll position");
    add (std::make_unique<juce::ComboBox> ("score image chooser"));

    showSet1Button = &addTextButton ("showSet1Button", "showSet1Button");
    showSet1Button->setTooltip ("click here to show set 1");
    showSet2Button = &addTextButton ("showSet2Button", "showSet2Button");
    showSet2Button->setTooltip ("click here to show set 2");

    timeCalculatorControls = { &addLabel ("Time calculator", "Time calculator:"),
                               &addLabel ("Total Seconds", "Total Seconds") };
    totalSecondsField = &addEditor ("total seconds", "000.000");
    minutesField = &addEditor ("minutes", "0");
    secondsField = &addEditor ("seconds", "0.000");
    for (auto* field : { totalSecondsField, minutesField, secondsField })
        timeCalculatorControls.push_back (field);

    for (auto* column : { "Song ID", "Song name", "Song key", "Song length", "Song Artist",
                          "Song Album", "Song Genre", "Song Decade", "Song Added" })
    {
        administratorEditor.push_back (&addLabel (column, column));
        songDataEditors.push_back (&addEditor (juce::String (column) + " field"));
        administratorEditor.push_back (songDataEditors.back());
    }
    const std::pair<const char*, const char*> editorButtons[] {
        { "upload songlist", "click here to upload song list to S3" },
        { "add to songlist", "click here to add to song list" },
        { "add Row", "click here to add a row" },
        { "del Row", "click here to delete a row" },
        { "save to File", "click here to save data to file" } };
    for (auto [name, tip] : editorButtons)
    {
        auto& button = addTextButton (name, name);
        button.setTooltip (tip);
        administratorEditor.push_back (&button);
    }
    addRowButton = dynamic_cast<juce::TextButton*> (findControl ("add Row"));
    delRowButton = dynamic_cast<juce::TextButton*> (findControl ("del Row"));
    saveToFileButton = dynamic_cast<juce::TextButton*> (findControl ("save to File"));
}

void MainComponent::buildMixer()
{
    stemMixer = std::make_unique<StemMixer> (*qtComponent1, playerController->getRateAndPitch());
    stemListTable = std::make_unique<StemListTable> (*stemMixer);
    stemListTable->setName ("stemViewPort");
    addChildComponent (*stemListTable);

    masterMix = std::make_unique<MasterMixControls> (*stemMixer);
    for (auto* c : std::initializer_list<juce::Component*> { masterMix->masterMuteButton.get(), &masterMix->volumeSlider,
                                                             masterMix->mastervolumeMinusButton.get(),
                                                             masterMix->mastervolumePlusButton.get() })
        addChildComponent (*c);

    songMixStore = std::make_unique<SongMixStore> (*stemMixer, playerController->getRateAndPitch());
    playerHost->connectMixer ({ *stemMixer, *stemListTable, *songMixStore, *masterMix });

    floatingVideo = std::make_unique<ColourSelectorWindowControl> (*this, *movieWindow);
    floatingVideo->onVideoButtonsShown = [this] (bool) { showViewControls(); };
    keyActions = std::make_unique<KeyboardControlActions> (*playerController, *qtComponent1, *stemMixer,
                                                           *floatingVideo, static_cast<KeyboardControlActions::Window&> (*this));
    keyboard = std::make_unique<KeyboardControl> (*keyActions);
    playerController->getNavigator().onServiceMeters = [this] { stemMixer->updateMeters(); };
}

void MainComponent::buildLibrary()
{
    libraryWiring = std::make_unique<LibraryWiring> (*playerController, *playerHost, *sectionGrid, *songMixStore,
        LibraryWiring::Window {
            [this] (const juce::File& f) { return loadSong (f); },
            [this] (const juce::String& title) { songTitleLabel->setText (title, juce::dontSendNotification); },
            [this] (const SongRecord& song) { showSongData (song); },
            [this] { playButton->triggerClick(); },
            [this] { playerButton->triggerClick(); },
            [this] { setLoginCaption ("Logout"); } });

    library = std::make_unique<SongLibrary> (*libraryWiring, *libraryWiring);
    playerHost->connectSetList (library->getSetList());

    library->getSetListTable().setName ("set list table");
    library->getLibraryTable().setName ("library table");
    library->getSetList().getTotalTimeLabel().setName ("total time value");
    library->getSetList().getTotalTimeLabel().setColour (juce::Label::textColourId, juce::Colours::white);
    labelFonts.emplace_back (&library->getSetList().getTotalTimeLabel(), 15.0f);
    for (auto* c : std::initializer_list<juce::Component*> { &library->getSetListTable(), &library->getLibraryTable(),
                                                             &library->getSetList().getTotalTimeLabel(),
                                                             &library->getSearchField(), &library->getSearchIconButton() })
        addChildComponent (*c);
}

void MainComponent::openLogin()
{
    loginService = std::make_unique<LoginService> (*props, credentialStore, DesktopPrompts::instance());
    loginButtonController = std::make_unique<LoginButtonController> (*loginService, DesktopPrompts::instance(),
                                                                      static_cast<LoginView&> (*this));
    libraryWiring->setLoginService (loginService.get());
    loginService->onLoggedIn = [this]
    {
        if (appShell().gPlayerType == 2)
        {
            playerController->getTransport().unloadCurrentSong();
            library->getSetList().set_playlist();
        }
        library->initSongLib();
    };
}

juce::Component* MainComponent::findControl (const juce::String& name, const juce::String& text) const
{
    for (auto* child : getChildren())
    {
        if (child->getName() != name)
            continue;
        if (text.isEmpty())
            return child;
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
            return child;
    }
    return nullptr;
}

//==============================================================================
void MainComponent::registerViews()
{
    auto named = [this] (const char* name) -> juce::Component& { return *findControl (name); };

    for (auto* c : std::initializer_list<juce::Component*> {
             &named ("poweredby label"), &named ("login status label"), &named ("maker logo"), &named ("website logo"),
             &named ("product logo"), pitchPanel, pitchDownButton, pitchUpButton, pitchDisplay, ratePanel,
             rateDownButton, rateUpButton, rateDisplay, masterMix->masterMuteButton.get(), &masterMix->volumeSlider,
             masterMix->mastervolumeMinusButton.get(), masterMix->mastervolumePlusButton.get(), loginButton, songTitleLabel,
             previousSongButton, playButton, nextSongButton, stopButton, repeatButton, playerButton, libraryButton,
             scoreButton, tutorialsButton, feedbackButton, tunerButton, helpButton, convertButton, settingsButton,
             &named ("version label"), &timeBar, positionLabel, remainingLabel })
        views.add (*c, Group::always);

    for (auto* c : { switchSongListButton, uploadButton, publishButton, resetAndQuitButton })
        views.add (*c, Group::administrator);

    views.add (*bandButton, Group::bandAndSetList);
    views.add (*setlistButton, Group::bandAndSetList);
    views.add (*leftArrow, Group::leftArrow);
    views.add (*rightArrow, Group::rightArrow);
    for (auto* c : { &named ("stemViewPort"), (juce::Component*) resetSongButton, (juce::Component*) saveSongButton })
        views.add (*c, Group::stemStrips);
    for (auto* c : { &named ("set list table"), &named ("total time label"), &named ("total time value"),
                     (juce::Component*) addSongsButton, (juce::Component*) clearPlaylistButton,
                     (juce::Component*) fromSectionField, (juce::Component*) toSectionField,
                     (juce::Component*) loopSectionField })
        views.add (*c, Group::setList);
    for (auto* c : { &named ("songSearchField"), &named ("searchIconButton"), &named ("library table") })
        views.add (*c, Group::library);
    views.add (*autoscrollButton, Group::scoreViews);
    views.add (*customTutorialButton, Group::tutorialViews);
    views.add (*tutorialLinksButton, Group::tutorialViews);
    for (auto* c : { (juce::Component*) scoreUrlField, &named ("Go"), &named ("Save") })
        views.add (*c, Group::urlViews);
    views.add (*tuner, Group::tuner);
    views.add (*movieWindow, Group::songFileField);
    views.add (*videoButton, Group::videoButton);
    for (auto* c : { switchViewButton, fixedWindowButton, floatingWindowButton, hideVideoButton, showVideoButton })
        views.add (*c, Group::videoControls);
    views.add (named ("countin offset (secs)"), Group::countIn);
    views.add (*countInField, Group::countIn);

    // Shown by the score-marking mode, the score browser and the test song list when they come.
    for (auto* name : { "annotation button", "custom score", "score links", "image score", "Edit Off", "Save to File",
                        "Show Score", "Back To Normal", "Mark Score", "Get Scroll Pos", "Set Scroll Pos",
                        "Reset List", "scroll position", "score image chooser", "showSet1Button", "showSet2Button" })
        views.add (named (name), Group::never);
    views.add (*usingTestSongListLabel, Group::never);
    for (auto* c : timeCalculatorControls)
        views.add (*c, Group::never);
    for (auto* c : administratorEditor)
        views.add (*c, Group::never);
    views.add (*sectionGrid, Group::never);
}

//==============================================================================
void MainComponent::placeControls()
{
    auto named = [this] (const char* name) -> juce::Component& { return *findControl (name); };

    MenuTextButton* column[] { playerButton, libraryButton, scoreButton, tutorialsButton, tunerButton,
                                     helpButton, convertButton, settingsButton, feedbackButton };
    for (int i = 0; i < 9; ++i)
        layout.place (*column[i], { 5, 100 + 50 * i, 110, 40 });
    MenuTextButton* admin[] { switchSongListButton, uploadButton, publishButton, resetAndQuitButton };
    for (int i = 0; i < 4; ++i)
        layout.place (*admin[i], { 5, 535 + 35 * i, 110, 40 });

    layout.place (*videoButton, { 21, 600, 90, 20 });
    const int videoRows[] { 630, 660, 690, 710, 740 };
    MenuTextButton* video[] { switchViewButton, fixedWindowButton, floatingWindowButton, hideVideoButton, showVideoButton };
    for (int i = 0; i < 5; ++i)
        layout.place (*video[i], { 11, videoRows[i], 90, 20 });

    layout.place (named ("product logo"), { 10, 6, 100, 52 });
    layout.place (named ("poweredby label"), { 32, 63, 80, 16 });
    layout.place (named ("maker logo"), { 14, 78, 92, 18 });
    layout.place (named ("website logo"), { 56, 722, 64, 34 });
    layout.place (named ("login status label"), { 392, 0, 500, 26 });
    layout.place (named ("version label"), { 1086, 748, 70, 18 });

    juce::DrawableButton* transport[] { previousSongButton, stopButton, playButton, nextSongButton };
    const int transportX[] { 640, 725, 810, 896 };
    for (int i = 0; i < 4; ++i)
        layout.place (*transport[i], { transportX[i], 23, 78, 78 });
    layout.place (*repeatButton, { 8, 718, 42, 42 });

    struct StepGroup { juce::Component *panel, *down, *display, *up; int x; };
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
    layout.place (*loginButton, { 900, 2, 76, 20 });
    layout.place (*songTitleLabel, { 144, 36, 240, 26 });
    layout.place (*usingTestSongListLabel, { 144, 8, 240, 22 });

    layout.place (*positionLabel, { 144, 100, 80, 22 });
    layout.place (*remainingLabel, { 300, 100, 80, 22 });
    layout.place (timeBar, { 144, 124, 1000, 44 });

    layout.place (named ("set list table"), Panels::setList.withHeight (400));
    layout.placeInView (named ("set list table"), View::setListView, Panels::setListWide.withHeight (400));
    layout.place (named ("total time label"), { 136, 592, 90, 24 });
    layout.place (named ("total time value"), { 226, 592, 80, 24 });
    layout.place (*addSongsButton, { 360, 588, 44, 34 });
    layout.place (*clearPlaylistButton, { 410, 588, 44, 34 });
    juce::TextEditor* sectionFields[] { fromSectionField, toSectionField, loopSectionField };
    for (int i = 0; i < 3; ++i)
        layout.place (*sectionFields[i], { 180 + 100 * i, 640, 44, 24 });
    layout.place (*movieWindow, { 480, 592, 660, 26 });
    layout.place (*bandButton, { 136, 712, 100, 36 });
    layout.place (*setlistButton, { 246, 712, 110, 36 });
    layout.place (*leftArrow, { 362, 712, 36, 36 });
    layout.place (*rightArrow, { 412, 712, 36, 36 });

    layout.place (named ("stemViewPort"), Panels::stems.withTrimmedTop (30).withTrimmedBottom (70).reduced (6, 0));
    layout.placeInView (named ("stemViewPort"), View::bandView, Panels::stemsWide.withTrimmedTop (30).withTrimmedBottom (70).reduced (6, 0));
    layout.place (*resetSongButton, { 1040, 712, 44, 40 });
    layout.place (*saveSongButton, { 1094, 712, 44, 40 });

    layout.place (named ("countin offset (secs)"), { 144, 584, 200, 40 });
    layout.place (*countInField, { 144, 624, 60, 20 });

    layout.place (named ("songSearchField"), { 140, 186, 300, 28 });
    layout.place (named ("searchIconButton"), { 446, 186, 28, 28 });
    layout.place (named ("library table"), { 130, 224, 1020, 536 });

    layout.place (*autoscrollButton, { 140, 186, 300, 30 });
    layout.place (*customTutorialButton, { 460, 186, 100, 30 });
    layout.place (*tutorialLinksButton, { 570, 186, 100, 30 });
    layout.place (*scoreUrlField, { 140, 224, 780, 26 });
    layout.place (named ("Go"), { 930, 224, 60, 26 });
    layout.place (named ("Save"), { 1000, 224, 60, 26 });

    layout.place (*tuner, Panels::content.reduced (10, 40).translated (0, 30));
    layout.place (*sectionGrid, { 640, 180, 510, 400 });

    // The administrator's editor keeps fixed pixel positions.
    for (size_t i = 0; i < timeCalculatorControls.size(); ++i)
        layout.placeFixed (*timeCalculatorControls[i], { 150 + (int) i * 110, 200, 100, 24 });
    for (size_t i = 0; i < administratorEditor.size(); ++i)
        layout.placeFixed (*administratorEditor[i], { 150 + (int) (i % 6) * 150, 260 + (int) (i / 6) * 34, 140, 24 });
}

void MainComponent::resized()
{
    layout.apply (getWidth(), getHeight(), views.getViewMode());
    const float scale = (float) getHeight() / DesignLayout::designHeight;
    for (auto& [label, height] : labelFonts)
        label->setFont (juce::Font (height * scale, label == pitchDisplay || label == rateDisplay ? juce::Font::bold
                                                                                                 : juce::Font::plain));
}

//==============================================================================
void MainComponent::buildDispatcher()
{
    auto& transport = playerController->getTransport();
    auto& rate = playerController->getRateAndPitch();
    auto post = [] (juce::Button* b) { return [b] { b->triggerClick(); }; };   // triggerClick posts the click

    // Buttons whose actions come with later parts of the player (score, conversion and upload)
    // have no row yet, so a click on them does nothing.
    dispatcher = ButtonDispatcher ({
        { leftArrow,           [this, post] { if (views.getViewMode() == View::playerView) post (bandButton)();
                                              else if (views.getViewMode() == View::setListView) post (playerButton)(); } },
        { rightArrow,          [this, post] { if (views.getViewMode() == View::playerView) post (setlistButton)();
                                              else if (views.getViewMode() == View::bandView) post (playerButton)(); } },
        { rateDownButton,      [&rate] { rate.slower(); } },
        { rateUpButton,        [&rate] { rate.faster(); } },
        { pitchDownButton,     [&rate] { rate.lower(); } },
        { pitchUpButton,       [&rate] { rate.higher(); } },
        { repeatButton,        [&transport] { transport.repeatClicked(); } },
        { playerButton,        [this] { showPlayerView(); } },
        { scoreButton,         [this] { selectView (View::scoreView); } },
        { tutorialsButton,     [this] { selectView (View::tutorialsView); } },
        { tunerButton,         [this] { selectView (View::tunerView); } },
        { bandButton,          [this] { selectView (View::bandView); } },
        { setlistButton,       [this] { selectView (View::setListView); } },
        { switchViewButton,    [this] { videoControls.switchView(); } },
        { fixedWindowButton,   [this] { videoControls.fixedWindow(); } },
        { floatingWindowButton,[this] { videoControls.floatingWindow(); } },
        { hideVideoButton,     [this] { videoControls.hideVideo(); } },
        { showVideoButton,     [this] { videoControls.showVideo (getScreenPosition()); } },
        { videoButton,         [this] { selectView (View::videoView); } },
        { nextSongButton,      [&transport] { transport.nextSongClicked(); } },
        { previousSongButton,  [&transport] { transport.previousSongClicked(); } },
        { resetSongButton,     [&transport] { transport.resetSongClicked(); } },
        { showSet1Button,      [this] { showTimeCalculator(); } },
        { showSet2Button,      [this] { showViewControls(); } },
        { feedbackButton,      [this] { showFeedback(); } },
        { helpButton,          [this] { selectView (View::helpView); } },
        { stopButton,          [&transport] { transport.stopButtonClicked(); } },
        { playButton,          [&transport] { transport.playButtonClicked(); } },
        { resetAndQuitButton,  [this] { confirmReset(); } },
        { addRowButton,        [this] { sectionGrid->addRowClicked(); } },
        { delRowButton,        [this] { sectionGrid->delRowClicked(); } },
        { saveToFileButton,    [this] { sectionGrid->saveToFileClicked(); } },
        { libraryButton,       [this] { showLibrary(); } },
        { addSongsButton,      [this] { showLibrary(); } },
        { clearPlaylistButton, [this] { library->getSetList().clearWithQuestion(); } },
        { saveSongButton,      [this] { saveSongMix(); } },
        { loginButton,         [this] { loginButtonController->loginButtonPressed(); } },
        { switchSongListButton,[this] { switchSongList(); } },
        { publishButton,       [this] { publishNewSongs(); } },
    });
}

void MainComponent::buttonClicked (juce::Button* button)
{
    plog ("buttonClicked " + button->getName());
    dispatcher.dispatch (button);
}

//==============================================================================
ViewSwitcher::Conditions MainComponent::viewConditions() const
{
    return { appShell().gFloatingVideo, userState().gUserLevel };
}

void MainComponent::hideViewControls()
{
    views.hideViewControls();
}

void MainComponent::showViewControls()
{
    plainBackground = false;
    views.showViewControls (viewConditions());
    repaint();
}

void MainComponent::selectView (int view)
{
    plainBackground = false;
    views.selectView (view, viewConditions());
    library->getSetList().updateTotalTime();
    stemListTable->setNumColumns (view == View::bandView ? 2 : 1);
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
    appShell().gViewMode = View::feedbackView;
    juce::URL ("mailto:" + feedbackAddress() + "?subject=Quorvane%20Feedback").launchInDefaultBrowser();
    repaint();
}

void MainComponent::showTimeCalculator()
{
    if (! playerController->getTransport().checkSongLoaded())
        return;
    plainBackground = true;
    hideViewControls();
    for (auto* child : getChildren())
        child->setVisible (false);
    for (auto* c : timeCalculatorControls)
        c->setVisible (true);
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
                                                juce::JUCEApplicationBase::getInstance()->setApplicationReturnValue (0);
                                                juce::JUCEApplicationBase::quit();
                                            }));
}

//==============================================================================
bool MainComponent::loadSong (const juce::File& songDataFile)
{
    auto& model = sectionGrid->getModel();
    if (! getFileData (songDataFile.getFullPathName(), model, *playerHost))
        return false;
    playerController->getTransport().resetCurrentSong();
    playerHost->setTimeBarSections (model.startTime, model.stopTime, model.chapName, model.maxIndex);
    updateRateAndPitchDisplays();
    return true;
}

void MainComponent::openSongFromEnvironment()
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("QV_OPEN_SONG", {});
    if (path.isNotEmpty())
        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<MainComponent> (this), path]
        {
            if (safe != nullptr)
                safe->loadSong (juce::File (path));
        });
}

void MainComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == movieWindow.get())
        loadSong (movieWindow->getFileField().getCurrentFile());
}

void MainComponent::updateRateAndPitchDisplays()
{
    auto& rate = playerController->getRateAndPitch();
    rateDisplay->setText (rate.getRateText(), juce::dontSendNotification);
    pitchDisplay->setText (rate.getPitchText(), juce::dontSendNotification);
}

void MainComponent::showSongData (const SongRecord& song)
{
    const juce::String values[] { song.songId, song.songName, song.key, song.length, song.songArtist,
                                  song.album, song.songGenre, song.songDecade, song.dateAdded };
    for (size_t i = 0; i < songDataEditors.size(); ++i)
        songDataEditors[i]->setText (values[i], false);
}

void MainComponent::saveSongMix()
{
    songMixStore->save_songmix (libraryWiring->getCurrentSongId());
}

void MainComponent::switchSongList()
{
    const bool usingTestList = RemoteSongList::doSwitchSongList (DesktopPrompts::instance());
    for (auto* c : std::initializer_list<juce::Component*> { usingTestSongListLabel, uploadButton, publishButton,
                                                             resetAndQuitButton })
        c->setVisible (usingTestList);
    library->initSongLib();
}

void MainComponent::publishNewSongs()
{
    if (RemoteSongList::SyncSongLists (DesktopPrompts::instance(), {}))
        library->initSongLib();
}

SongDataFields MainComponent::songDataFields() const
{
    auto text = [this] (size_t i) { return songDataEditors[i]->getText(); };
    SongDataFields fields;
    fields.songId = text (0);
    fields.title = text (1);
    fields.key = text (2);
    fields.length = text (3);
    fields.artist = text (4);
    fields.album = text (5);
    fields.genre = text (6);
    fields.decade = text (7);
    fields.dateAdded = text (8);
    return fields;
}

//==============================================================================
void MainComponent::sliderValueChanged (juce::Slider* slider)
{
    if (slider == &timeBar)
        playerHost->timeBarMoved();
}

void MainComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (e.eventComponent == &timeBar)
        playerController->getTransport().timeBarDoubleClicked();
}

void MainComponent::textEditorTextChanged (juce::TextEditor& editor)
{
    auto& s = playerState();
    if (&editor == fromSectionField)
        s.gFromSection = editor.getText().getIntValue();
    else if (&editor == toSectionField)
        s.gToSection = editor.getText().getIntValue();
    else if (&editor == loopSectionField)
        s.gLoopSection = editor.getText().getIntValue();
}

void MainComponent::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    updateTimeCalculator (editor);
}

void MainComponent::textEditorFocusLost (juce::TextEditor& editor)
{
    updateTimeCalculator (editor);
}

void MainComponent::updateTimeCalculator (juce::TextEditor& changed)
{
    if (&changed == totalSecondsField)
    {
        const auto parts = TimeCalculator::fromTotal (totalSecondsField->getText());
        minutesField->setText (parts.minutes, false);
        secondsField->setText (parts.seconds, false);
    }
    else if (&changed == minutesField || &changed == secondsField)
    {
        totalSecondsField->setText (TimeCalculator::toTotal (minutesField->getText(), secondsField->getText()), false);
    }
}

//==============================================================================
void MainComponent::paintPanel (juce::Graphics& g, juce::Rectangle<int> design) const
{
    g.setColour (UiColours::panel);
    g.fillRoundedRectangle (DesignLayout::scaled (design, getWidth(), getHeight()).toFloat(), 8.0f);
}

void MainComponent::paintCaption (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> design,
                                  juce::Colour colour, float height) const
{
    g.setColour (colour);
    g.setFont (juce::Font (height * (float) getHeight() / DesignLayout::designHeight));
    g.drawText (text, DesignLayout::scaled (design, getWidth(), getHeight()), juce::Justification::centredLeft, true);
}

void MainComponent::paintCentredCaption (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> design) const
{
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (13.0f * (float) getHeight() / DesignLayout::designHeight));
    g.drawText (text, DesignLayout::scaled (design, getWidth(), getHeight()), juce::Justification::centred, true);
}

void MainComponent::paint (juce::Graphics& g)
{
    g.fillAll (UiColours::window);
    if (plainBackground)
        return;

    const int view = views.getViewMode();
    if (view == View::libraryView)
        return;

    paintPanel (g, Panels::menuColumn);
    paintPanel (g, Panels::topBar);

    switch (view)
    {
        case View::playerView:
            paintPanel (g, Panels::setList);
            paintPanel (g, Panels::stems);
            break;
        case View::bandView:
            paintPanel (g, Panels::stemsWide);
            break;
        case View::setListView:
            paintPanel (g, Panels::setListWide);
            break;
        case View::helpView:
            paintPanel (g, Panels::content);
            paintCaption (g, "Help", { 150, 190, 300, 40 }, UiColours::menuTextOn, 30.0f);
            break;
        case View::tunerView:
            paintPanel (g, Panels::content);
            paintCaption (g, "Tuner", { 150, 190, 300, 40 }, UiColours::menuTextOn, 30.0f);
            break;
        default:
            if (view == View::scoreView || (view >= View::customScoreView && view <= View::tutorialLinksView))
                paintPanel (g, Panels::content);
            break;
    }

    if (view == View::playerView || view == View::bandView)
    {
        paintCentredCaption (g, "Key", { 983, 104, 78, 24 });
        paintCentredCaption (g, "Tempo", { 1066, 104, 78, 24 });
        const int left = view == View::playerView ? Panels::stems.getX() : Panels::stemsWide.getX();
        paintCaption (g, "Mute", { left + 150, 186, 60, 18 }, captionGrey);
        paintCaption (g, "Solo", { left + 210, 186, 60, 18 }, captionGrey);
        paintCaption (g, "Balance", { left + 270, 186, 80, 18 }, captionGrey);
    }
    if (view == View::playerView || view == View::setListView)
    {
        paintCaption (g, "from", { 140, 640, 40, 24 }, captionGrey);
        paintCaption (g, "to", { 256, 640, 24, 24 }, captionGrey);
        paintCaption (g, "loop", { 344, 640, 36, 24 }, captionGrey);
    }
}

//==============================================================================
void MainComponent::showStartupNotice()
{
    startupNotice = std::make_unique<juce::AlertWindow> ("The Quorvane is starting up", "Please wait...",
                                                         juce::MessageBoxIconType::NoIcon);
    startupNotice->setColour (juce::AlertWindow::backgroundColourId, juce::Colour (0xff2a3742));
    startupNotice->setColour (juce::AlertWindow::textColourId, juce::Colour (0xffff8080));
    startupNotice->setColour (juce::AlertWindow::outlineColourId, juce::Colour (0xff000000));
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
    const int h = displayArea.getHeight() - 50;
    if (w >= 1160 && h >= 770)
        return { 1160, 770 };
    return { (int) (h * 1.5064935), h };
}

void MainComponent::chooseInitialSize()
{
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
    return keyboard->keyPressed (key);
}

bool MainComponent::isSectionGridVisible()
{
    return sectionGrid->isVisible();
}

void MainComponent::clickPlayButton()         { playButton->triggerClick(); }
void MainComponent::clickStopButton()         { stopButton->triggerClick(); }
void MainComponent::clickPreviousSongButton() { previousSongButton->triggerClick(); }
void MainComponent::clickNextSongButton()     { nextSongButton->triggerClick(); }
void MainComponent::clickMasterMuteButton()   { masterMix->masterMuteButton->triggerClick(); }

// The score view's scroll position comes with the score view; until then the key is only logged.
void MainComponent::copyScorePosition()
{
    plog ("copyScorePosition");
}

void MainComponent::showScoreMarkControls (bool shown)
{
    for (auto* name : { "Mark Score", "Edit Off", "Save to File", "Show Score", "Back To Normal", "score image chooser" })
        findControl (name)->setVisible (shown);
}

void MainComponent::showScorePositionControls()
{
    const bool shown = userState().gUserLevel > 2;
    for (auto* name : { "scroll position", "Get Scroll Pos", "Back To Normal" })
        findControl (name)->setVisible (shown);
}

bool MainComponent::arePlayerViewControlsShown()
{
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

void MainComponent::fillScoreImageChooser (const juce::Array<std::pair<juce::String, int>>& items, bool shown)
{
    auto* chooser = dynamic_cast<juce::ComboBox*> (findControl ("score image chooser"));
    chooser->clear (juce::dontSendNotification);
    for (const auto& [text, id] : items)
        chooser->addItem (text, id);
    chooser->setVisible (shown);
}

void MainComponent::runShowSet1()
{
    showTimeCalculator();
}

void MainComponent::setLoginCaption (const juce::String& caption)
{
    loginButton->setButtonText (caption);
}

void MainComponent::setLoginStatus (const juce::String& text)
{
    loginStatusLabel->setText (text, juce::dontSendNotification);
}

void MainComponent::setMenuBarForLevel (int level)
{
    if (auto* app = JUCEHelloWorldApplication::getApp())
        app->setMenuBarForLevel (level);
}

void MainComponent::showIdColumn()
{
    auto& header = library->getLibraryTable().getHeader();
    if (header.getIndexOfColumnId (10, false) < 0)
        header.addColumn ("ID", 10, 50);
}

void MainComponent::convertCorvelMusicFolderToSong()
{
    plog ("convertCorvelMusicFolderToSong");
}

void MainComponent::doUpdateSettings()
{
    plog ("doUpdateSettings 1 ");
}
