#include "DesktopImportPrompts.h"
#include "ImportProgressWindow.h"
#include "ImportStemsDialog.h"

bool DesktopImportPrompts::askOkCancel (const juce::String& title, const juce::String& text)
{
    return juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, title, text, "ok", "cancel");
}

void DesktopImportPrompts::showWarning (const juce::String& title, const juce::String& text)
{
    juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::WarningIcon, title, text);
}

void DesktopImportPrompts::showMessage (const juce::String& title, const juce::String& text)
{
    juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::InfoIcon, title, text);
}

juce::File DesktopImportPrompts::chooseFolder (const juce::String& title, const juce::File& startFolder)
{
    juce::FileChooser chooser (title, startFolder);
    return chooser.browseForDirectory() ? chooser.getResult() : juce::File();
}

ImportPrompts::DialogButton DesktopImportPrompts::runImportDialog (ImportDialogModel& model)
{
    juce::DialogWindow::LaunchOptions options;
    auto* dialog = new ImportStemsDialog (model, [] (DialogButton button) {
        if (auto* modal = juce::Component::getCurrentlyModalComponent())
            modal->exitModalState ((int) button);
    });
    options.content.setOwned (dialog);
    options.dialogTitle = "Import stems";
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;

    const int result = options.runModal();
    switch (result)
    {
        case (int) DialogButton::ok: return DialogButton::ok;
        case (int) DialogButton::parseFolderName: return DialogButton::parseFolderName;
        default: return DialogButton::cancel;
    }
}

bool DesktopImportPrompts::runConversion (const std::function<void (const ProgressSink&)>& work,
                                          const std::function<void()>& requestCancel)
{
    ImportProgressWindow window (work, requestCancel);
    return window.runThread();
}
