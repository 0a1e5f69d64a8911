/*
 * Shows the help guide in an embedded browser window. HelpWindow::show writes the embedded guide
 * into the songs folder on the first call, then creates a single HelpDocumentWindow for that file;
 * later calls only show it and bring it to the front. The window's Browser subclass asks
 * BrowserNavigationPolicy about each address. Allowed pages load, outside ones go to the
 * openOutside callback, and the rest are refused and logged. The close button only hides the
 * window, and HelpWindow's destructor hides it and releases it without deleting it.
 */
#include "HelpWindow.h"
#include "BrowserNavigationPolicy.h"
#include "HelpDocument.h"
#include "ScoreFileNames.h"
#include "base/PlayerLog.h"

class HelpDocumentWindow::Browser : public juce::WebBrowserComponent
{
public:
    // Keeps its own copy of the help file, because every navigation decision is judged against it.
    Browser (HelpDocumentWindow& w, juce::File file) : owner (w), helpFile (std::move (file)) {}

    bool pageAboutToLoad (const juce::String& newURL) override
    {
        switch (BrowserNavigationPolicy::forHelpWindow (newURL, helpFile))
        {
            case BrowserNavigationPolicy::Decision::allow:        return true;
            // When openOutside is empty nothing is launched, but the embedded browser still stays
            // on the guide.
            case BrowserNavigationPolicy::Decision::openOutside:  if (owner.openOutside) owner.openOutside (newURL); return false;
            case BrowserNavigationPolicy::Decision::refuse:       break;
        }
        // Only the part before "?" is logged, so a query part never reaches the log.
        plog ("*** help window refused " + newURL.upToFirstOccurrenceOf ("?", false, false));
        return false;
    }

    void pageFinishedLoading (const juce::String& url) override
    {
        // Stored before the callback runs, so onPageLoaded and loadedAddress() agree on the newest
        // page.
        owner.loaded = url;
        if (owner.onPageLoaded)
            owner.onPageLoaded (url);
    }

    void newWindowAttemptingToLoad (const juce::String& newURL) override
    {
        // A new window never opens inside the help window. Only addresses the policy sends outside
        // are handed on; allowed and refused ones are dropped without a log line.
        if (BrowserNavigationPolicy::forHelpWindow (newURL, helpFile) == BrowserNavigationPolicy::Decision::openOutside
            && owner.openOutside)
            owner.openOutside (newURL);
    }

private:
    HelpDocumentWindow& owner;
    juce::File helpFile;
};

// address is declared before web, so it is already computed when the browser is created.
HelpDocumentWindow::HelpDocumentWindow (const juce::String& title, const juce::File& helpFile)
    : juce::DocumentWindow ({}, juce::Desktop::getInstance().getDefaultLookAndFeel()
                                    .findColour (juce::ResizableWindow::backgroundColourId),
                            juce::DocumentWindow::closeButton, true),
      address (ScoreFileNames::addressOf (helpFile)),
      web (std::make_unique<Browser> (*this, helpFile))
{
    setName (title);
    // The default hands the address to the system browser. It is set before goToURL, so even the
    // first load can use it.
    openOutside = [] (const juce::String& outside) { juce::URL (outside).launchInDefaultBrowser(); };

    auto content = std::make_unique<juce::Component> ("help content");
    content->setSize (900, 600);
    content->addAndMakeVisible (*web);
    web->setBounds (20, 20, 840, 520);
    // The window owns the content component but not the browser, which stays owned by web; the
    // destructor depends on this split.
    setContentOwned (content.release(), true);
    centreWithSize (getWidth(), getHeight());
    setVisible (true);
    toFront (true);
    // Loading starts only after the window is laid out, shown and in front.
    web->goToURL (address);
}

HelpDocumentWindow::~HelpDocumentWindow()
{
    // The browser lives in the content component, which the window deletes after us.
    if (auto* content = getContentComponent())
        content->removeChildComponent (web.get());
}

juce::WebBrowserComponent& HelpDocumentWindow::browser()
{
    return *web;
}

void HelpDocumentWindow::closeButtonPressed()
{
    // Nothing is destroyed, so a later show() brings back the same page without loading it again.
    setVisible (false);
}

//==============================================================================
HelpWindow::HelpWindow (juce::String t, juce::File folder) : title (std::move (t)), songsFolder (std::move (folder)) {}

HelpWindow::~HelpWindow()
{
    if (helpWindow == nullptr)
        return;
    // As with the score view: the browser inside may wait for ever on a helper process still
    // starting, so the window is hidden and left to the end of the process.
    helpWindow->setVisible (false);
    juce::ignoreUnused (helpWindow.release());
}

HelpDocumentWindow& HelpWindow::show()
{
    if (helpWindow == nullptr)
    {
        bool written = false;
        // writeInto returns the file even when writing fails, so the window still opens on
        // whatever is at that path.
        const auto file = HelpDocument::writeInto (songsFolder, HelpDocument::embedded(), &written);
        if (! written)
            plog ("*** help file could not be written: " + file.getFullPathName());
        // Created only once; later calls neither rewrite the file nor reload the page.
        helpWindow = std::make_unique<HelpDocumentWindow> (title, file);
    }
    helpWindow->setVisible (true);
    helpWindow->toFront (true);
    return *helpWindow;
}
