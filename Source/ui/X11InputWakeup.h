#pragma once
#include <juce_events/juce_events.h>

/** Keeps clicks and keys from waiting in Xlib's queue.

    The framework handles X events only when the connection to the X server has new bytes. Any
    round trip made elsewhere on the message thread (the pointer queries of tooltips, menus and
    hover checks) reads the events that came before its reply into Xlib's queue, where they stay
    until something else arrives: a click could wait there until the pointer next moved. This
    watch looks at the queue often and, when events wait in it, has the server send the program a
    message of its own, so that the framework wakes and handles them at once. */
class X11InputWakeup : private juce::Timer
{
public:
    X11InputWakeup();
    ~X11InputWakeup() override;

    /** How many times events were found waiting. */
    int getWakeups() const { return wakeups; }

private:
    void timerCallback() override { wakeIfEventsWait(); }
    void wakeIfEventsWait();

    int wakeups = 0;
};
