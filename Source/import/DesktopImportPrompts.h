#pragma once
#include "ImportPrompts.h"
#include <juce_gui_basics/juce_gui_basics.h>

/** The import's questions, alerts, folder chooser, dialog and progress window as framework
    windows. Modal: each call returns once the operator has answered. */
class DesktopImportPrompts : public ImportPrompts
{
public:
    /** owner: the main window; the "Import stems" dialog opens 50 pixels right of and below its
        top-left corner (of the screen without one). */
    explicit DesktopImportPrompts (const juce::Component* owner = nullptr) : owner (owner) {}

    bool askOkCancel (const juce::String& title, const juce::String& text) override;
    void showWarning (const juce::String& title, const juce::String& text) override;
    void showMessage (const juce::String& title, const juce::String& text) override;
    juce::File chooseFolder (const juce::String& title, const juce::File& startFolder) override;
    DialogButton runImportDialog (ImportDialogModel& model) override;
    bool runConversion (const std::function<void (const ProgressSink&)>& work,
                        const std::function<void()>& requestCancel) override;

private:
    const juce::Component* owner;
};
