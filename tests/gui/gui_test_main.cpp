#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include "../support/TestHome.h"

namespace
{
    /** A bare virtual X server has no window manager, so the window-manager atoms that JUCE
        looks up "if they exist" are missing and the first desktop window fails with BadAtom.
        Creating them first lets tests put windows (alerts, notices) on the desktop. */
    void createWindowManagerAtoms()
    {
        // Loaded as JUCE loads it, at run time, so the runner needs no link to X11.
        auto* x11 = dlopen ("libX11.so.6", RTLD_NOW);
        if (x11 == nullptr)
            return;
        auto* openDisplay = reinterpret_cast<decltype (&XOpenDisplay)> (dlsym (x11, "XOpenDisplay"));
        auto* internAtom = reinterpret_cast<decltype (&XInternAtom)> (dlsym (x11, "XInternAtom"));
        auto* display = openDisplay != nullptr ? openDisplay (nullptr) : nullptr;
        if (display == nullptr || internAtom == nullptr)
            return;
        for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                            "_NET_WM_PING", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN",
                            "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
                            "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_NET_WM_ALLOWED_ACTIONS", "_MOTIF_WM_HINTS",
                            "_WIN_HINTS", "KWM_WIN_DECORATION", "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE" })
            internAtom (display, name, False);
        // The connection stays open: a virtual server resets, forgetting the atoms, when its last client leaves.
    }
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    // Whatever a test forgets to isolate still never reaches the real user's folders.
    TestHome home;
    createWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
