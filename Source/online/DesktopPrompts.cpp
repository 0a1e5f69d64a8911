/*
 * Implements the prompts with framework alert windows. The blocking calls run a modal loop on the
 * calling thread, the async warning returns at once, and exiting shuts down the log before
 * stopping the process.
 */
#include "DesktopPrompts.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include "base/PlayerLog.h"
#include <cstdlib>

void DesktopPrompts::showWarning (const juce::String& title, const juce::String& text)
{
    juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::WarningIcon, title, text, "OK");
}

void DesktopPrompts::showWarningAsync (const juce::String& title, const juce::String& text)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, text, "OK");
}

bool DesktopPrompts::askOkCancel (const juce::String& title, const juce::String& text)
{
    juce::AlertWindow window (title, text, juce::MessageBoxIconType::QuestionIcon);
    // Return maps to result 1 and Escape to 0, so dismissing with Escape reads as cancel.
    window.addButton ("ok", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window.addButton ("cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    return window.runModalLoop() == 1;
}

bool DesktopPrompts::runLoginDialog (const std::function<void (const juce::String&, const juce::String&)>& attemptLogin)
{
    juce::AlertWindow window ("You need to log in to do this",
                              "Please enter your ZORL Quorvane username and password",
                              juce::MessageBoxIconType::QuestionIcon);
    window.addTextEditor ("username", "username", "Username:");
    window.addTextEditor ("password", "password", "Password:", true);
    window.addButton ("ok", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window.addButton ("cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // Only a cancel returns false; once the user confirms, the result is true whatever the login
    // attempt did.
    if (window.runModalLoop() != 1)
        return false;

    window.setMessage ("Logging in - please wait...");
    // The attempt runs synchronously here, so the wait cursor covers exactly its duration.
    juce::MouseCursor::showWaitCursor();
    attemptLogin (window.getTextEditorContents ("username"), window.getTextEditorContents ("password"));
    juce::MouseCursor::hideWaitCursor();
    window.setVisible (false);
    return true;
}

void DesktopPrompts::exitProcess (int exitCode)
{
    plog ("exitProcess " + juce::String (exitCode));
    // The log is shut down first because std::_Exit skips destructors and exit handlers.
    PlayerLog::shutdown();
    // At once, as promised to the user: nothing is saved at exit anyway.
    std::_Exit (exitCode);
}

DesktopPrompts& DesktopPrompts::instance()
{
    // Built on first call and kept for the life of the process.
    static DesktopPrompts prompts;
    return prompts;
}
