/*
 * Desktop versions of the import prompts: blocking alert boxes, a folder chooser, the stems dialog
 * run modally at a fixed offset from the owner, and the conversion run inside a progress window.
 */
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
    // An empty File stands for a cancelled choice.
    return chooser.browseForDirectory() ? chooser.getResult() : juce::File();
}

ImportPrompts::DialogButton DesktopImportPrompts::runImportDialog (ImportDialogModel& model)
{
    juce::DialogWindow::LaunchOptions options;
    // The dialog's buttons end whatever component is modal with the button's value, which
    // runModalLoop below returns.
    auto* dialog = new ImportStemsDialog (model, [] (DialogButton button) {
        if (auto* modal = juce::Component::getCurrentlyModalComponent())
            modal->exitModalState ((int) button);
    });
    // The dialog window takes ownership of the content, so the raw new is not deleted here.
    options.content.setOwned (dialog);
    options.dialogTitle = "Import stems";
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;

    // The dialog is almost as big as the main window: it sits at a fixed place over the
    // window's top left rather than centred, where its buttons could leave a small screen.
    auto* window = options.launchAsync();
    // With no owner, the offset is taken from the screen's origin.
    const auto origin = owner != nullptr ? owner->getScreenPosition() : juce::Point<int>();
    window->setTopLeftPosition (origin + juce::Point<int> (50, 50));
    const int result = window->runModalLoop();
    // Any result other than ok or parseFolderName, including closing the window another way,
    // becomes cancel.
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
    // Blocks until the work ends and returns what the progress window's runThread reports.
    return window.runThread();
}
