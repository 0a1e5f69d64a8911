#pragma once
#include "ColourSelectorWindow.h"

/** The keys' side of the floating video window: created on first use and then kept,
    placed beside the main component while the floating-video flag is set, parked
    off-screen with no size while it is not. The app-state timer shows and hides it
    with the application's focus. */
class ColourSelectorWindowControl
{
public:
    ColourSelectorWindowControl (juce::Component& mainComponent, juce::Component& movieContainer);
    ~ColourSelectorWindowControl();

    /** "!": flips the floating-video flag and places or parks the window. */
    void toggle();
    /** ":" and ";": show or hide the window, if it exists. */
    void show();
    void hide();
    /** "[" ... "|": placement codes 1 .. 5, if the window exists. */
    void setPlacement (int code);

    ColourSelectorWindow* getWindow() const { return window.get(); }

    /** The video buttons of the main component follow the flag. */
    std::function<void (bool shown)> onVideoButtonsShown;

    static constexpr int width = 300, height = 200, offset = 500;

private:
    void createWindow();
    void place();
    void park();
    void showWithoutTakingKeys();

    juce::Component& mainComponent;
    juce::Component& movieContainer;
    std::unique_ptr<ColourSelectorWindow> window;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColourSelectorWindowControl)
};
