/*
 * Checks ImportProgressWindow from the message thread's side. Each test builds the window from a
 * work function that reports progress through a sink and a cancel callback, launches its thread,
 * and drives the message loop with pumpUntil so the alert window and its button can appear and be
 * clicked. The first test shows that cancelling goes through the callback and lets the work end by
 * itself. The second shows that finished work closes the window without calling the callback.
 */
#include <gtest/gtest.h>
#include "import/ImportProgressWindow.h"
#include <atomic>

namespace
{
    // Polls the condition between 5 ms runs of the dispatch loop, at most 1000 rounds (about five
    // seconds), then checks it once more so the result reflects the state after the last round.
    bool pumpUntil (const std::function<bool()>& condition)
    {
        for (int i = 0; i < 1000 && ! condition(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        return condition();
    }

    // Returns the first button child of the first visible alert window among the top-level
    // windows, or nullptr when none is showing; the tests treat that button as the progress
    // window's cancel button.
    juce::Button* progressCancelButton()
    {
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)); alert != nullptr && alert->isVisible())
                for (auto* child : alert->getChildren())
                    if (auto* button = dynamic_cast<juce::Button*> (child))
                        return button;
        return nullptr;
    }
}

TEST (ImportProgressWindow, CancelAsksTheWorkToStopAndWaitsForIt)
{
    std::atomic<bool> cancelRequested { false }, workEnded { false };
    std::atomic<int> progressReports { 0 };

    // The work loops until the cancel callback sets the flag, so a cancel request is the only way
    // it can end.
    ImportProgressWindow window ([&] (const ImportPrompts::ProgressSink& progress) {
                                     // Stands for a build that only stops when its cancel flag is set.
                                     while (! cancelRequested)
                                     {
                                         progress (0.5);
                                         ++progressReports;
                                         juce::Thread::yield();
                                     }
                                     workEnded = true;
                                 },
                                 [&] { cancelRequested = true; });
    window.launchThread();
    // Waiting for both a progress report and a visible button makes the click land while the work
    // is still looping.
    ASSERT_TRUE (pumpUntil ([&] { return progressReports > 0 && progressCancelButton() != nullptr; }));

    progressCancelButton()->triggerClick();
    // The thread must stop on its own once the flag is set; the later checks then show which path
    // ended it.
    ASSERT_TRUE (pumpUntil ([&] { return ! window.isThreadRunning(); }));
    EXPECT_TRUE (cancelRequested);
    EXPECT_TRUE (workEnded);   // it ended by itself: a killed thread never gets here
}

TEST (ImportProgressWindow, WorkThatEndsClosesTheWindowWithoutCancelling)
{
    std::atomic<bool> cancelRequested { false };
    ImportProgressWindow window ([] (const ImportPrompts::ProgressSink& progress) { progress (1.0); },
                                 [&] { cancelRequested = true; });
    window.launchThread();
    // The work reports 1.0 and returns at once, so the window must close by itself, leaving no
    // visible alert button, and the cancel callback must never run.
    ASSERT_TRUE (pumpUntil ([&] { return ! window.isThreadRunning() && progressCancelButton() == nullptr; }));
    EXPECT_FALSE (cancelRequested);
}
