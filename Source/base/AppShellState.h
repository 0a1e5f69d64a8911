#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** Process-wide state of the application shell, fixed at start-up from the marker files. */
struct AppShellState
{
    juce::String gSongWildcard { "song_*.js" };   ///< pattern of local song metadata files
    juce::String gImportSettingsPath;              ///< handed to song assembly, which ignores it
    int gPlayerType = 3;                           ///< 2 when "xyz.cst" exists

    int gViewMode = 1;                             ///< the view shown: 1 Player ... 16 Feedback (6 unused)
    bool gLibraryActive = false;                   ///< the last song list view was the library, not the set list

    bool gFloatingVideo = false;                           ///< the floating video window should show
    juce::Component::SafePointer<juce::Component> floatingVideoWindow;   ///< exists once the keyboard made it

    void reset() { *this = AppShellState(); }
};

/** The one instance of the shell's state. */
AppShellState& appShell();
