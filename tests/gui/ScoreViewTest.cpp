/*
 * Tests for the score view and its helpers: part buttons by user level, downloading and stacking
 * page images, auto-scroll following playback, tutorial and user web pages, the score marking
 * panel and the help window. One ScoreView and one host are made once and shared by all
 * ScoreViewTest cases, so SetUp resets the global score and player state, restores the host's song
 * and ids, reopens settings, deletes downloaded score files and announces the song again. The
 * callbacks it hooks are removed in TearDown. Most tests log in and fetch the song list first,
 * because part buttons, pages and tutorial links depend on the user's level and that list.
 * Background work such as page downloads and browser loads is awaited with waitFor, which pumps
 * the message loop.
 */
#include <gtest/gtest.h>
#include "score/HelpDocument.h"
#include "score/HelpWindow.h"
#include "score/ScoreFileNames.h"
#include "score/ScoreMarkingPanel.h"
#include "score/ScoreState.h"
#include "score/ScoreView.h"
#include "base/AppFolders.h"
#include "base/SettingsStore.h"
#include "online/DeploymentConfig.h"
#include "online/HttpGet.h"
#include "online/LoginService.h"
#include "online/RemoteSongList.h"
#include "player/PlayerState.h"
#include "online/InMemoryCredentialStore.h"
#include "online/OnlineTestState.h"
#include "online/RecordingPrompts.h"
#include "score/ScoreFixtures.h"
#include "score/PageImageBytes.h"

namespace
{
    // Serves as both the set-list id and the link id, and as the key for tutorial links and the
    // stored user page.
    constexpr const char* freeSongId = "sqzm0089_0301";

    /** Runs the message loop until the condition holds or the time-out passes. */
    bool waitFor (const std::function<bool()>& condition, int timeoutMs = 30000)
    {
        // The end time is reckoned on the unsigned millisecond counter; the loop pumps messages in
        // 50 ms slices.
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! condition() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        // The condition is tested once more, so the result reflects the state on return even if
        // the time ran out.
        return condition();
    }

    juce::MemoryBlock servedBytes (const juce::String& name)
    {
        juce::MemoryBlock bytes;
        // Fetches the named file from the storage base with a 5000 ms time-out.
        auto response = HttpGet::open (ScoreFileNames::storageAddress (DeploymentConfig::storageBase(), name), 5000);
        // With no stream the block stays empty, so a failed fetch never matches a written page.
        if (response.stream != nullptr)
            response.stream->readIntoMemoryBlock (bytes);
        return bytes;
    }

    // The view reads the song, the two ids and the settings through these overrides; tests change
    // the fields directly between calls, and props stays null until SetUp.
    struct TestScoreHost : ScoreViewHost
    {
        SectionModelData song = freeDemoSongWithScore();
        juce::String setListId { freeSongId }, linkId { freeSongId };
        juce::PropertiesFile* props = nullptr;

        SectionModelData& currentSong() override { return song; }
        juce::String setListSongId() override { return setListId; }
        juce::String linkSongId() override { return linkId; }
        juce::PropertiesFile* settings() override { return props; }
    };

    /** One score view for every test, as the window has one for the whole run: destroying an
        embedded browser while its child process is still starting can wait for ever, so the view
        is left to end with the test process. */
    TestScoreHost& sharedHost()
    {
        static TestScoreHost host;
        return host;
    }

    ScoreView& sharedView()
    {
        static auto* view = []
        {
            // Set before the view and its embedded browser are built, so it is already in effect
            // when the browser starts.
            setenv ("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
            auto* v = new ScoreView (sharedHost(), AppFolders::getSongsFolder(), DeploymentConfig::storageBase());
            // Added to the desktop and shown, so snapshots and the browser's page window have a
            // real window to work in.
            v->setBounds (0, 0, 1005, 580);
            v->addToDesktop (0);
            v->setVisible (true);
            return v;
        }();
        return *view;
    }

    class ScoreViewTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The view outlives every fixture, so shared state is reset here rather than by
            // building a new view.
            scoreState().reset();
            playerState().reset();
            userState().gHaveNetworkConnection = true;
            // Tests change the song, for example its position flag or part files, so a fresh copy
            // is put back each time.
            host.song = freeDemoSongWithScore();
            host.setListId = host.linkId = freeSongId;
            // Points at the fixture's own ApplicationProperties, which dies with the fixture;
            // TearDown clears the pointer for that reason.
            host.props = SettingsStore::open (properties);
            // Removing downloaded score files makes each test fetch pages anew, which the byte
            // comparisons with the served copies rely on.
            for (auto& file : songs.findChildFiles (juce::File::findFiles, false, "score_*"))
                file.deleteFile();
            // With no stored page for the song, the browse field starts from the service's web
            // address.
            host.props->removeValue ("userTutorialUrl_" + juce::String (freeSongId));

            // Runs after the host is reset, so the view takes up the restored song.
            view->songLoaded();
            view->showNoPositionDataMessage = [this] { ++sorryShown; };
            view->browser().onPageLoaded = [this] (const juce::String& url) { loaded.add (url); };
        }

        void TearDown() override
        {
            // The callbacks capture this fixture, which is destroyed while the view lives on, so
            // they must be removed before it goes.
            view->browser().onPageLoaded = nullptr;
            view->showNoPositionDataMessage = nullptr;
            view->onScorePositionShown = nullptr;
            view->onScoreFileDropped = nullptr;
            host.props = nullptr;
            scoreState().reset();
            playerState().reset();
        }

        /** Logs in at the local song service and fetches the user's song list, as the start-up does. */
        void logInAs (const juce::String& user, const juce::String& password)
        {
            userState().gAuthUrl = DeploymentConfig::defaultLoginEndpoint();
            LoginService login (*host.props, credentials, prompts);
            userState().gUserLevel = login.doUserLogin (user, password, false);
            // An ASSERT here leaves only this helper, not the calling test.
            ASSERT_GE (userState().gUserLevel, 0) << user;
            // The fetched list supplies the score group and tutorial links that later checks read.
            ASSERT_TRUE (RemoteSongList::fetchSongList (prompts));
        }

        juce::StringArray visiblePartCaptions()
        {
            juce::StringArray captions;
            for (int k = 0; k < ScorePartButtons::numButtons; ++k)
                if (view->partButton (k).isVisible())
                    captions.add (view->partButton (k).getButtonText());
            return captions;
        }

        bool loadedPage (const juce::String& prefix)
        {
            // Matches by prefix against every address reported by the page-loaded hook set in
            // SetUp.
            return waitFor ([&] { for (auto& u : loaded) if (u.startsWith (prefix)) return true; return false; });
        }

        OnlineTestState online;
        juce::File songs = AppFolders::getSongsFolder();
        juce::ApplicationProperties properties;
        TestScoreHost& host = sharedHost();
        InMemoryCredentialStore credentials;
        RecordingPrompts prompts;
        ScoreView* view = &sharedView();
        juce::StringArray loaded;
        int sorryShown = 0;

        /** The first part button; its pages arrive in the background and then show. */
        void chooseGuitarAndWaitForItsPages()
        {
            // The pages download in the background; the wait ends once both guitar pages are
            // shown.
            view->choosePart (0);
            EXPECT_TRUE (waitFor ([&] { return view->imageStack().shownFileNames().size() == 2; }));
        }
    };

    TEST_F (ScoreViewTest, AProUserInScoreGroupOneSeesNamedPartsAndTheirPagesOnce)
    {
        logInAs ("demo-pro", "pro-demo-pw");
        EXPECT_EQ (remoteSongListState().gScoreGroup, 1);

        view->showScoreTab();
        EXPECT_EQ (appShell().gViewMode, 3);
        EXPECT_EQ (visiblePartCaptions(), juce::StringArray ({ "Guitar", "Bass" }));
        EXPECT_TRUE (view->autoScrollButton().isVisible());
        EXPECT_EQ (view->autoScrollButton().getButtonText(), "AutoScroll:off - click to enable");

        chooseGuitarAndWaitForItsPages();
        EXPECT_EQ (appShell().gViewMode, 11);
        // The bass page is downloaded too, though only the guitar part is chosen; each file must
        // equal the served copy byte for byte.
        for (auto* name : { "score_sqzm0089_guitar_1.png", "score_sqzm0089_guitar_2.png", "score_sqzm0089_bass_1.png" })
        {
            juce::MemoryBlock written;
            ASSERT_TRUE (songs.getChildFile (name).loadFileAsData (written)) << name;
            EXPECT_EQ (written, servedBytes (name)) << name;
        }
        // Intro and verse share the first page: it is shown once, the pages stacked at the display's width.
        EXPECT_EQ (view->imageStack().shownFileNames(),
                   juce::StringArray ({ "score_sqzm0089_guitar_1.png", "score_sqzm0089_guitar_2.png" }));
        const auto width = view->imageStack().getWidth();
        EXPECT_LE (width, view->viewport().getWidth());
        // The second page starts where the first ends, scaled from 800 wide by 1000 high to the
        // stack's width: at width 960 that is y 1200.
        EXPECT_EQ (view->imageStack().getLayout().pageBounds (1).getY(), juce::roundToInt (1000.0 * width / 800));
        EXPECT_EQ (view->viewport().getViewPositionY(), 0);
        EXPECT_FALSE (view->browser().isVisible());
    }

    TEST_F (ScoreViewTest, AHugePageInTheSongsFolderIsRemovedWithAMessageAndFetchedAgain)
    {
        logInAs ("demo-pro", "pro-demo-pw");
        // 4 KB declaring 1,000,000 x 1,000,000 pixels, where the first guitar page belongs.
        const auto page = songs.getChildFile ("score_sqzm0089_guitar_1.png");
        // A small file whose header declares a page far too large to decode.
        const auto huge = PageImageBytes::pngDeclaring (1000000, 1000000);
        ASSERT_TRUE (page.replaceWithData (huge.getData(), huge.getSize()));
        juce::StringArray refused;
        // Collects the refused page names; the second argument is ignored.
        view->showPageRefusedMessage = [&] (const juce::String& name, const juce::String&) { refused.add (name); };

        chooseGuitarAndWaitForItsPages();
        // Cleared before the captured list leaves scope.
        view->showPageRefusedMessage = nullptr;

        EXPECT_EQ (refused, juce::StringArray ({ "score_sqzm0089_guitar_1.png" }));
        juce::MemoryBlock written;
        ASSERT_TRUE (page.loadFileAsData (written));
        // After the refusal the page is fetched again, and the file now equals the served copy.
        EXPECT_EQ (written, servedBytes ("score_sqzm0089_guitar_1.png"));
    }

    TEST_F (ScoreViewTest, BasicAndFreeUsersSeeNoPartButtons)
    {
        for (auto [user, password] : { std::pair { "demo-basic", "basic-demo-pw" }, std::pair { "demo-free", "free-demo-pw" } })
        {
            // Clears the previous user's login before the next; the network flag is set again
            // afterwards, as SetUp does.
            OnlineTestState::resetAll();
            userState().gHaveNetworkConnection = true;
            logInAs (user, password);
            view->showScoreTab();
            EXPECT_TRUE (visiblePartCaptions().isEmpty()) << user;
            EXPECT_FALSE (view->autoScrollButton().isVisible()) << user;
            // Choosing a part with its buttons hidden still shows no pages.
            view->choosePart (0);
            EXPECT_TRUE (view->imageStack().shownFileNames().isEmpty()) << user;
        }
    }

    TEST_F (ScoreViewTest, TheScoreScrollsWithTheSongAndStandsStillWhenFrozen)
    {
        logInAs ("demo-pro", "pro-demo-pw");
        chooseGuitarAndWaitForItsPages();
        const auto top = view->viewport().createComponentSnapshot (view->viewport().getLocalBounds());

        view->clickAutoScroll();
        EXPECT_EQ (view->autoScrollButton().getButtonText(), "AutoScroll:on - click to disable");
        playerState().gInsertIndex = 2;   // the verse plays: 450 towards 1000
        view->followPlayback (6.0);
        // 725 is halfway from 450 to 1000.
        EXPECT_EQ (scoreState().gLastScoreLoc, 725);
        EXPECT_NEAR (view->scrollPosition(), 725, 1);
        const auto verse = view->viewport().createComponentSnapshot (view->viewport().getLocalBounds());
        EXPECT_NE (view->viewport().getViewPositionY(), 0);

        // What is on screen moved: the two pictures differ.
        ASSERT_EQ (top.getBounds(), verse.getBounds());
        // Every fourth pixel in each direction is compared; more than 10 differences count as a
        // visible move.
        int differing = 0;
        for (int y = 0; y < top.getHeight(); y += 4)
            for (int x = 0; x < top.getWidth(); x += 4)
                differing += top.getPixelAt (x, y) != verse.getPixelAt (x, y) ? 1 : 0;
        EXPECT_GT (differing, 10);

        view->followPlayback (7.0);   // within 500 ms of the last redraw: no move
        EXPECT_EQ (scoreState().gLastScoreLoc, 725);

        // With the last scroll time zeroed, the 500 ms limit cannot be why the score stays put;
        // only Edit Off holds it still.
        scoreState().gScoreEditOn = false;   // "Edit Off"
        scoreState().gLastScoreScrollTime = 0;
        view->followPlayback (7.0);
        EXPECT_NEAR (view->scrollPosition(), 725, 1);

        // Moving the time bar to section 2 jumps to its 1000 even while frozen.
        view->timeBarMovedTo (2);   // the time bar still moves it
        EXPECT_EQ (view->scrollPosition(), 1000);
    }

    TEST_F (ScoreViewTest, AutoScrollSaysSorryForASongWithoutPositionData)
    {
        logInAs ("demo-pro", "pro-demo-pw");
        // Cleared before the tab is shown, so the button's text already reports the missing data.
        host.song.scorePosIsValid = false;
        view->showScoreTab();
        EXPECT_EQ (view->autoScrollButton().getButtonText(), "AutoScroll:off - no position data for song");
        view->clickAutoScroll();
        // The click shows the sorry message once and leaves auto-scroll off.
        EXPECT_EQ (sorryShown, 1);
        EXPECT_FALSE (scoreState().gAutoScroll);
        EXPECT_EQ (view->autoScrollButton().getButtonText(), "AutoScroll:off - no position data for song");
    }

    TEST_F (ScoreViewTest, ANewSongTakesThePreviousScoreOffTheScreen)
    {
        logInAs ("demo-pro", "pro-demo-pw");
        chooseGuitarAndWaitForItsPages();
        ASSERT_FALSE (view->imageStack().shownFileNames().isEmpty());
        host.song = SectionModelData();
        view->songLoaded();
        EXPECT_TRUE (view->imageStack().shownFileNames().isEmpty());
        // -1 is the position once no score is shown.
        EXPECT_EQ (scoreState().gLastScoreLoc, -1);
        EXPECT_TRUE (visiblePartCaptions().isEmpty());
    }

    TEST_F (ScoreViewTest, TutorialsLoadTheSongsTutorialLinksPage)
    {
        logInAs ("demo-pro", "pro-demo-pw");
        // The link comes from the song list fetched at login.
        const auto links = remoteSongListState().tutorialLinks[freeSongId];
        ASSERT_TRUE (links.endsWith ("song-tutorial-links/?songid=sqzm0089_0301"));

        view->showTutorials();
        EXPECT_EQ (appShell().gViewMode, 13);
        ASSERT_TRUE (loadedPage (links));
        EXPECT_TRUE (view->browser().isVisible());
        EXPECT_TRUE (view->tutorialBrowseButton().isVisible());
        EXPECT_TRUE (view->tutorialLinksButton().isVisible());
        EXPECT_FALSE (view->urlField().isVisible());
        EXPECT_TRUE (visiblePartCaptions().isEmpty());

        // The page is a window of its own: it must leave the screen with the view (the tuner came
        // up under the tutorial page) and with the browser when the score's images are shown.
        EXPECT_TRUE (view->browser().isPageWindowAttached());
        // Hiding and showing the view detaches and reattaches the page window; hiding only the
        // browser detaches it too.
        view->setVisible (false);
        EXPECT_FALSE (view->browser().isPageWindowAttached());
        view->setVisible (true);
        EXPECT_TRUE (view->browser().isPageWindowAttached());
        view->browser().setVisible (false);
        EXPECT_FALSE (view->browser().isPageWindowAttached());
    }

    TEST_F (ScoreViewTest, BrowseGoAndSaveKeepTheUsersPageForTheSong)
    {
        logInAs ("demo-pro", "pro-demo-pw");
        view->browseTutorial();
        EXPECT_EQ (appShell().gViewMode, 14);
        EXPECT_TRUE (view->urlField().isVisible());
        // SetUp removed any stored page, so the field starts at the service address.
        EXPECT_EQ (view->urlField().getText(), DeploymentConfig::serviceWebAddress());

        const auto mine = DeploymentConfig::serviceWebAddress() + "my-lesson";
        view->urlField().setText (mine);
        ASSERT_TRUE (view->go());
        ASSERT_TRUE (loadedPage (mine));
        EXPECT_TRUE (view->save());
        EXPECT_EQ (host.props->getValue ("userTutorialUrl_sqzm0089_0301"), mine);
        // The file on disk holds the address, so save writes it out and not only into memory.
        EXPECT_TRUE (host.props->getFile().loadFileAsString().contains ("my-lesson"));

        // The next visit shows it again.
        loaded.clear();
        view->showTutorials();
        view->browseTutorial();
        EXPECT_EQ (view->urlField().getText(), mine);
        EXPECT_TRUE (loadedPage (mine));
    }

    TEST_F (ScoreViewTest, GoRefusesAddressesOutsideTheWebAndTheSongsFolder)
    {
        logInAs ("demo-pro", "pro-demo-pw");
        view->browseTutorial();
        // A local file outside the songs folder, a script address and a second outside file must
        // each be refused.
        for (auto* address : { "file:///etc/passwd", "javascript:alert(1)", "file:///etc/chart.html" })
        {
            view->urlField().setText (address);
            EXPECT_FALSE (view->go()) << address;
        }
        // Saving after refusals must not store a file or script address.
        view->save();
        const auto stored = host.props->getValue ("userTutorialUrl_sqzm0089_0301");
        EXPECT_FALSE (stored.startsWith ("file:") || stored.startsWith ("javascript:")) << stored;
    }

    TEST_F (ScoreViewTest, AnHtmlScoreOpensAtItsPositionFromTheSongsFolder)
    {
        logInAs ("demo-pro", "pro-demo-pw");
        // The space in the name checks that the address is percent-encoded.
        const auto chart = songs.getChildFile ("score_chart page.html");
        chart.replaceWithText ("<html><body><h1>chart</h1></body></html>");
        // All three sections point at the page, so whichever is current opens it.
        host.song.stemPosArray[0].partFilename = juce::StringArray { "score_chart page.html", "score_chart page.html",
                                                                     "score_chart page.html" };
        view->choosePart (0);
        const auto address = ScoreFileNames::addressOf (chart);
        EXPECT_TRUE (address.contains ("score_chart%20page.html"));
        ASSERT_TRUE (loadedPage (address));
        EXPECT_TRUE (view->browser().isVisible());
        // SetUp's removal of score files would delete it before the next test as well.
        chart.deleteFile();
    }

    /** Answers "set only" and "ok", and counts the questions. */
    struct CountingQuestions : ScoreMarkingQuestions
    {
        // Each question raises the count, so the test can check how many were asked.
        int asked = 0;
        bool confirmBelowPrevious() override { ++asked; return true; }
        AboveNextAnswer askAboveNext() override { ++asked; return setOnly; }
    };

    TEST_F (ScoreViewTest, MarkingToolsReadMarkAndAssignScorePositions)
    {
        logInAs ("demo-pro", "pro-demo-pw");
        CountingQuestions questions;
        ScoreMarkingPanel panel (host, *view, questions, songs);
        int gridRefreshes = 0;
        panel.onSectionsChanged = [&] { ++gridRefreshes; };

        chooseGuitarAndWaitForItsPages();   // downloads the song's pages into the songs folder
        songs.getChildFile ("Score_capital.png").create();   // not a "score" name: case counts
        // Not an image, so it is left out of the chooser.
        songs.getChildFile ("score_notes.txt").create();
        panel.showTools (true, 2);
        panel.refillChooser (true);
        EXPECT_TRUE (panel.chooser().isVisible());
        EXPECT_TRUE (panel.button ("Mark Score").isVisible());
        auto items = panel.chooserItems();
        // false makes the sort case-sensitive; the order is then bass, guitar 1, guitar 2.
        items.sort (false);
        EXPECT_EQ (items, juce::StringArray ({ "score_sqzm0089_bass_1.png", "score_sqzm0089_guitar_1.png", "score_sqzm0089_guitar_2.png" }));
        // Ids go on across refills, so an item never takes another's id.
        const auto lastId = panel.chooser().getItemId (panel.chooser().getNumItems() - 1);
        panel.refillChooser (true);
        EXPECT_EQ (panel.chooser().getItemId (1), lastId + 1);
        songs.getChildFile ("Score_capital.png").deleteFile();
        songs.getChildFile ("score_notes.txt").deleteFile();

        // "Set Scroll Pos" then "Get Scroll Pos" through the box.
        panel.positionBox().setText ("400");
        panel.setScrollPos();
        panel.positionBox().setText ({});
        panel.getScrollPos();
        EXPECT_NEAR (panel.positionBox().getText().getIntValue(), 400, 1);

        // "Mark Score" stores it as the verse's position (between 0 and the chorus's 0: asks once).
        host.song.chapScorePos = { 0, 0, 0 };
        playerState().gCurSectionIndex = 1;
        // The verse lies between two sections at 0, so confirming the lower value asks exactly one
        // question.
        EXPECT_TRUE (panel.markScore());
        EXPECT_NEAR (host.song.chapScorePos[1], 400, 1);
        EXPECT_EQ (questions.asked, 1);

        // "Reset List" gives the song's pages to the sections in the chooser's order.
        EXPECT_TRUE (panel.resetList());
        EXPECT_EQ (host.song.chapScoreFilename[0], panel.chooserItems()[0]);
        EXPECT_EQ (host.song.chapScorePos, juce::Array<int> ({ 0, 0, 0 }));
        // One grid refresh from the mark and one from the reset.
        EXPECT_EQ (gridRefreshes, 2);

        // The label may change after the click returns, so it is awaited; the global edit flag
        // must then be off.
        panel.button ("Edit On").triggerClick();
        EXPECT_TRUE (waitFor ([&] { return panel.button ("Edit On").getButtonText() == "Edit Off"; }));
        EXPECT_FALSE (scoreState().gScoreEditOn);

        panel.showTools (false, 3);   // a level-3 editor keeps the position tools
        EXPECT_FALSE (panel.button ("Mark Score").isVisible());
        EXPECT_TRUE (panel.button ("Get Scroll Pos").isVisible());
        EXPECT_TRUE (panel.positionBox().isVisible());
        panel.showPositionTools();   // moved to the foot of the column, in pixels of the window
        // Back To Normal, Get Scroll Pos and the box end up 23 pixels apart, from 604 to 650 in
        // window pixels.
        EXPECT_EQ (panel.button ("Back To Normal").getY() + ScoreMarkingPanel::pixelArea.getY(), 604);
        EXPECT_EQ (panel.button ("Get Scroll Pos").getY() + ScoreMarkingPanel::pixelArea.getY(), 627);
        EXPECT_EQ (panel.positionBox().getY() + ScoreMarkingPanel::pixelArea.getY(), 650);
    }

    TEST (HelpWindowTest, TwoHelpClicksGiveOneWindowShowingTheGuideFromTheSongsFolder)
    {
        // Set here too, in case this test runs before the score view is made.
        setenv ("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
        const auto songs = AppFolders::getSongsFolder();
        // A different file is written first; showing help must replace it with the embedded guide.
        songs.getChildFile ("help.html").replaceWithText ("<html>a foreign guide</html>");

        // Left to end with the process, like the score view above.
        auto& help = *new HelpWindow ("Quorvane", songs);
        // No window exists before the first show.
        EXPECT_EQ (help.window(), nullptr);
        auto& first = help.show();
        juce::StringArray loaded;
        first.onPageLoaded = [&] (const juce::String& url) { loaded.add (url); };

        juce::MemoryBlock written;
        ASSERT_TRUE (songs.getChildFile ("help.html").loadFileAsData (written));
        EXPECT_EQ (written, HelpDocument::embedded());
        EXPECT_EQ (first.helpAddress(), ScoreFileNames::addressOf (songs.getChildFile ("help.html")));
        EXPECT_TRUE (waitFor ([&] { return loaded.contains (first.helpAddress()); }));

        // Closing only hides the window; showing again returns the same one.
        first.closeButtonPressed();
        EXPECT_FALSE (first.isVisible());
        auto& second = help.show();
        EXPECT_EQ (&first, &second);
        EXPECT_TRUE (second.isVisible());

        int helpWindows = 0;
        // Counts the visible help windows among all desktop components; only one may be showing.
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* window = dynamic_cast<HelpDocumentWindow*> (juce::Desktop::getInstance().getComponent (i)))
                helpWindows += window->isVisible() ? 1 : 0;   // windows of closed players stay hidden to the end
        EXPECT_EQ (helpWindows, 1);

        // Links out of the guide go to the system's browser; the guide's own sections stay.
        juce::StringArray outside;
        second.openOutside = [&] (const juce::String& url) { outside.add (url); };
        // Addresses outside the guide are refused; only the web link is passed to openOutside,
        // while the local file is refused without being passed on.
        EXPECT_FALSE (second.browser().pageAboutToLoad ("https://example.org/forum"));
        EXPECT_FALSE (second.browser().pageAboutToLoad ("file:///etc/passwd"));
        // A section of the guide itself stays in the window.
        EXPECT_TRUE (second.browser().pageAboutToLoad (second.helpAddress() + "#mixer"));
        EXPECT_EQ (outside, juce::StringArray ({ "https://example.org/forum" }));
        // The hook captures a local list, so it is cleared before the test ends; the window is
        // then hidden.
        first.onPageLoaded = nullptr;
        second.setVisible (false);
    }
}
