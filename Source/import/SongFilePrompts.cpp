/*
 * Shows the song file alerts, questions and progress window on the desktop, and marks an alert as
 * open for the player's timers while a box is up.
 */
#include "SongFilePrompts.h"
#include "online/UserState.h"

namespace
{
    /** The player's timers wait while an alert is open. */
    struct AlertOpen
    {
        // Restores the earlier flag instead of clearing it, so a box opened inside another keeps
        // it set until the outer one closes.
        AlertOpen() : previous (userState().gShowingAlert) { userState().gShowingAlert = true; }
        ~AlertOpen() { userState().gShowingAlert = previous; }
        const bool previous;
    };
}

void DesktopSongFilePrompts::showAlert (const juce::String& title, const juce::String& text)
{
    AlertOpen open;
    juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::WarningIcon, title, text, "OK");
}

int DesktopSongFilePrompts::askQuestion (const juce::String& title, const juce::String& text,
                                         const std::vector<QuestionButton>& buttons)
{
    AlertOpen open;
    juce::AlertWindow window (title, text, juce::MessageBoxIconType::QuestionIcon);
    for (auto& button : buttons)
        window.addButton (button.text, button.result, button.key);
    // Returns the result value of the button pressed.
    return window.runModalLoop();
}

bool DesktopSongFilePrompts::runWithProgress (const juce::String& title, const WorkProgressWindow::Work& work)
{
    WorkProgressWindow window (title, work);
    return window.runWork();
}
