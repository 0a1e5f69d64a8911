#pragma once
#include <juce_gui_extra/juce_gui_extra.h>
#include <functional>

/** The embedded browser of the score and tutorial views. It loads only what the navigation policy
    allows, never opens new windows, and remembers the address of the page it shows. */
class ScoreWebBrowserComponent : public juce::WebBrowserComponent
{
public:
    /** songsFolder: the only folder whose ".html" files it may show. */
    explicit ScoreWebBrowserComponent (juce::File songsFolder);
    ~ScoreWebBrowserComponent() override;

    /** Loads the address when the policy allows it; false (nothing loaded) otherwise. */
    bool loadAddress (const juce::String& address);

    /** The address of the page shown (the last one that finished loading, else the last asked for). */
    juce::String getBrowserURL() const;

    /** Called after each page has loaded, with its address. */
    std::function<void (const juce::String&)> onPageLoaded;

    bool pageAboutToLoad (const juce::String& newURL) override;
    void pageFinishedLoading (const juce::String& url) override;
    void newWindowAttemptingToLoad (const juce::String& newURL) override;

    /** True while the page's own window is on screen. */
    bool isPageWindowAttached() const noexcept { return pageWindow == nullptr; }

private:
    class ShowingWatcher;

    void childrenChanged() override;
    void followShowing();

    juce::File songsFolder;
    juce::String requestedAddress, loadedAddress;
    std::unique_ptr<ShowingWatcher> showingWatcher;
    juce::Component::SafePointer<juce::Component> pageWindow;   // the page's window while it is off the screen

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScoreWebBrowserComponent)
};
