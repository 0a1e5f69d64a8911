#pragma once
#include "ImportPrompts.h"

/** The import's questions, alerts, folder chooser, dialog and progress window as framework
    windows. Modal: each call returns once the operator has answered. */
class DesktopImportPrompts : public ImportPrompts
{
public:
    bool askOkCancel (const juce::String& title, const juce::String& text) override;
    void showWarning (const juce::String& title, const juce::String& text) override;
    void showMessage (const juce::String& title, const juce::String& text) override;
    juce::File chooseFolder (const juce::String& title, const juce::File& startFolder) override;
    DialogButton runImportDialog (ImportDialogModel& model) override;
    bool runConversion (const std::function<void (const ProgressSink&)>& work,
                        const std::function<void()>& requestCancel) override;
};
