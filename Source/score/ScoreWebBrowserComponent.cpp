#include "ScoreWebBrowserComponent.h"
#include "BrowserNavigationPolicy.h"
#include "base/PlayerLog.h"

namespace
{
    // Addresses are logged without any query: a page address may carry a user's token.
    juce::String loggable (const juce::String& address)
    {
        return address.upToFirstOccurrenceOf ("?", false, false);
    }
}

// On X11 the page is a window of its own, which the framework leaves on screen when the browser
// or one of its parents is hidden: it would cover the next view. Taking the page's component out
// of the browser unmaps that window; putting it back maps it again.
class ScoreWebBrowserComponent::ShowingWatcher : public juce::ComponentMovementWatcher
{
public:
    explicit ShowingWatcher (ScoreWebBrowserComponent& b) : juce::ComponentMovementWatcher (&b), browser (b) {}

    using juce::ComponentMovementWatcher::componentMovedOrResized;
    using juce::ComponentMovementWatcher::componentVisibilityChanged;

    void componentMovedOrResized (bool, bool) override {}
    void componentPeerChanged() override { browser.followShowing(); }
    void componentVisibilityChanged() override { browser.followShowing(); }

private:
    ScoreWebBrowserComponent& browser;
};

ScoreWebBrowserComponent::ScoreWebBrowserComponent (juce::File folder)
    : juce::WebBrowserComponent (juce::WebBrowserComponent::Options().withKeepPageLoadedWhenBrowserIsHidden()),
      songsFolder (std::move (folder))
{
    setName ("score browser");
    showingWatcher = std::make_unique<ShowingWatcher> (*this);
    followShowing();
}

ScoreWebBrowserComponent::~ScoreWebBrowserComponent() = default;

void ScoreWebBrowserComponent::childrenChanged()
{
    juce::WebBrowserComponent::childrenChanged();
    followShowing();
}

void ScoreWebBrowserComponent::followShowing()
{
    if (isShowing())
    {
        if (auto* page = pageWindow.getComponent())
        {
            pageWindow = nullptr;
            addAndMakeVisible (page);
            page->setBounds (getLocalBounds());
        }
    }
    else if (pageWindow == nullptr && getNumChildComponents() > 0)
    {
        pageWindow = getChildComponent (0);
        removeChildComponent (pageWindow);
    }
}

bool ScoreWebBrowserComponent::loadAddress (const juce::String& address)
{
    if (BrowserNavigationPolicy::forScoreBrowser (address, songsFolder) != BrowserNavigationPolicy::Decision::allow)
    {
        plog ("*** score browser refused = " + loggable (address));
        return false;
    }
    requestedAddress = address;
    goToURL (address);
    return true;
}

juce::String ScoreWebBrowserComponent::getBrowserURL() const
{
    return loadedAddress.isNotEmpty() ? loadedAddress : requestedAddress;
}

bool ScoreWebBrowserComponent::pageAboutToLoad (const juce::String& newURL)
{
    const auto allowed = BrowserNavigationPolicy::forScoreBrowser (newURL, songsFolder) == BrowserNavigationPolicy::Decision::allow;
    plog ("*** pageAboutToLoad " + loggable (newURL) + (allowed ? "" : " (refused)"));
    return allowed;
}

void ScoreWebBrowserComponent::pageFinishedLoading (const juce::String& url)
{
    plog ("*** pageFinishedLoading " + loggable (url));
    loadedAddress = url;
    if (onPageLoaded)
        onPageLoaded (url);
}

void ScoreWebBrowserComponent::newWindowAttemptingToLoad (const juce::String& newURL)
{
    plog ("*** new window refused " + loggable (newURL));
}
