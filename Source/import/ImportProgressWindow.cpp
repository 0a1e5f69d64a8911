/*
 * Wraps the import's work in a framework progress window with a bar and a Cancel button. The
 * window registers as its own thread listener, so the exit signal that Cancel sends is passed on
 * to requestCancel. The fractions the work reports drive the bar.
 */
#include "ImportProgressWindow.h"

namespace
{
    // A negative time-out makes the window wait for the worker instead of killing it.
    constexpr int waitForWorkerToStop = -1;
}

ImportProgressWindow::ImportProgressWindow (std::function<void (const ImportPrompts::ProgressSink&)> w,
                                            std::function<void()> cancel)
    : juce::ThreadWithProgressWindow ("converting song", true, true, waitForWorkerToStop),
      work (std::move (w)), requestCancel (std::move (cancel))
{
    addListener (this);
}

ImportProgressWindow::~ImportProgressWindow()
{
    removeListener (this);
}

void ImportProgressWindow::exitSignalSent()
{
    requestCancel();
}

void ImportProgressWindow::run()
{
    // -1 shows a busy bar until the work reports its first fraction.
    setProgress (-1.0);
    setStatusMessage ("starting...");
    work ([this] (double fraction) { setProgress (fraction); });
    setStatusMessage ("Finishing off...");
}
