#pragma once
#include "PracticeMixExport.h"
#include <juce_gui_basics/juce_gui_basics.h>

/** Runs a practice-mix export on a worker thread behind a progress window with "Cancel".
    Create with new and launch(): the object deletes itself once finished. */
class PracticeMixExportWindow : private juce::ThreadWithProgressWindow
{
public:
    PracticeMixExportWindow (std::shared_ptr<const MediaSource> media, PracticeMixOptions options, juce::File target);

    /** On the message thread when done: success, or the reason (also "cancelled"). */
    std::function<void (bool ok, const juce::String& error)> onFinished;

    void launch();

private:
    void run() override;
    void threadComplete (bool userPressedCancel) override;

    PracticeMixExport exporter;
    const juce::File target;
    bool ok = false;
    juce::String error;
};
