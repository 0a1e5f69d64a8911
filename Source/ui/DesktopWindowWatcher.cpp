#include "DesktopWindowWatcher.h"

DesktopWindowWatcher::DesktopWindowWatcher()
{
    lastNumWindows = juce::Desktop::getInstance().getNumComponents();
    startTimer (40);
}

DesktopWindowWatcher::~DesktopWindowWatcher()
{
    stopTimer();
}

void DesktopWindowWatcher::timerCallback()
{
    repaintAfterAWindowWent();
    givePointerToTheWindowUnderIt();
}

void DesktopWindowWatcher::repaintAfterAWindowWent()
{
    auto& desktop = juce::Desktop::getInstance();
    const int numWindows = desktop.getNumComponents();
    // Any of the windows left may have been under the one that went (a menu over a dialog).
    if (numWindows < lastNumWindows)
        for (int i = 0; i < numWindows; ++i)
            desktop.getComponent (i)->repaint();
    lastNumWindows = numWindows;
}

void DesktopWindowWatcher::givePointerToTheWindowUnderIt()
{
    auto& desktop = juce::Desktop::getInstance();
    auto source = desktop.getMainMouseSource();
    if (source.isDragging())
        return;

    const auto pointer = juce::Desktop::getMousePosition().toFloat();
    auto* underPointer = desktop.findComponentAt (pointer.roundToInt());
    if (underPointer == nullptr || underPointer == source.getComponentUnderMouse())
        return;

    // The same move the window would have reported: the mouse source then takes that window.
    if (auto* peer = underPointer->getPeer())
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, peer->globalToLocal (pointer),
                                juce::ModifierKeys::currentModifiers.withoutMouseButtons(),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
}
