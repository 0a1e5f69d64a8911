/*
 * Builds the score and tutorial views and routes each button to a view mode. From there a click
 * takes either the image path, which downloads missing pages and shows the selected part's pages
 * in a viewport, or the page path, which loads an address in the embedded browser. Every control
 * is registered with its design rectangle through `place`, and `resized` scales those rectangles
 * to the component's size and re-shows the current score. Shared process state (view mode, score
 * state, user and remote list state) decides what is visible and where the score is scrolled.
 * Callbacks from the page cache and the auto-scroller lead back into `showScore`.
 */
#include "ScoreView.h"
#include "ScoreFileNames.h"
#include "ScoreState.h"
#include "UserScoreAddresses.h"
#include "base/AppShellState.h"
#include "base/PlayerLog.h"
#include "online/DeploymentConfig.h"
#include "online/RemoteSongListState.h"
#include "online/UserState.h"
#include "player/PlayerState.h"
#include "song/SectionModelData.h"
#include "ui/CustomLookAndFeel.h"
#include "ui/RadioButtonClicks.h"

// The rectangles below are given on the full canvas; `place` subtracts this area's origin so they
// become local to the component.
const juce::Rectangle<int> ScoreView::designArea { 130, 120, 1005, 580 };

namespace
{
    // The part buttons and the two tutorial buttons share this radio group, so toggling one
    // releases the others.
    constexpr int scoreGroupRadioId = 3;

    // Views 13 to 15 are the tutorial views. Views 10 and 14 are the user's own score and tutorial
    // pages, which get the address field.
    bool isTutorialView (int view) { return view >= 13 && view <= 15; }
    bool isBrowseView (int view) { return view == 10 || view == 14; }

    // Design rectangles of the 1160 x 770 canvas.
    const juce::Rectangle<int> tutorialLinksRect { 130, 120, 120, 40 };
    const juce::Rectangle<int> tutorialBrowseRect { 270, 120, 120, 40 };
    const juce::Rectangle<int> autoScrollRect { 150, 120, 150, 40 };
    const juce::Rectangle<int> viewportRect { 135, 175, 985, 495 };
    const juce::Rectangle<int> browserRect { 135, 175, 1000, 520 };
    const juce::Rectangle<int> urlRect { 544, 130, 400, 30 };
    const juce::Rectangle<int> goRect { 1000, 130, 50, 30 };
    const juce::Rectangle<int> saveRect { 1080, 130, 50, 30 };
    // Each part button sits 100 units right of the one before: i = 0 at x 400, i = 5 at x 900.
    juce::Rectangle<int> partRect (int i) { return { 400 + 100 * i, 120, 85, 40 }; }
}

// `downloader` is built from `songsFolder` and `storageBase`, and `downloads` from `downloader`,
// so these members must stay declared in that order.
ScoreView::ScoreView (ScoreViewHost& h, juce::File folder, juce::String base)
    : host (h), songsFolder (std::move (folder)), storageBase (std::move (base)),
      downloader (songsFolder, storageBase), downloads (downloader)
{
    setName ("score view");
    // The view itself takes no clicks, only its children do, so areas without controls let clicks
    // pass to what lies below.
    setInterceptsMouseClicks (false, true);

    // The buttons start hidden (`addChildComponent`); `updateVisibility` decides which ones show.
    for (int k = 0; k < ScorePartButtons::numButtons; ++k)
    {
        partButtons[(size_t) k] = std::make_unique<juce::TextButton>();
        auto& button = *partButtons[(size_t) k];
        // `k` is captured by value, so each button selects its own part.
        addButton (button, "Tab" + juce::String (k), [this, k] { choosePart (k); });
        button.setClickingTogglesState (true);
        button.setRadioGroupId (scoreGroupRadioId);
        place (button, partRect (k));
    }
    addButton (autoScroll, "autoscroll button", [this] { clickAutoScroll(); });
    autoScroll.setButtonText (ScoreAutoScroll::offText);
    addButton (tutorialBrowse, "custom tutorial", [this] { browseTutorial(); });
    tutorialBrowse.setButtonText ("Browse");
    addButton (tutorialLinksTab, "tutorial links", [this] { tutorialLinks(); });
    tutorialLinksTab.setButtonText ("Links");
    for (auto* b : { &tutorialBrowse, &tutorialLinksTab })
    {
        b->setClickingTogglesState (true);
        b->setRadioGroupId (scoreGroupRadioId);
    }
    addButton (goBtn, "Go", [this] { go(); });
    goBtn.setTooltip ("click here to go to url");
    addButton (saveBtn, "Save", [this] { save(); });
    saveBtn.setTooltip ("click here to save current url");

    url.setName ("score url");
    url.setMultiLine (false);
    // Return in the address field acts like Go.
    url.onReturnKey = [this] { go(); };
    addChildComponent (url);

    simpleViewport.setName ("simpleViewport");
    simpleViewport.setScrollBarsShown (true, false);
    // The viewport does not own the stack (`false`), which is a member of this view and is
    // destroyed with it.
    simpleViewport.setViewedComponent (&stack, false);
    addChildComponent (simpleViewport);
    stack.onFileDropped = [this] (const juce::String& name) { if (onScoreFileDropped) onScoreFileDropped (name); };
    // When the page cache reports decoded pages, the stored position is shown again so that the
    // new pages appear.
    stack.getCache().onPagesDecoded = [this] { showDecodedPages(); };
    // Only size refusals reach the user; other refusals pass without a message here.
    stack.getCache().onPageRefused = [this] (const juce::File& page, const juce::String& reason, bool tooLarge)
    {
        if (tooLarge && showPageRefusedMessage)
            showPageRefusedMessage (page.getFileName(), reason);
    };

    place (autoScroll, autoScrollRect);
    place (tutorialBrowse, tutorialBrowseRect);
    place (tutorialLinksTab, tutorialLinksRect);
    place (simpleViewport, viewportRect);
    place (url, urlRect);
    place (goBtn, goRect);
    place (saveBtn, saveRect);

    // Both default messages are asynchronous, so the click that triggers them returns at once.
    showNoPositionDataMessage = []
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, "Sorry",
                                                "This song does not have valid auto-scroll data");
    };
    showPageRefusedMessage = [] (const juce::String& pageName, const juce::String& reason)
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Score page not shown",
                                                "The score page \"" + pageName + "\" was removed: " + reason + ".");
    };
}

ScoreView::~ScoreView()
{
    // A view whose browser was never opened has nothing to detach.
    if (web == nullptr)
        return;
    // The browser outlives this view, so it must not keep a pointer to `browserLook`, which is
    // destroyed with the view.
    browser().setLookAndFeel (nullptr);
    removeChildComponent (web.get());
    // The framework's browser can wait for ever, when destroyed, on a helper process that is still
    // starting; the helper ends with the program, so the browser is left to the end of the process.
    juce::ignoreUnused (web.release());
}

ScoreWebBrowserComponent& ScoreView::browser()
{
    // Made on first use: the browser starts a helper process, which a view never opened does not need.
    if (web == nullptr)
    {
        web = std::make_unique<ScoreWebBrowserComponent> (songsFolder);
        addChildComponent (*web);
        place (*web, browserRect);
        // Calling `resized` applies the new design rectangle at once, even when the view was laid
        // out before the browser existed.
        resized();
    }
    return *web;
}

void ScoreView::hideBrowser()
{
    // The browser is not created just to be hidden.
    if (web != nullptr)
        web->setVisible (false);
}

void ScoreView::addButton (juce::TextButton& button, const juce::String& name, std::function<void()> onClick)
{
    button.setName (name);
    button.setButtonText (name);
    // The action runs only when `isOwnClick` accepts the click for this button. The button is
    // captured by reference, which holds because the buttons and the view live together.
    button.onClick = [&button, action = std::move (onClick)]
    {
        if (isOwnClick (button))
            action();
    };
    addChildComponent (button);
}

void ScoreView::place (juce::Component& control, juce::Rectangle<int> design)
{
    // Stored relative to `designArea`: `autoScrollRect` at (150, 120) becomes (20, 0).
    designRects.emplace_back (&control, design - designArea.getPosition());
}

void ScoreView::resized()
{
    // These are the scale factors from design size to actual size. A view 2010 wide gives sx = 2,
    // so the Go button at local x 870 lands at 1740.
    const auto sx = (float) getWidth() / (float) designArea.getWidth();
    const auto sy = (float) getHeight() / (float) designArea.getHeight();
    for (auto& [control, r] : designRects)
        control->setBounds (juce::roundToInt (r.getX() * sx), juce::roundToInt (r.getY() * sy),
                            juce::roundToInt (r.getWidth() * sx), juce::roundToInt (r.getHeight() * sy));

    // Re-showing the last score keeps the viewport at the same score position after the page
    // widths change.
    if (ScoreAutoScroll::isScoreView (appShell().gViewMode))
        showScore (scoreState().gShownScoreLoc, scoreState().gShownScoreFile);
}

//==============================================================================
void ScoreView::setView (int viewMode)
{
    // Only records the mode; the callers then update visibility through `imagePath` or `pagePath`.
    appShell().gViewMode = viewMode;
    plog ("*** gViewMode = " + juce::String (viewMode));
}

void ScoreView::showScoreTab()
{
    setView (3);
    // The score tab returns to whichever mode was last active: the image pages or the link page.
    if (scoreState().gImageScoreActive)
        imagePath();
    else
        pagePath (Clicked::scoreTab);
}

void ScoreView::choosePart (int k)
{
    // Indices outside the six buttons are ignored.
    if (k < 0 || k >= ScorePartButtons::numButtons)
        return;
    // The state is set without notification, so the button's `onClick` does not run again.
    partButtons[(size_t) k]->setToggleState (true, juce::dontSendNotification);
    setView (11);
    auto& state = scoreState();
    state.gImageScoreActive = true;
    // k = 0 stores 2, which `selectedPartIndex` turns back into index 0.
    state.gImagePart = k + 2;
    imagePath();
}

void ScoreView::showTutorials()
{
    setView (13);
    // Tutorials use the browser, so the next Score/Tab click takes the page path.
    scoreState().gImageScoreActive = false;
    tutorialLinksTab.setToggleState (true, juce::dontSendNotification);
    pagePath (Clicked::tutorials);
}

void ScoreView::browseTutorial()
{
    setView (14);
    scoreState().gImageScoreActive = false;
    tutorialBrowse.setToggleState (true, juce::dontSendNotification);
    pagePath (Clicked::tutorialBrowse);
}

void ScoreView::tutorialLinks()
{
    setView (15);
    scoreState().gImageScoreActive = false;
    tutorialLinksTab.setToggleState (true, juce::dontSendNotification);
    pagePath (Clicked::tutorialLinks);
}

//==============================================================================
void ScoreView::fetchMissingPages()
{
    juce::StringArray refused;
    const auto missing = downloader.missingNames (host.currentSong(), refused);
    // Nothing starts without a network connection, or when every page is already present.
    if (missing.isEmpty() || ! userState().gHaveNetworkConnection)
        return;

    downloads.start (missing, [this] (const ScoreDownloader::Report& report)
    {
        plog ("*** score files downloaded = " + juce::String (report.downloaded.size())
              + ", failed = " + juce::String (report.failed.size()));
        // Each round brings at least one page, so asking again for what is still missing ends.
        if (! report.downloaded.isEmpty() && appShell().gViewMode == 11)
            imagePath();
    });
}

void ScoreView::imagePath()
{
    // Downloads start first but run on their own. The pages present now are shown at once, and the
    // download callback shows the rest.
    fetchMissingPages();
    hideBrowser();
    updateVisibility();
    showPlayingSectionsPage();
}

void ScoreView::showPlayingSectionsPage()
{
    const auto& song = host.currentSong();
    // The section being played picks which page and position of the selected part are shown.
    const auto p = ScoreAutoScroll::playingSection (playerState().gInsertIndex);
    const auto partIndex = scoreState().selectedPartIndex();
    // Nothing is shown when no part is selected (index -1) or the selected part lies beyond the
    // song's parts.
    if (partIndex < 0 || (size_t) partIndex >= song.stemPosArray.size())
        return;
    const auto& part = song.stemPosArray[(size_t) partIndex];
    // The section must lie within both the positions and the file names, which may differ in
    // length.
    if (p < part.partPos.size() && p < part.partFilename.size())
    {
        showScore (part.partPos[p], part.partFilename[p]);
        scoreState().gLastScoreLoc = part.partPos[p];
        scoreState().gLastScoreFile = part.partFilename[p];
    }
}

juce::String ScoreView::startPage() const
{
    return DeploymentConfig::serviceWebAddress();
}

void ScoreView::pagePath (Clicked clicked)
{
    // The start address is the service's web page. In views 14 and 10 the user's saved address for
    // the set-list song is looked up, with the start page given to `get` as its default.
    const auto view = appShell().gViewMode;
    auto address = startPage();
    const UserScoreAddresses addresses (host.settings(), songsFolder);
    if (view == 14)
        address = addresses.get (UserScoreAddresses::Kind::tutorial, host.setListSongId(), address);
    else if (view == 10)
        address = addresses.get (UserScoreAddresses::Kind::score, host.setListSongId(), address);

    updateVisibility();

    auto& lists = remoteSongListState();
    const auto linkId = host.linkSongId();
    // The score tab looks up score links and every other click looks up tutorial links, both keyed
    // by the song's link id.
    const auto& table = clicked == Clicked::scoreTab ? lists.scoreLinks : lists.tutorialLinks;
    const auto found = table.find (linkId);
    const auto link = found != table.end() ? found->second : juce::String();

    // The field shows the saved or start address. The link only replaces what is loaded, and only
    // outside the browse views.
    url.setText (address, false);
    if (! isBrowseView (view) && link.isNotEmpty())
        address = link;

    browserLook = std::make_unique<CustomLookAndFeel>();
    browser().setLookAndFeel (browserLook.get());
    browser().setVisible (true);
    browser().loadAddress (address);

    if (clicked == Clicked::scoreTab)
    {
        hideBrowser();
        stack.setVisible (false);
        simpleViewport.setVisible (false);
    }
}

void ScoreView::updateVisibility()
{
    const auto view = appShell().gViewMode;
    const bool tutorial = isTutorialView (view);
    // View 12 counts as a score view for the buttons, alongside `ScoreAutoScroll`'s score views.
    const bool score = ScoreAutoScroll::isScoreView (view) || view == 12;
    const auto& song = host.currentSong();

    url.setVisible (isBrowseView (view));
    goBtn.setVisible (isBrowseView (view));
    saveBtn.setVisible (isBrowseView (view));

    tutorialBrowse.setVisible (tutorial);
    const auto& links = remoteSongListState().tutorialLinks;
    const auto linkFound = links.find (host.linkSongId());
    // Links shows only in tutorial views, and only when the song has a tab address or a non-empty
    // tutorial link.
    tutorialLinksTab.setVisible (tutorial && (! song.chapScoreTabUrl.isEmpty()
                                              || (linkFound != links.end() && linkFound->second.isNotEmpty())));

    if (score)
    {
        const auto& user = userState();
        const auto& lists = remoteSongListState();
        // `forSong` starts from the last result, so parts without a name keep their earlier
        // caption and visibility.
        buttonStates = ScorePartButtons::forSong (song, { user.gUserLevel, lists.gHaveScoreAccess, lists.gScoreGroup }, buttonStates);
        autoScroll.setButtonText (ScoreAutoScroll::textWhenScoreViewShown (song.scorePosIsValid));
    }
    // Captions are applied in every view, but the part buttons and auto-scroll show only in score
    // views.
    for (int k = 0; k < ScorePartButtons::numButtons; ++k)
    {
        auto& button = *partButtons[(size_t) k];
        button.setButtonText (buttonStates.parts[(size_t) k].caption);
        button.setVisible (score && buttonStates.parts[(size_t) k].visible);
    }
    autoScroll.setVisible (score && buttonStates.autoScrollVisible);
    stack.setVisible (true);
    simpleViewport.setVisible (true);
}

void ScoreView::refreshPartButtons()
{
    updateVisibility();
}

//==============================================================================
bool ScoreView::go()
{
    // Surrounding spaces are trimmed before the address is loaded.
    return browser().loadAddress (url.getText().trim());
}

bool ScoreView::save()
{
    // The field takes the browser's current address in any view, but only views 10 and 14 store
    // it: view 10 as a score address, view 14 as a tutorial one.
    const auto address = browser().getBrowserURL();
    url.setText (address, false);
    const auto view = appShell().gViewMode;
    if (! isBrowseView (view))
        return false;
    UserScoreAddresses addresses (host.settings(), songsFolder);
    return addresses.set (view == 10 ? UserScoreAddresses::Kind::score : UserScoreAddresses::Kind::tutorial,
                          host.setListSongId(), address);
}

juce::String ScoreView::toggleShowScore()
{
    auto& state = scoreState();
    state.gScoreShown = ! state.gScoreShown;
    stack.setVisible (state.gScoreShown);
    simpleViewport.setVisible (state.gScoreShown);
    // Hiding does not create a browser that was never opened; showing may create it.
    if (state.gScoreShown || web != nullptr)
        browser().setVisible (state.gScoreShown);
    // Showing again re-displays the stored file and position.
    if (state.gScoreShown)
        showScore (state.gShownScoreLoc, state.gShownScoreFile);
    return state.gScoreShown ? "Hide Score" : "Show Score";
}

void ScoreView::clickAutoScroll()
{
    // `toggle` refuses when the song has no valid score positions, and the button text then stays
    // as it was.
    if (! autoScroller.toggle (host.currentSong().scorePosIsValid))
    {
        if (showNoPositionDataMessage)
            showNoPositionDataMessage();
        return;
    }
    autoScroll.setButtonText (ScoreAutoScroll::buttonText());
}

//==============================================================================
void ScoreView::showScore (int scoreLoc, const juce::String& fileName)
{
    const auto& lists = remoteSongListState();
    // Without a level above 0 and score access, nothing is shown or stored.
    if (userState().gUserLevel <= 0 || ! lists.gHaveScoreAccess)
        return;
    auto& state = scoreState();
    // The file and position are stored before the view check, so a later switch to a score view,
    // or `resized`, shows them.
    state.gShownScoreFile = fileName;
    state.gShownScoreLoc = scoreLoc;
    if (! ScoreAutoScroll::isScoreView (appShell().gViewMode))
        return;

    // HTML scores go to the browser, all other names to the image pages.
    if (ScoreFileNames::isHtmlScore (fileName))
        showHtmlScore (scoreLoc, fileName);
    else
        showImageScore (scoreLoc);
}

void ScoreView::showHtmlScore (int scoreLoc, const juce::String& fileName)
{
    // A name that does not resolve inside the songs folder is skipped.
    const auto file = ScoreFileNames::fileInSongsFolder (fileName, songsFolder);
    if (! file)
        return;
    browser().setVisible (true);
    browser().loadAddress (ScoreFileNames::htmlScoreAddress (*file, scoreLoc));
}

juce::Array<juce::File> ScoreView::pageFilesOfSelectedPart() const
{
    juce::Array<juce::File> files;
    const auto& song = host.currentSong();
    const auto partIndex = scoreState().selectedPartIndex();
    if (partIndex < 0 || (size_t) partIndex >= song.stemPosArray.size())
        return files;

    // A page used by consecutive sections is shown once.
    juce::String previous;
    for (auto& name : song.stemPosArray[(size_t) partIndex].partFilename)
    {
        // Only neighbours are compared: names a, a, b, a give the pages a, b, a.
        if (name == previous)
            continue;
        previous = name;
        if (auto file = ScoreFileNames::fileInSongsFolder (name, songsFolder))
            files.add (*file);
    }
    return files;
}

void ScoreView::showDecodedPages()
{
    const auto& state = scoreState();
    // Only image scores depend on decoded pages; an HTML score is left as it is.
    if (! ScoreFileNames::isHtmlScore (state.gShownScoreFile))
        showScore (state.gShownScoreLoc, state.gShownScoreFile);
}

void ScoreView::showImageScore (int scoreLoc)
{
    // Pages are laid out at the viewport's visible width. A total height of 0 leaves the scale and
    // scroll untouched, and `showDecodedPages` repeats this call when the cache reports decoded
    // pages.
    stack.showPages (pageFilesOfSelectedPart(), simpleViewport.getMaximumVisibleWidth());
    if (stack.getLayout().totalHeight() <= 0)
        return;

    // The first page's scale becomes the score scale.
    scoreState().gScoreScale = stack.getLayout().firstScale();
    scrollToScorePosition (scoreLoc);
    hideBrowser();
    stack.setVisible (true);
    simpleViewport.setVisible (true);
    if (onScorePositionShown)
        onScorePositionShown (scoreLoc);
    simpleViewport.repaint();
}

int ScoreView::scrollPosition() const
{
    // The layout maps the viewport's top pixel back to a score position; `scrollToScorePosition`
    // does the reverse.
    return stack.getLayout().scoreLocFor (simpleViewport.getViewPositionY());
}

void ScoreView::scrollToScorePosition (int scoreLoc)
{
    simpleViewport.setViewPosition (0, stack.getLayout().displayYFor (scoreLoc));
}

//==============================================================================
void ScoreView::followPlayback (double songPosition)
{
    // Each tick bundles the view mode, the played section, the song position and the wall-clock
    // time. The auto-scroller returns a target only when the score should move.
    const ScoreAutoScroll::Tick tick { appShell().gViewMode, playerState().gInsertIndex, songPosition,
                                       juce::Time::currentTimeMillis() };
    if (auto target = autoScroller.step (host.currentSong(), tick))
        showScore (target->loc, target->file);
}

void ScoreView::timeBarMovedTo (int sel)
{
    // Moving the time bar shows the chosen section's page at once whenever the auto-scroller
    // yields a target.
    if (auto target = autoScroller.followTimeBar (host.currentSong(), sel))
        showScore (target->loc, target->file);
}

void ScoreView::songLoaded()
{
    // The auto-scroller resets and the old pages are dropped before the buttons are rebuilt for
    // the new song.
    autoScroller.songLoaded();
    stack.clearPages();
    refreshPartButtons();
}
