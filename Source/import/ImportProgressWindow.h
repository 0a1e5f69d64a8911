#pragma once
#include "ImportPrompts.h"
#include <juce_gui_basics/juce_gui_basics.h>

/** The "converting song" progress window: runs the import's work on its thread. Cancel
    only signals the work to stop; the window waits for the thread to end by itself. */
class ImportProgressWindow : public juce::ThreadWithProgressWindow,
                             private juce::Thread::Listener
{
public:
    ImportProgressWindow (std::function<void (const ImportPrompts::ProgressSink&)> work,
                          std::function<void()> requestCancel);
    ~ImportProgressWindow() override;

    void run() override;

private:
    void exitSignalSent() override;

    std::function<void (const ImportPrompts::ProgressSink&)> work;
    std::function<void()> requestCancel;
};
