#include "ClosedWindowRepainter.h"

ClosedWindowRepainter::ClosedWindowRepainter (juce::Component& toRepaint) : component (toRepaint)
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
    const int numWindows = juce::Desktop::getInstance().getNumComponents();
    if (numWindows < lastNumWindows)
        component.repaint();
    lastNumWindows = numWindows;
}
