#pragma once
#include <juce_gui_extra/juce_gui_extra.h>
#include "ScoreAutoScroll.h"
#include "ScoreDownloadJob.h"
#include "ScoreImageStack.h"
#include "ScorePartButtons.h"
#include "ScoreWebBrowserComponent.h"
#include "ScoreViewHost.h"
#include <array>

/** The "Score/Tab" and "Tutorials" views: the image-part buttons and the auto-scroll button, the
    score pages stacked in a viewport, the embedded browser for HTML scores and the score and tutorial
    link pages, the tutorial "Browse" and "Links" buttons, the address field with "Go" and "Save".

    The owner places it over designArea of the 1160 x 770 design canvas; inside, the controls keep
    their design rectangles scaled to the component's size. Views (gViewMode): 3 score, 10 score page
    of the user's own, 11 image score, 12 score links, 13 tutorials, 14 tutorial page of the user's
    own, 15 tutorial links. */
class ScoreView : public juce::Component
{
public:
    /** The area of the design canvas the view covers. */
    static const juce::Rectangle<int> designArea;

    ScoreView (ScoreViewHost& host, juce::File songsFolder, juce::String storageBase);
    ~ScoreView() override;

    /** True for the views this component shows. */
    static bool isShownIn (int viewMode) noexcept { return viewMode == 3 || (viewMode >= 10 && viewMode <= 15); }

    //==============================================================================
    /** "Score/Tab" of the left column. */
    void showScoreTab();
    /** "Tutorials" of the left column. */
    void showTutorials();
    /** Image-part button k (0 to 5). */
    void choosePart (int k);
    /** Tutorial "Browse": the user's own page for the song, with the address field. */
    void browseTutorial();
    /** Tutorial "Links": the song's tutorial links page. */
    void tutorialLinks();
    /** "Go": loads the address field's text. False when the address may not be loaded. */
    bool go();
    /** "Save": the address shown goes into the field and, in views 10 and 14, into the settings for the set list's song. */
    bool save();
    /** "Show Score"/"Hide Score" (a button of the marking tools): flips gScoreShown and returns the
        button's new text. */
    juce::String toggleShowScore();
    /** The auto-scroll button. */
    void clickAutoScroll();

    //==============================================================================
    /** Shows the score at a position of a file: an HTML score in the browser, an image score as the
        selected part's pages with the viewport at the position. */
    void showScore (int scoreLoc, const juce::String& fileName);

    /** Every tick of the section timer (100 ms): the score follows the song position (seconds). */
    void followPlayback (double songPosition);

    /** The time bar chose section sel. */
    void timeBarMovedTo (int sel);

    /** A song was loaded: the previous song's score leaves the screen. */
    void songLoaded();

    /** Re-applies the part buttons' captions and visibility (after a login or a song change). */
    void refreshPartButtons();

    //==============================================================================
    /** The score position at the top of the viewport (display position through the page layout). */
    int scrollPosition() const;
    /** Scrolls the viewport to a score position. */
    void scrollToScorePosition (int scoreLoc);

    /** Called with each position showScore shows (the marking tools' box shows it). */
    std::function<void (int)> onScorePositionShown;
    /** Called with a dropped score file's name (it joins the score image chooser). */
    std::function<void (const juce::String&)> onScoreFileDropped;
    /** Shows the "Sorry" message; replaced by tests. */
    std::function<void()> showNoPositionDataMessage;
    /** Tells the user that a score page was too large to show and was removed; replaced by tests. */
    std::function<void (const juce::String& pageName, const juce::String& reason)> showPageRefusedMessage;

    juce::TextButton& partButton (int k) { return *partButtons[(size_t) k]; }
    juce::TextButton& autoScrollButton() { return autoScroll; }
    juce::TextButton& tutorialBrowseButton() { return tutorialBrowse; }
    juce::TextButton& tutorialLinksButton() { return tutorialLinksTab; }
    juce::TextButton& goButton() { return goBtn; }
    juce::TextButton& saveButton() { return saveBtn; }
    juce::TextEditor& urlField() { return url; }
    ScoreWebBrowserComponent& browser();
    ScoreImageStack& imageStack() { return stack; }
    juce::Viewport& viewport() { return simpleViewport; }

    void resized() override;

private:
    enum class Clicked { scoreTab, part, tutorials, tutorialBrowse, tutorialLinks, scoreBrowse };

    void setView (int viewMode);
    void imagePath();
    void pagePath (Clicked clicked);
    void fetchMissingPages();
    void showPlayingSectionsPage();
    void showImageScore (int scoreLoc);
    void showDecodedPages();
    void showHtmlScore (int scoreLoc, const juce::String& fileName);
    void updateVisibility();
    void hideBrowser();
    juce::Array<juce::File> pageFilesOfSelectedPart() const;
    juce::String startPage() const;
    void place (juce::Component&, juce::Rectangle<int> design);
    void addButton (juce::TextButton&, const juce::String& name, std::function<void()> onClick);

    ScoreViewHost& host;
    juce::File songsFolder;
    juce::String storageBase;
    ScoreAutoScroll autoScroller;
    ScoreDownloader downloader;
    ScoreDownloadJob downloads;
    ScorePartButtons::Buttons buttonStates = ScorePartButtons::initial();

    std::array<std::unique_ptr<juce::TextButton>, ScorePartButtons::numButtons> partButtons;
    juce::TextButton autoScroll, tutorialBrowse, tutorialLinksTab, goBtn, saveBtn;
    juce::TextEditor url;
    juce::Viewport simpleViewport;
    ScoreImageStack stack;
    std::unique_ptr<ScoreWebBrowserComponent> web;
    std::unique_ptr<juce::LookAndFeel> browserLook;
    std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> designRects;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScoreView)
};
