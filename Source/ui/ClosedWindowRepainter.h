#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** Repaints a component whenever one of the program's own desktop windows goes away (an alert,
    the version box, a dragged row's image). Without a compositor, the X server leaves what such
    a window covered for the program to redraw, and the framework's expose handling does not
    repaint it for windows of the same program. Message thread only. */
class ClosedWindowRepainter : private juce::Timer
{
public:
    explicit ClosedWindowRepainter (juce::Component& toRepaint);
    ~ClosedWindowRepainter() override;

private:
    void timerCallback() override;

    juce::Component& component;
    int lastNumWindows = 0;
};
