// The framework's X declarations are only visible with this set before its header.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include "X11InputWakeup.h"

namespace
{
    constexpr int checkEveryMs = 15;
}

X11InputWakeup::X11InputWakeup()
{
    startTimer (checkEveryMs);
}

X11InputWakeup::~X11InputWakeup()
{
    stopTimer();
}

void X11InputWakeup::wakeIfEventsWait()
{
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    if (windowing == nullptr || windowing->getDisplay() == nullptr || juce::ComponentPeer::getNumPeers() == 0)
        return;

    auto* display = windowing->getDisplay();
    auto* x = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    if (x->xEventsQueued (display, QueuedAlready) == 0)
        return;

    // A client message to one of our own windows: the framework ignores its unknown type.
    static const Atom wakeType = x->xInternAtom (display, "QUORVANE_WAKE", False);
    XEvent wake {};
    wake.xclient.type = ClientMessage;
    wake.xclient.window = (::Window) juce::ComponentPeer::getPeer (0)->getNativeHandle();
    wake.xclient.message_type = wakeType;
    wake.xclient.format = 32;
    x->xSendEvent (display, wake.xclient.window, False, NoEventMask, &wake);
    x->xFlush (display);
    ++wakeups;
}
