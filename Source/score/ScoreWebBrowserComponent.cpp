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

ScoreWebBrowserComponent::ScoreWebBrowserComponent (juce::File folder)
    : juce::WebBrowserComponent (juce::WebBrowserComponent::Options().withKeepPageLoadedWhenBrowserIsHidden()),
      songsFolder (std::move (folder))
{
    setName ("score browser");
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
