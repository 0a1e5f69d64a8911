/*
 * Drives the whole MainComponent under a fixture that resets the process-wide states, makes a
 * fresh TestHome and sizes the component to 1160 by 770. SetUp waits until the player button is
 * visible before any test runs. Controls are looked up by name, plus button text where two buttons
 * share a name, through findControl. Clicks are sent with triggerClick and their effects awaited
 * with pumpUntil, because they arrive as messages. The tests cover switching views from the menu,
 * administrator-only buttons, layout scaling and design rectangles, and then, with a sine-wave
 * demo song written into the songs folder, loading, mixing, saving mixes, playback, segues between
 * set-list songs and skin colours.
 */
#include <gtest/gtest.h>
#include "../online/OnlineTestState.h"
#include "base/AppShellState.h"
#include "base/PlayerLog.h"
#include "app/MainComponent.h"
#include "library/LibraryState.h"
#include "online/DownloadState.h"
#include "mixer/MixState.h"
#include "mixer/SongMixStore.h"
#include "online/UserState.h"
#include "player/MovieEngineState.h"
#include "song/SongListState.h"
#include "player/PlayerState.h"
#include "support/SineSongMovie.h"
#include "support/TestHome.h"
#include "ui/SkinColours.h"

namespace
{
    /** Runs the message loop until the condition holds (posted clicks arrive as messages). */
    bool pumpUntil (const std::function<bool()>& condition, int rounds = 300)
    {
        // The default of 300 rounds of 5 ms gives about 1.5 seconds; the segue fixture passes 2000
        // and the position wait 1000 for waits that follow the audio output's clock.
        for (int i = 0; i < rounds && ! condition(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        return condition();
    }

    struct MainWindow : ::testing::Test
    {
        TestHome home;
        std::unique_ptr<MainComponent> main;

        /** The process-wide states the main component reads and writes. */
        static void resetSharedState()
        {
            // These states are process-wide and outlive the component, so they are reset both
            // before and after each test to keep one test's values out of the next.
            OnlineTestState::resetAll();
            playerState().reset();
            movieEngine().reset();
            mixState().reset();
            SkinColours::reset();
        }

        void SetUp() override
        {
            resetSharedState();
            // The free song's start-up download needs the full catalogue; the service here has the lists only.
            downloadState().gNumFreeSongsToDownload = 0;
            main = std::make_unique<MainComponent>();
            main->hideStartupNotice();
            main->setSize (1160, 770);
            // The visible player button is taken as the sign that start-up has laid out the
            // window; an ASSERT failure here stops SetUp and skips the test body.
            ASSERT_TRUE (pumpUntil ([this] { return control ("player button").isVisible(); }));
        }

        void TearDown() override
        {
            // The component is destroyed first, so it can no longer change the shared states once
            // they are reset.
            main.reset();
            resetSharedState();
        }

        juce::Component& control (const juce::String& name, const juce::String& text = {})
        {
            // On a missing control this records a non-fatal failure and returns the main component
            // itself, so callers still get a valid reference and their later checks fail instead
            // of crashing.
            auto* c = main->findControl (name, text);
            EXPECT_NE (c, nullptr) << name;
            return c != nullptr ? *c : *main;
        }

        void click (const juce::String& name, const juce::String& text = {})
        {
            // A control that is not a button fails the test here; the click is not made then.
            auto* button = dynamic_cast<juce::Button*> (&control (name, text));
            ASSERT_NE (button, nullptr) << name;
            button->triggerClick();
        }

        // Returns whether the view mode reached the expected value within the default pump limit.
        bool clickAndWaitForView (const juce::String& name, int view, const juce::String& text = {})
        {
            click (name, text);
            return pumpUntil ([view] { return appShell().gViewMode == view; });
        }
    };
}

TEST_F (MainWindow, StartsInThePlayerViewWithItsControls)
{
    // The window is expected to start in view 1, the player view, with the library inactive.
    EXPECT_EQ (appShell().gViewMode, 1);
    EXPECT_FALSE (appShell().gLibraryActive);
    for (auto* name : { "playButton", "stopButton", "previoussongbutton", "nextsongbutton", "repeatButton",
                        "testPitchButton", "testRateButton", "masterMuteButton", "volumeSlider", "timebar",
                        "band button", "setlist button", "sectionExpandLeftButton", "sectionExpandRightButton",
                        "set list table", "stemViewPort", "resetsongbutton", "savesongbutton", "addSongsButton",
                        "clearPlaylistButton", "login status label", "poweredby label" })
        EXPECT_TRUE (control (name).isVisible()) << name;
    for (auto* name : { "tuner display", "songSearchField", "library table", "video button", "countin offset" })
        EXPECT_FALSE (control (name).isVisible()) << name;
}

TEST_F (MainWindow, MenuButtonsCarryTheirNamesAndTexts)
{
    // The two "score button" entries differ only by their text, which is why the lookup takes a
    // text as well.
    const std::pair<const char*, const char*> buttons[] {
        { "player button", "Player" }, { "library button", "Library" }, { "score button", "Score/Tab" },
        { "score button", "Tutorials" }, { "tuner button", "Tuner" }, { "help button", "Help" },
        { "convert button", "Wav" }, { "settings button", "Login" }, { "feedback button", "Feedback" },
        { "switch songlist button", "Switch Song List" }, { "upload button", "Upload to S3" },
        { "publish song list button", "Publish New Songs" }, { "reset and quit button", "Reset" },
        { "video button", "Video" }, { "btn2", "switch view" }, { "btn3", "fixed window" },
        { "btn4", "floating window" }, { "btn6", "hide video" }, { "btn7", "show video" },
        { "band button", "Band" }, { "setlist button", "Set List" } };
    for (auto [name, text] : buttons)
        EXPECT_NE (main->findControl (name, text), nullptr) << name << " " << text;
}

TEST_F (MainWindow, EveryMenuButtonLeadsToItsView)
{
    struct Case { const char* name; const char* text; int view; };
    // The cases run one after another on the same component, each starting from the view the
    // previous one left; the list ends by returning to the player view.
    const Case cases[] { { "library button", "", 2 }, { "score button", "Score/Tab", 3 }, { "tuner button", "", 4 },
                         { "help button", "", 5 }, { "player button", "", 1 }, { "band button", "", 7 },
                         { "setlist button", "", 8 }, { "score button", "Tutorials", 13 }, { "player button", "", 1 } };
    for (const auto& c : cases)
        EXPECT_TRUE (clickAndWaitForView (c.name, c.view, c.text)) << c.name << " " << c.text;
}

TEST_F (MainWindow, AdministratorButtonsShowInEveryViewOnlyForTheAdministrator)
{
    struct Level { int level; bool testList; bool switchShown; bool uploadsShown; };
    struct Case { const char* name; const char* text; int view; };
    const Case cases[] { { "library button", "", 2 }, { "tuner button", "", 4 }, { "band button", "", 7 },
                         { "score button", "Tutorials", 13 }, { "player button", "", 1 } };
    // Three rounds: level 4 with the test list, level 99 without it, and level 99 with it. The
    // switch button is expected only at 99, the test-list label whenever its flag is set, and the
    // three upload buttons only at 99 with the test list.
    for (auto l : { Level { 4, true, false, false }, Level { 99, false, true, false }, Level { 99, true, true, true } })
    {
        // The level and flag are set directly, without a click; each case's view change is what is
        // expected to show them.
        userState().gUserLevel = l.level;
        songListState().gUsingTestSongList = l.testList;
        for (const auto& c : cases)
        {
            ASSERT_TRUE (clickAndWaitForView (c.name, c.view, c.text)) << c.name;
            EXPECT_EQ (control ("switch songlist button").isVisible(), l.switchShown) << l.level << " after " << c.name;
            EXPECT_EQ (control ("Using Test Song List").isVisible(), l.testList) << l.level << " after " << c.name;
            for (auto* upload : { "upload button", "publish song list button", "reset and quit button" })
                EXPECT_EQ (control (upload).isVisible(), l.uploadsShown) << upload << " " << l.level << " " << l.testList
                                                                         << " after " << c.name;
        }
    }
}

TEST_F (MainWindow, AViewButtonActsOnceAndNotAgainWhenAnotherIsClicked)
{
    // Clicking a button of the column switches the lit one off, with a click notification of its own.
    const auto logFolder = home.path().getChildFile ("view-button-logs");
    // Starts a log in the test's own folder; clicksLogged counts its lines beginning with
    // "buttonClicked".
    PlayerLog::create (logFolder, juce::Time::getCurrentTime());
    auto clicksLogged = [&logFolder]
    {
        // Reads the first file of the folder; with no file, the juce::Array index yields an empty
        // File, the text is empty and the count is 0.
        const auto lines = juce::StringArray::fromLines (logFolder.findChildFiles (juce::File::findFiles, false)[0]
                                                             .loadFileAsString());
        return (int) std::count_if (lines.begin(), lines.end(),
                                    [] (const juce::String& line) { return line.startsWith ("buttonClicked"); });
    };

    struct Button { const char* name; const char* text; int view; };
    const Button column[] { { "player button", "", 1 }, { "library button", "", 2 }, { "score button", "Score/Tab", 3 },
                            { "score button", "Tutorials", 13 }, { "tuner button", "", 4 } };
    // Lets pending start-up messages arrive before the baseline count is taken.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    int clicks = clicksLogged();   // the start-up's own click on "Player" may come in after the log begins
    // Every ordered pair of the five buttons, a button with itself included, is clicked in turn:
    // 25 pairs and 50 clicks, each of which must add exactly one logged click.
    for (const auto& first : column)
        for (const auto& second : column)
            for (const auto& b : { first, second })
            {
                click (b.name, b.text);
                ++clicks;
                // Waits for both the view change and at least the expected count of logged clicks.
                ASSERT_TRUE (pumpUntil ([&] { return appShell().gViewMode == b.view && clicksLogged() >= clicks; }))
                    << b.name << " " << b.text;
                // Runs 20 ms more, so that an extra notification, such as one from the previously
                // lit button, would show as a count above clicks.
                juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
                EXPECT_EQ (clicksLogged(), clicks) << b.name << " " << b.text << " after " << first.name << " " << first.text;
                // The clicked button must stay lit, also when it is clicked twice in a row.
                EXPECT_TRUE (dynamic_cast<juce::Button&> (control (b.name, b.text)).getToggleState());
            }
    PlayerLog::shutdown();
}

TEST_F (MainWindow, BandThenTheRightArrowReturnsToThePlayerView)
{
    // The band view hides the set-list table and the left arrow; its right arrow is expected to
    // lead back to view 1.
    ASSERT_TRUE (clickAndWaitForView ("band button", 7));
    EXPECT_FALSE (control ("set list table").isVisible());
    EXPECT_FALSE (control ("sectionExpandLeftButton").isVisible());
    ASSERT_TRUE (clickAndWaitForView ("sectionExpandRightButton", 1));
    EXPECT_TRUE (control ("set list table").isVisible());
}

TEST_F (MainWindow, ArrowsOfThePlayerViewLeadToBandAndSetList)
{
    // From the player view the left arrow leads to view 7 (band) and the right arrow to view 8
    // (set list); from view 8 the left arrow returns to view 1.
    ASSERT_TRUE (clickAndWaitForView ("sectionExpandLeftButton", 7));
    ASSERT_TRUE (clickAndWaitForView ("player button", 1));
    ASSERT_TRUE (clickAndWaitForView ("sectionExpandRightButton", 8));
    EXPECT_FALSE (control ("stemViewPort").isVisible());
    ASSERT_TRUE (clickAndWaitForView ("sectionExpandLeftButton", 1));
}

TEST_F (MainWindow, TheTwoScoreButtonsLeadToDifferentViews)
{
    // The same control name with the texts Tutorials and Score/Tab leads to views 13 and 3.
    ASSERT_TRUE (clickAndWaitForView ("score button", 13, "Tutorials"));
    EXPECT_TRUE (control ("custom tutorial").isVisible());
    ASSERT_TRUE (clickAndWaitForView ("score button", 3, "Score/Tab"));
    EXPECT_FALSE (control ("custom tutorial").isVisible());
    EXPECT_TRUE (control ("score view").isVisible());   // its auto-scroll button shows once a song has a score
}

TEST_F (MainWindow, TheSetListViewShowsTheSongFileField)
{
    ASSERT_TRUE (clickAndWaitForView ("setlist button", 8));
    EXPECT_TRUE (control ("movie window").isVisible());
    ASSERT_TRUE (clickAndWaitForView ("player button", 1));
    EXPECT_FALSE (control ("movie window").isVisible());
}

TEST_F (MainWindow, LibraryMarksTheLibraryActiveAndPlayerClearsIt)
{
    // The add-songs button is a second way into view 2, and it marks the library active just as
    // the library button would.
    ASSERT_TRUE (clickAndWaitForView ("addSongsButton", 2));
    EXPECT_TRUE (appShell().gLibraryActive);
    EXPECT_TRUE (control ("songSearchField").isVisible());
    ASSERT_TRUE (clickAndWaitForView ("player button", 1));
    EXPECT_FALSE (appShell().gLibraryActive);
}

TEST_F (MainWindow, HalfSizeWindowIsTheSameLayoutAtHalfScale)
{
    // The full size is set again here so that the recorded bounds are the full-size layout.
    main->setSize (1160, 770);
    std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> full;
    for (auto* child : main->getChildren())
        full.emplace_back (child, child->getBounds());

    // Exactly half of 1160 by 770 in both directions.
    main->setSize (580, 385);
    int scaled = 0;
    for (auto& [child, bounds] : full)
    {
        // Fixed children must keep their bounds. Others with a non-empty design rectangle must
        // have had exactly that rectangle at full size and half of it now, by integer division;
        // {5, 100, 110, 40} becomes {2, 50, 55, 20}. Children with an empty design rectangle are
        // skipped.
        if (main->getLayout().isFixed (*child))
        {
            EXPECT_EQ (child->getBounds(), bounds) << child->getName();
            continue;
        }
        if (main->getLayout().designRectangleOf (*child).isEmpty())
            continue;
        EXPECT_EQ (bounds, main->getLayout().designRectangleOf (*child)) << child->getName();
        EXPECT_EQ (child->getBounds(), juce::Rectangle<int> (bounds.getX() / 2, bounds.getY() / 2,
                                                             bounds.getWidth() / 2, bounds.getHeight() / 2))
            << child->getName();
        ++scaled;
    }
    // Requiring more than 50 scaled children keeps the test from passing when few children were
    // actually checked.
    EXPECT_GT (scaled, 50);
}

TEST_F (MainWindow, ListedDesignRectangles)
{
    struct Case { const char* name; const char* text; juce::Rectangle<int> design; };
    // These rectangles are the bounds expected at the full 1160 by 770 size.
    const Case cases[] {
        { "player button", "", { 5, 100, 110, 40 } },     { "library button", "", { 5, 150, 110, 40 } },
        { "score button", "Score/Tab", { 5, 200, 110, 40 } }, { "score button", "Tutorials", { 5, 250, 110, 40 } },
        { "tuner button", "", { 5, 300, 110, 40 } },      { "feedback button", "", { 5, 500, 110, 40 } },
        { "reset and quit button", "", { 5, 650, 110, 24 } }, { "video button", "", { 21, 600, 90, 20 } },
        { "btn7", "", { 11, 740, 90, 20 } },              { "playButton", "", { 810, 23, 78, 78 } },
        { "nextsongbutton", "", { 896, 23, 78, 78 } },    { "testRateButton", "", { 1066, 23, 78, 78 } },
        { "masterMuteButton", "", { 392, 50, 44, 44 } },  { "volumeSlider", "", { 445, 50, 180, 40 } },
        { "login status label", "", { 392, 0, 500, 26 } }, { "poweredby label", "", { 32, 63, 80, 16 } },
        { "repeatButton", "", { 8, 718, 42, 42 } },       { "countin offset (secs)", "", { 144, 584, 200, 40 } },
        { "countin offset", "", { 144, 624, 60, 20 } } };
    // At full size each control's bounds must equal its design rectangle.
    main->setSize (1160, 770);
    for (const auto& c : cases)
        EXPECT_EQ (control (c.name, c.text).getBounds(), c.design) << c.name << " " << c.text;
}

TEST_F (MainWindow, NothingIsDrawnOverTheCountInOfAnOperator)
{
    main->setSize (1160, 770);
    // The level is set without a click; the tuner view change makes it take effect, and the
    // count-in controls are then expected to be visible in views 1 and 8.
    userState().gUserLevel = 3;
    ASSERT_TRUE (clickAndWaitForView ("tuner button", 4));   // the level shows at the next view change
    for (auto [button, view] : { std::pair { "player button", 1 }, std::pair { "setlist button", 8 } })
    {
        ASSERT_TRUE (clickAndWaitForView (button, view));
        for (auto* name : { "countin offset (secs)", "countin offset" })
        {
            auto& countIn = control (name);
            ASSERT_TRUE (countIn.isVisible()) << name;
            // No other visible child of the main component may overlap either count-in control.
            for (auto* child : main->getChildren())
            {
                if (child != &countIn && child->isVisible())
                {
                    EXPECT_FALSE (child->getBounds().intersects (countIn.getBounds()))
                        << child->getName() << " over " << name << " in view " << view;
                }
            }
        }
    }
}

TEST_F (MainWindow, TimeCalculatorFieldsConvertWhenTheyLoseFocus)
{
    // These reference casts throw std::bad_cast if a control is missing, because control then
    // returns the main component itself.
    auto& total = dynamic_cast<juce::TextEditor&> (control ("total seconds"));
    auto& minutes = dynamic_cast<juce::TextEditor&> (control ("minutes"));
    auto& seconds = dynamic_cast<juce::TextEditor&> (control ("seconds"));

    // The editors tell their listeners through posted messages.
    total.setText ("125.5");
    // 125.5 seconds is 2 minutes and 5.5 seconds; the minutes field is expected to show a whole
    // number and the seconds field three decimals.
    total.focusLost (juce::Component::focusChangedDirectly);
    pumpUntil ([&minutes] { return minutes.getText() == "2"; });
    EXPECT_EQ (minutes.getText(), "2");
    EXPECT_EQ (seconds.getText(), "5.500");

    // 3 minutes and 7.25 seconds make 187.25 seconds; Return in the seconds field is expected to
    // start the conversion, as losing focus did above.
    minutes.setText ("3");
    seconds.setText ("7.25");
    seconds.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // The wait's result is not asserted; the EXPECT_EQ after it reports a missing conversion.
    pumpUntil ([&total] { return total.getText() == "187.250"; });
    EXPECT_EQ (total.getText(), "187.250");
}

TEST_F (MainWindow, WithoutASongRateAndPitchButtonsChangeNothing)
{
    click ("testRateButtonRight");
    click ("testPitchButtonLeft");
    // The condition is never true, so this runs all 300 rounds, about 1.5 seconds, which gives any
    // posted change time to arrive.
    pumpUntil ([] { return false; });
    // With no song loaded, rate and pitch must keep their values after the reset, 20 and 0.
    EXPECT_EQ (playerState().gRateValue, 20);
    EXPECT_EQ (playerState().gPitchValue, 0);
    EXPECT_EQ (dynamic_cast<juce::Label&> (control ("pitch display")).getText(), "0");
}

//==============================================================================
namespace
{
    /** A 12-second song of two PCM stems with three sections, in the test's songs folder. */
    juce::File writeDemoSong (const juce::File& songs)
    {
        // The script below declares a length of 12 matching the movie, the sections Intro, Verse
        // and Outro starting at 0, 4 and 8 seconds, two stems and the song id demo_0401.
        EXPECT_TRUE (writeSineSongMovie (songs, "demo_0401.qzm", 12).existsAsFile());

        const auto songFile = songs.getChildFile ("song_demo_0401.js");
        songFile.replaceWithText ("songlib.mixes.push({\n'mix': 'Demo',\n'url':\"songs/demo_0401.qzm\",\n'len': 12,\n"
                                  "'chapName':' Intro,Verse,Outro',\n'chapTime':' 0,4,8',\n\n'numStems': '2',\n"
                                  "'t1': ['stem 1,m0,s0,q0,l50,r50'],\n't2': ['stem 2,m0,s0,q0,l50,r50'],\n"
                                  "'ix': 0,\n'songId': 'demo_0401',\n'dlen': '00:00'\n\n});\n\n");
        return songFile;
    }
}

TEST_F (MainWindow, LoadingASongHandsItsSectionsToTheTimeBarStoppedAtTheStart)
{
    main->loadSong (writeDemoSong (home.songsFolder()));
    EXPECT_TRUE (playerState().gSongLoaded);
    EXPECT_EQ (main->getSectionGrid().getModel().getNumSections(), 3);
    // The time bar's range is expected to follow the song's 12-second length.
    EXPECT_NEAR (main->getTimeBar().getMaximum(), 12.0, 0.01);
    EXPECT_EQ (main->getTimeBar().getValue(), 0.0);
}

TEST_F (MainWindow, WithASongRateAndPitchButtonsStepTheirDisplays)
{
    main->loadSong (writeDemoSong (home.songsFolder()));
    ASSERT_TRUE (playerState().gSongLoaded);
    click ("testRateButtonRight");
    click ("testPitchButtonLeft");
    // One step right on rate takes 20 to 21 and one step left on pitch takes 0 to -1; the rate
    // display is then expected to read 105.
    ASSERT_TRUE (pumpUntil ([] { return playerState().gRateValue == 21 && playerState().gPitchValue == -1; }));
    EXPECT_EQ (dynamic_cast<juce::Label&> (control ("pitch display")).getText(), "-1");
    EXPECT_EQ (dynamic_cast<juce::Label&> (control ("rate display")).getText(), "105");
}

TEST_F (MainWindow, ClickingTheTimeBarCuesTheSectionUnderTheMouse)
{
    main->loadSong (writeDemoSong (home.songsFolder()));
    pumpUntil ([] { return false; });   // the reset's own move of the bar to 0 arrives first
    auto& bar = main->getTimeBar();
    // 9 seconds lies in the third section, which starts at 8, so gToSection becomes 2 when
    // sections are counted from 0.
    bar.setValue (9.0, juce::sendNotificationSync);
    EXPECT_EQ (playerState().gToSection, 2);
}

TEST_F (MainWindow, TheLibraryListsTheSongServiceCatalogue)
{
    auto& library = main->getLibrary().getLibraryModel();
    juce::StringArray titles;
    for (int row = 0; row < library.getNumRows(); ++row)
        titles.add (library.getRow (row).songName);
    // The title is expected from the test song service's lists; the joined titles are printed if
    // it is missing.
    EXPECT_TRUE (titles.contains ("Free Demo Song")) << titles.joinIntoString (", ");
}

TEST_F (MainWindow, SelectingASetListRowLoadsItsSongWithItsSavedMix)
{
    const auto songFile = writeDemoSong (home.songsFolder());
    // The mute is stored under index 1 and strip 2 is expected muted, so the stored index is one
    // below the strip number.
    main->getProps()->setValue (SongMixStore::key ("muteVals_%s[%d]", "demo_0401", 1), 1);
    auto& setList = main->getLibrary().getSetList();
    ASSERT_TRUE (setList.addSong (songFile.getFullPathName()));
    // The checks follow without pumping, so selecting a row is expected to load the song at once.
    setList.selectRow (0);

    EXPECT_TRUE (playerState().gSongLoaded);
    EXPECT_EQ (dynamic_cast<juce::Label&> (control ("song title label")).getText(), "Demo");
    EXPECT_EQ (main->getStemMixer().getStrip (2).state, StemMixer::muted);
    EXPECT_EQ (main->getStemMixer().getStrip (1).state, StemMixer::normal);
    EXPECT_EQ (main->getStemMixer().getStrip (1).name, "stem 1");
}

TEST_F (MainWindow, TheSaveMixButtonKeepsTheSelectedSongsMixUnderItsId)
{
    auto& setList = main->getLibrary().getSetList();
    ASSERT_TRUE (setList.addSong (writeDemoSong (home.songsFolder()).getFullPathName()));
    setList.selectRow (0);
    // muteClicked (1) is expected to be stored under index 0, again one below the strip number,
    // while index 1 stays 0.
    main->getStemMixer().muteClicked (1);
    click ("savesongbutton");

    auto* props = main->getProps();
    // The song volume key appearing marks the save as done, since the save is expected to write it
    // together with the mute values.
    ASSERT_TRUE (pumpUntil ([props] { return props->containsKey (SongMixStore::key ("songVol_%s", "demo_0401")); }));
    EXPECT_EQ (props->getIntValue (SongMixStore::key ("muteVals_%s[%d]", "demo_0401", 0)), 1);
    EXPECT_EQ (props->getIntValue (SongMixStore::key ("muteVals_%s[%d]", "demo_0401", 1)), 0);
}

TEST_F (MainWindow, SpaceFromTheKeyboardPlaysTheSelectedSong)
{
    userState().gUserLevel = 1;   // the demo song is not free
    auto& setList = main->getLibrary().getSetList();
    ASSERT_TRUE (setList.addSong (writeDemoSong (home.songsFolder()).getFullPathName()));
    setList.selectRow (0);
    // keyPressed returns whether the component took the key; playback then starts through the
    // message loop.
    ASSERT_TRUE (main->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey), main.get()));
    auto& player = main->getMovieComponent();
    EXPECT_TRUE (pumpUntil ([&player] { return player.isPlaying(); }));
}

TEST_F (MainWindow, NextSongSelectsTheFollowingSetListRow)
{
    auto& setList = main->getLibrary().getSetList();
    // The same song added twice gives two rows.
    const auto path = writeDemoSong (home.songsFolder()).getFullPathName();
    ASSERT_TRUE (setList.addSong (path));
    ASSERT_TRUE (setList.addSong (path));
    setList.selectRow (0);
    click ("nextsongbutton");
    EXPECT_TRUE (pumpUntil ([&setList] { return setList.getSelectedRow() == 1; }));
    // From the last row the next-song button is expected to wrap to the first.
    click ("nextsongbutton");
    EXPECT_TRUE (pumpUntil ([&setList] { return setList.getSelectedRow() == 0; }));
}

namespace
{
    /** A set list of a one-second song marked to run into the demo song. */
    struct SegueIntoDemo : MainWindow
    {
        SetList* setList = nullptr;

        void SetUp() override
        {
            MainWindow::SetUp();
            const auto songs = home.songsFolder();
            const auto second = writeDemoSong (songs);
            // A first song of one second and one section, so that it ends soon on the output's clock
            // (built in a folder of its own: the stems' WAV files have the same names).
            const auto shortMovie = songs.getChildFile ("short_0401.qzm");
            // The movie is written into the subfolder "short" and then moved beside the demo movie
            // under its own name.
            ASSERT_TRUE (writeSineSongMovie (songs.getChildFile ("short"), shortMovie.getFileName(), 1).moveFileTo (shortMovie));
            const auto first = songs.getChildFile ("song_short_0401.js");
            first.replaceWithText ("songlib.mixes.push({\n'mix': 'Short',\n'url':\"songs/short_0401.qzm\",\n'len': 1,\n"
                                   "'chapName':' Whole',\n'chapTime':' 0',\n\n'numStems': '2',\n"
                                   "'t1': ['stem 1,m0,s0,q0,l50,r50'],\n't2': ['stem 2,m0,s0,q0,l50,r50'],\n"
                                   "'ix': 0,\n'songId': 'short_0401',\n'dlen': '00:00'\n\n});\n\n");
            // The demo song's stored mute on index 1 lets the segue test tell that the second
            // song's own mix was loaded.
            main->getProps()->setValue (SongMixStore::key ("muteVals_%s[%d]", "demo_0401", 1), 1);

            setList = &main->getLibrary().getSetList();
            ASSERT_TRUE (setList->addSong (first.getFullPathName()));
            ASSERT_TRUE (setList->addSong (second.getFullPathName()));
            // Marks row 0 to run into the row after it.
            setList->toggleSegue (0);
        }

        /** Selects the first row, presses Space once and waits for the demo song to take over. */
        ::testing::AssertionResult playIntoTheDemoSong()
        {
            setList->selectRow (0);
            if (! main->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey), main.get()))
                return ::testing::AssertionFailure() << "Space was not taken";
            auto& player = main->getMovieComponent();
            // Waits up to 2000 rounds, about 10 seconds, for the player's loaded file to become
            // the demo movie.
            if (! pumpUntil ([&player] { return player.getLoadedFile().getFileName() == "demo_0401.qzm"; }, 2000))
                return ::testing::AssertionFailure() << "the first song never ran into the second";
            return ::testing::AssertionSuccess();
        }
    };
}

TEST_F (SegueIntoDemo, AMarkedRowPlaysIntoTheNextSongWhichTheWindowThenShows)
{
    userState().gUserLevel = 1;   // the songs are not free
    ASSERT_TRUE (playIntoTheDemoSong());

    auto& player = main->getMovieComponent();
    EXPECT_FALSE (main->getSegues().isPreloading());
    EXPECT_EQ (setList->getSelectedRow(), 1);
    EXPECT_EQ (dynamic_cast<juce::Label&> (control ("song title label")).getText(), "Demo");
    EXPECT_EQ (main->getSectionGrid().getModel().getNumSections(), 3);
    EXPECT_NEAR (main->getTimeBar().getMaximum(), 12.0, 0.01);
    EXPECT_EQ (main->getStemMixer().getStrip (2).state, StemMixer::muted) << "the second song's own mix";

    // It plays on from its start, not stopped and not started again.
    EXPECT_TRUE (player.isPlaying());
    // Waits up to about five seconds for the position to pass 0.3, then expects it still playing
    // and below 4.0, before the Verse starts, so it played on from the start instead of restarting
    // or stopping.
    ASSERT_TRUE (pumpUntil ([&player] { return player.getPosition (2) > 0.3; }, 1000));
    EXPECT_TRUE (player.isPlaying());
    EXPECT_LT (player.getPosition (2), 4.0);
    EXPECT_EQ (playerState().gInsertIndex, 1) << "the second song's next section comes next";
}

// A segue is the musician's own mark: it runs at every level, and the song it runs into is the
// current one from then on, for the save button, the score and the tempo and key displays.
TEST_F (SegueIntoDemo, TheSongASegueRunsIntoIsCurrentAtEveryLevel)
{
    // All three levels run on the same component; each round seeds the stored values again because
    // the previous round's save changed them.
    for (const int level : { 1, 3, 99 })
    {
        SCOPED_TRACE ("level " + std::to_string (level));
        userState().gUserLevel = level;
        auto* props = main->getProps();
        // The first song plays at its own tempo; the second one's stored mix has none.
        props->setValue (SongMixStore::key ("songRate_%s", "short_0401"), 1.25);
        props->setValue (SongMixStore::key ("muteVals_%s[%d]", "short_0401", 0), 1);
        props->removeValue (SongMixStore::key ("songVol_%s", "demo_0401"));
        // Index 0 starts at 0 so that the 1 expected after the save can only come from the click
        // below.
        props->setValue (SongMixStore::key ("muteVals_%s[%d]", "demo_0401", 0), 0);
        ASSERT_TRUE (playIntoTheDemoSong());

        EXPECT_EQ (main->getScoreControls().getScoreSongId(), "demo_0401");
        EXPECT_EQ (dynamic_cast<juce::Label&> (control ("rate display")).getText(), "0")
            << "as a selection of the demo song shows its tempo";

        main->getStemMixer().muteClicked (1);
        click ("savesongbutton");
        ASSERT_TRUE (pumpUntil ([props] { return props->containsKey (SongMixStore::key ("songVol_%s", "demo_0401")); }));
        EXPECT_EQ (props->getIntValue (SongMixStore::key ("muteVals_%s[%d]", "demo_0401", 0)), 1);
        // Index 1 keeps the fixture's stored mute, while index 0 comes from muteClicked (1).
        EXPECT_EQ (props->getIntValue (SongMixStore::key ("muteVals_%s[%d]", "demo_0401", 1)), 1);
        // The save must write under the demo song's id only, leaving every value stored for the
        // short song as seeded.
        EXPECT_EQ (props->getDoubleValue (SongMixStore::key ("songRate_%s", "short_0401")), 1.25)
            << "the first song's stored mix is untouched";
        EXPECT_EQ (props->getIntValue (SongMixStore::key ("muteVals_%s[%d]", "short_0401", 1)), 0);
        EXPECT_EQ (props->getIntValue (SongMixStore::key ("muteVals_%s[%d]", "short_0401", 0)), 1);

        // Playback is stopped so that the next round starts from a stopped player.
        main->getMovieComponent().stop();
    }
}

//==============================================================================
TEST_F (MainWindow, ThePlayButtonShowsPauseWhilePlayingAndPlayOtherwise)
{
    userState().gUserLevel = 1;   // the demo song is not free
    auto& setList = main->getLibrary().getSetList();
    ASSERT_TRUE (setList.addSong (writeDemoSong (home.songsFolder()).getFullPathName()));
    setList.selectRow (0);
    auto& play = dynamic_cast<juce::Button&> (control ("playButton"));
    auto& player = main->getMovieComponent();

    // Each click of the play button toggles playback, and the button's toggle state must follow
    // the player.
    click ("playButton");
    ASSERT_TRUE (pumpUntil ([&player] { return player.isPlaying(); }));
    EXPECT_TRUE (play.getToggleState());
    click ("playButton");
    ASSERT_TRUE (pumpUntil ([&player] { return ! player.isPlaying(); }));
    EXPECT_FALSE (play.getToggleState());
    click ("playButton");
    ASSERT_TRUE (pumpUntil ([&player] { return player.isPlaying(); }));
    EXPECT_TRUE (play.getToggleState());
    // The stop button must also clear the play button's toggle.
    click ("stopButton");
    ASSERT_TRUE (pumpUntil ([&player] { return ! player.isPlaying(); }));
    EXPECT_FALSE (play.getToggleState());
}

TEST_F (MainWindow, TheRepeatButtonAlwaysShowsLoopMode)
{
    auto& setList = main->getLibrary().getSetList();
    const auto path = writeDemoSong (home.songsFolder()).getFullPathName();
    ASSERT_TRUE (setList.addSong (path));
    ASSERT_TRUE (setList.addSong (path));
    setList.selectRow (0);
    auto& repeat = dynamic_cast<juce::Button&> (control ("repeatButton"));

    click ("repeatButton");
    ASSERT_TRUE (pumpUntil ([] { return playerState().gLoopMode; }));
    EXPECT_TRUE (repeat.getToggleState());

    click ("nextsongbutton");   // a song change ends loop mode
    ASSERT_TRUE (pumpUntil ([&setList] { return setList.getSelectedRow() == 1; }));
    EXPECT_FALSE (playerState().gLoopMode);
    EXPECT_FALSE (repeat.getToggleState());

    // The 'l' key changes loop mode without a click on the button, and the button must still
    // follow it.
    main->keyPressed (juce::KeyPress ('l', {}, 'l'), main.get());
    EXPECT_EQ (repeat.getToggleState(), playerState().gLoopMode);
    EXPECT_TRUE (repeat.getToggleState());
    click ("repeatButton");
    ASSERT_TRUE (pumpUntil ([] { return ! playerState().gLoopMode; }));
    EXPECT_FALSE (repeat.getToggleState());
}

TEST_F (MainWindow, TheSettingsButtonIsTheOneLoginButton)
{
    // There must be no separate login button; the settings button carries the Login text.
    EXPECT_EQ (main->findControl ("login button"), nullptr);
    auto& settings = dynamic_cast<juce::Button&> (control ("settings button"));
    // Offline here: the level is known (not logged in) once the window is up.
    EXPECT_EQ (settings.getButtonText(), "Login");
    // Not one of the views' radio buttons: a click on it leaves the current view's highlight alone.
    EXPECT_FALSE (settings.getClickingTogglesState());
    EXPECT_EQ (settings.getRadioGroupId(), 0);
}

TEST_F (MainWindow, TheLetterIndexPicksTheFirstTitleWithItsLetter)
{
    ASSERT_TRUE (clickAndWaitForView ("library button", 2));
    auto& letters = dynamic_cast<AlphabetList&> (control ("alphabet list"));
    EXPECT_TRUE (letters.isVisible());
    EXPECT_FALSE (letters.getBounds().intersects (control ("library table").getBounds()));

    auto& model = main->getLibrary().getLibraryModel();
    ASSERT_GT (model.getNumRows(), 0);
    const auto letter = model.getRow (0).songName.substring (0, 1);
    // Maps the letter to its row in the index, so 'A' is row 0; the demo title "Free Demo Song"
    // would select row 5. It relies on the first title starting with an uppercase letter.
    letters.getListBox().selectRow (letter[0] - 'A');
    // The library table's selection must match the model's first title starting with that letter.
    EXPECT_EQ (main->getLibrary().getLibraryTable().getSelectedRow(), model.findTitleStartingWith (letter));

    ASSERT_TRUE (clickAndWaitForView ("player button", 1));
    EXPECT_FALSE (letters.isVisible());
}

TEST_F (MainWindow, SkinColoursReachTheTimeLabelsAndTheTitleAtStartAndOnReload)
{
    // The skin file in the songs folder sets four colours, and Ctrl+A is expected to reload it.
    home.songsFolder().getChildFile ("xyz.ggg").replaceWithText ("gCol52=ff112233;gCol53=ff445566;gCol54=ff778899;gCol55=ffaabbcc;");
    ASSERT_TRUE (main->keyPressed (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 0), main.get()));
    auto colour = [this] (const char* name, int id) { return dynamic_cast<juce::Label&> (control (name)).findColour (id); };
    // The four colours are expected, in order, on the remaining label's text, the position label's
    // text, and the title label's text and outline.
    EXPECT_EQ (colour ("remaining label", juce::Label::textColourId), juce::Colour (0xff112233));
    EXPECT_EQ (colour ("position label", juce::Label::textColourId), juce::Colour (0xff445566));
    EXPECT_EQ (colour ("song title label", juce::Label::textColourId), juce::Colour (0xff778899));
    EXPECT_EQ (colour ("song title label", juce::Label::outlineColourId), juce::Colour (0xffaabbcc));
}

TEST_F (MainWindow, TypedSectionFieldsSetTheirNumbers)
{
    struct Case { const char* name; const char* text; std::function<double()> stored; double expected; };
    // The section numbers are integers, cast to double so that one comparison serves all four
    // fields along with the transition time.
    const Case cases[] { { "from section", "2", [] { return (double) playerState().gFromSection; }, 2 },
                         { "to section", "1", [] { return (double) playerState().gToSection; }, 1 },
                         { "loop section", "3", [] { return (double) playerState().gLoopSection; }, 3 },
                         { "transition time", "1.5", [] { return playerState().gTransitionTime; }, 1.5 } };
    for (const auto& c : cases)
    {
        auto& field = dynamic_cast<juce::TextEditor&> (control (c.name));
        EXPECT_TRUE (field.isVisible()) << c.name;
        // Passing true sends the change notification; the stored value follows through posted
        // messages, which pumpUntil waits for.
        field.setText (c.text, true);
        pumpUntil ([&c] { return c.stored() == c.expected; });
        EXPECT_EQ (c.stored(), c.expected) << c.name;
    }
}
