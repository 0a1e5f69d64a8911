#include "ClosedWindowRepainter.h"

ClosedWindowRepainter::ClosedWindowRepainter()
{
    lastNumWindows = juce::Desktop::getInstance().getNumComponents();
    startTimer (100);
}

ClosedWindowRepainter::~ClosedWindowRepainter()
{
    stopTimer();
}

void ClosedWindowRepainter::timerCallback()
{
    auto& desktop = juce::Desktop::getInstance();
    const int numWindows = desktop.getNumComponents();
    // Any of the windows left may have been under the one that went (a menu over a dialog).
    if (numWindows < lastNumWindows)
        for (int i = 0; i < numWindows; ++i)
            desktop.getComponent (i)->repaint();
    lastNumWindows = numWindows;
}
