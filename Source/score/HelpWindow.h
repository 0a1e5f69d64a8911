#pragma once
#include <juce_gui_extra/juce_gui_extra.h>
#include <functional>

/** The help window: the user guide from the songs folder in an embedded browser. Links that
    leave the guide open in the system's browser. Closing only hides it. */
class HelpDocumentWindow : public juce::DocumentWindow
{
public:
    HelpDocumentWindow (const juce::String& title, const juce::File& helpFile);
    ~HelpDocumentWindow() override;

    void closeButtonPressed() override;

    /** The address the browser was asked to show. */
    const juce::String& helpAddress() const noexcept { return address; }

    /** The address of the page that finished loading last (empty before the first). */
    const juce::String& loadedAddress() const noexcept { return loaded; }

    /** Called after each page has loaded. */
    std::function<void (const juce::String&)> onPageLoaded;

    /** Hands an outside address to the system; replaced by tests. */
    std::function<void (const juce::String&)> openOutside;

    juce::WebBrowserComponent& browser();

private:
    class Browser;

    juce::String address, loaded;
    std::unique_ptr<Browser> web;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HelpDocumentWindow)
};

/** What the "Help" button opens: one help window for the life of its owner, created on the first
    click (writing the help file into the songs folder when it differs from the embedded guide),
    brought to the front on every later one. */
class HelpWindow
{
public:
    /** title: the main window's title; songsFolder: where "help.html" is kept. */
    HelpWindow (juce::String title, juce::File songsFolder);
    ~HelpWindow();

    /** The "Help" click: shows the one window and brings it to the front. */
    HelpDocumentWindow& show();

    /** The window, or null before the first click. */
    HelpDocumentWindow* window() const noexcept { return helpWindow.get(); }

private:
    juce::String title;
    juce::File songsFolder;
    std::unique_ptr<HelpDocumentWindow> helpWindow;
};
