/*
 * Gives LibraryHost its default modal dialogs, each of which raises gShowingAlert for as long as
 * it is open.
 */
#include "LibraryHost.h"
#include "online/UserState.h"

namespace
{
    /** Keeps gShowingAlert set while a modal box is open, so the player's timers wait. */
    struct ShowingAlert
    {
        // Saves the earlier flag value and restores it on destruction, so a nested dialog does not
        // clear the flag while an outer one is still open.
        ShowingAlert() : previous (userState().gShowingAlert) { userState().gShowingAlert = true; }
        ~ShowingAlert() { userState().gShowingAlert = previous; }
        bool previous;
    };
}

void LibraryHost::showAlert (const juce::String& title, const juce::String& message)
{
    ShowingAlert showing;
    juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::WarningIcon, title, message, "OK");
}

int LibraryHost::askQuestion (const juce::String& title, const juce::String& message,
                              const juce::String& okText, const juce::String& cancelText)
{
    ShowingAlert showing;
    juce::AlertWindow window (title, message, juce::MessageBoxIconType::QuestionIcon);
    window.addButton (okText, 1, juce::KeyPress (juce::KeyPress::returnKey));
    window.addButton (cancelText, 0, juce::KeyPress (juce::KeyPress::escapeKey));
    // runModalLoop blocks until a button is pressed and returns that button's code: 1 for okText
    // (Return), 0 for cancelText (Escape).
    return window.runModalLoop();
}
