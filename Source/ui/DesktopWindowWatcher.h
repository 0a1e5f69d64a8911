#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps the program's windows honest on an X desktop without a compositor or window manager.

    - When one of its windows goes away (an alert, the version box, a combo box's menu, a dragged
      row's image), the X server leaves what it covered for the program to redraw, and the
      framework's expose handling does not repaint it for windows of the same program: every
      window left is repainted.
    - When a window maps under a pointer that rests there (a message box after a download), the
      framework's mouse source can keep the window it last saw, where nothing is under the pointer;
      the next press then reaches no component and the click is lost. The pointer is given to the
      window that is really under it whenever the two differ.

    Message thread only. */
class DesktopWindowWatcher : private juce::Timer
{
public:
    DesktopWindowWatcher();
    ~DesktopWindowWatcher() override;

private:
    void timerCallback() override;
    void repaintAfterAWindowWent();
    static void givePointerToTheWindowUnderIt();

    int lastNumWindows = 0;
};
