/*
 * Runs work through the progress window and checks how it ends. In the cancel case, a timer
 * presses the alert's Cancel button once the work says it has started. The work stops only by
 * polling its cancel flag, and the window must wait for it to return. The second case checks that
 * work which finishes on its own hands its own result back through runWork.
 */
#include <gtest/gtest.h>
#include "ui/WorkProgressWindow.h"

namespace
{
    /** Presses the progress window's "Cancel" button once the work has started. */
    struct CancelPresser : juce::Timer
    {
        WorkProgressWindow& window;
        std::atomic<bool>& workStarted;
        bool pressed = false;

        CancelPresser (WorkProgressWindow& w, std::atomic<bool>& started) : window (w), workStarted (started) { startTimer (20); }

        // Polled on the message thread every 20 ms, it acts only when the work has started and the
        // alert is showing, so the press cannot come before the work can see it.
        void timerCallback() override
        {
            auto* alert = window.getAlertWindow();
            if (! workStarted.load() || alert == nullptr || ! alert->isShowing())
                return;
            for (auto* child : alert->getChildren())
                if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == "Cancel")
                {
                    button->triggerClick();
                    pressed = true;
                    // The timer stops right after the press, so a later tick cannot press Cancel
                    // again.
                    stopTimer();
                }
        }
    };
}

TEST (WorkProgressWindow, CancelStopsTheWorkThroughItsFlagAndWaitsForIt)
{
    std::atomic<bool> started { false }, returned { false };
    WorkProgressWindow window ("Converting song to WAV...", [&] (WorkControl& control)
    {
        control.setStatus ("Converting song...");
        started = true;
        while (! control.isCancelled())
            juce::Thread::sleep (5);
        juce::Thread::sleep (300);   // the window must wait for a slow stop, never kill the thread
        returned = true;
        return true;
    });
    CancelPresser presser (window, started);

    // runWork reports false after a cancel, even though the work itself returned true.
    EXPECT_FALSE (window.runWork());
    EXPECT_TRUE (presser.pressed);
    EXPECT_TRUE (window.wasCancelled());
    // returned is only set after the 300 ms sleep, so true here shows that runWork waited for the
    // work to finish.
    EXPECT_TRUE (returned.load());
}

TEST (WorkProgressWindow, WorkThatEndsByItselfReportsItsResult)
{
    for (const bool result : { true, false })
    {
        WorkProgressWindow window ("uploading song", [result] (WorkControl& control)
        {
            control.setProgress (-1.0);
            control.setStatus ("starting...");
            // In the false round the work fails without being cancelled, so runWork must pass the
            // false through while wasCancelled stays false.
            return result && ! control.isCancelled();
        });
        EXPECT_EQ (window.runWork(), result);
        EXPECT_FALSE (window.wasCancelled());
    }
}
