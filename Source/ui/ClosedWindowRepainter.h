#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** Repaints the program's windows whenever one of its own desktop windows goes away (an alert,
    the version box, a combo box's menu, a dragged row's image). Without a compositor, the X server
    leaves what such a window covered for the program to redraw, and the framework's expose handling
    does not repaint it for windows of the same program. Message thread only. */
class ClosedWindowRepainter : private juce::Timer
{
public:
    ClosedWindowRepainter();
    ~ClosedWindowRepainter() override;

private:
    void timerCallback() override;

    int lastNumWindows = 0;
};
