#pragma once
#include <juce_gui_basics/juce_gui_basics.h>
#include <atomic>
#include <functional>

/** What a piece of work run under a progress window sees: a cancel flag that turns true when the
    user presses "Cancel", and the window's status text and bar (-1 for a moving bar). */
struct WorkControl
{
    const std::atomic<bool>& cancel;
    std::function<void (const juce::String&)> setStatus;
    std::function<void (double)> setProgress;

    bool isCancelled() const { return cancel.load(); }
};

/** A modal progress window with a "Cancel" button that runs one piece of work on its own thread.
    "Cancel" only raises the work's cancel flag; the window then waits for the work to return,
    however long that takes, so the thread is never killed half-way through writing a file. */
class WorkProgressWindow : public juce::ThreadWithProgressWindow,
                           private juce::Thread::Listener
{
public:
    /** The work returns true on success; it runs on the window's thread. */
    using Work = std::function<bool (WorkControl&)>;

    WorkProgressWindow (const juce::String& title, Work work);
    ~WorkProgressWindow() override;

    /** Shows the window until the work ends. True only when the work ended by itself and succeeded. */
    bool runWork();

    /** True when the user pressed "Cancel". */
    bool wasCancelled() const { return cancel.load(); }

private:
    void run() override;
    void exitSignalSent() override;

    Work work;
    std::atomic<bool> cancel { false }, working { false };
    std::atomic<bool> succeeded { false };
};
