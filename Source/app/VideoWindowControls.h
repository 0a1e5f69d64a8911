#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** The video buttons' actions on the floating video window. Each does nothing while
    that window does not exist. */
class VideoWindowControls
{
public:
    /** "switch view": the placement code advances, wrapping from 6 back to 1. */
    void switchView();
    /** "fixed window": 300 x 200, the framework's own title bar, always on top. */
    void fixedWindow();
    /** "floating window": 300 x 200 with the native title bar. */
    void floatingWindow();
    /** "hide video": parked at (-100, -100), 50 x 50; the floating video flag goes. */
    void hideVideo();
    /** "show video": 300 x 200, the flag set, placed 500 pixels below and right of the main window. */
    void showVideo (juce::Point<int> mainWindowPosition);

    int getPlacementCode() const { return placementCode; }

private:
    static juce::ResizableWindow* window();
    static void useNativeTitleBar (juce::ResizableWindow&, bool native);

    int placementCode = 1;
};
