#include "WorkProgressWindow.h"

namespace
{
    // A negative time-out makes the window wait for the thread instead of killing it.
    constexpr int waitForeverWhenCancelling = -1;
}

WorkProgressWindow::WorkProgressWindow (const juce::String& title, Work w)
    : juce::ThreadWithProgressWindow (title, true, true, waitForeverWhenCancelling), work (std::move (w))
{
    setStatusMessage ("Getting ready...");
    addListener (this);
}

WorkProgressWindow::~WorkProgressWindow()
{
    removeListener (this);
}

bool WorkProgressWindow::runWork()
{
    const bool endedByItself = runThread();
    return endedByItself && succeeded.load();
}

void WorkProgressWindow::run()
{
    WorkControl control { cancel,
                          [this] (const juce::String& text) { setStatusMessage (text); },
                          [this] (double p) { setProgress (p); } };
    working = true;
    succeeded = work (control);
    working = false;
}

// The window also signals a thread that has already finished; only a signal to running work is a cancel.
void WorkProgressWindow::exitSignalSent()
{
    if (working.load())
        cancel = true;
}
