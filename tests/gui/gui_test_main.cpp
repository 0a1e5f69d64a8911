#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "../support/TestHome.h"
#include "../online/LocalSongService.h"
#include <dlfcn.h>
#include <iostream>
#include <typeinfo>

namespace
{
    /** A bare virtual X server has no window manager, so the window-manager atoms that the
        framework looks up without creating do not exist, and a window that sets one of them
        is refused by the server. Creating them first makes the server look like a desktop.
        The connection stays open so that the server keeps them for the whole run. */
    class WindowManagerAtoms
    {
    public:
        WindowManagerAtoms()
        {
            library = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
            if (library == nullptr)
                return;

            using OpenDisplay = void* (*) (const char*);
            using InternAtom = unsigned long (*) (void*, const char*, int);
            using Sync = int (*) (void*, int);
            auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (library, "XOpenDisplay"));
            auto internAtom = reinterpret_cast<InternAtom> (dlsym (library, "XInternAtom"));
            auto sync = reinterpret_cast<Sync> (dlsym (library, "XSync"));
            if (openDisplay == nullptr || internAtom == nullptr || sync == nullptr)
                return;

            display = openDisplay (nullptr);
            if (display == nullptr)
                return;

            for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                                "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
                                "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                                "_NET_WM_STATE_FULLSCREEN", "_NET_WM_ALLOWED_ACTIONS", "_NET_FRAME_EXTENTS",
                                "_NET_WORKAREA", "_MOTIF_WM_HINTS", "_WIN_HINTS", "KWM_WIN_DECORATION",
                                "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE" })
                internAtom (display, name, 0);
            sync (display, 0);
        }

        ~WindowManagerAtoms()
        {
            if (display != nullptr)
                if (auto closeDisplay = reinterpret_cast<int (*) (void*)> (dlsym (library, "XCloseDisplay")))
                    closeDisplay (display);
            if (library != nullptr)
                dlclose (library);
        }

    private:
        void* library = nullptr;
        void* display = nullptr;
    };

    /** A dialog a test leaves open takes every later test's clicks and keys: the test that left
        it is named, and the run fails. */
    class ModalLeftOpenCheck : public ::testing::EmptyTestEventListener
    {
    public:
        void OnTestEnd (const ::testing::TestInfo& test) override
        {
            auto* modal = juce::ModalComponentManager::getInstance();
            if (modal->getNumModalComponents() == 0)
                return;
            std::cerr << "left open by " << test.test_suite_name() << "." << test.name() << ": "
                      << modal->getModalComponent (0)->getName() << " ("
                      << typeid (*modal->getModalComponent (0)).name() << ")" << std::endl;
            ++leftOpen;
            while (modal->getNumModalComponents() > 0)
                modal->getModalComponent (0)->exitModalState (0);
        }

        int leftOpen = 0;
    };
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    // Whatever a test forgets to isolate still never reaches the real user's folders.
    TestHome home;
    // The main window checks the song service as it starts: a local one answers, so no test
    // stops at the offline question.
    LocalSongService service;
    WindowManagerAtoms atoms;
    juce::ScopedJuceInitialiser_GUI juce;
    auto* modalCheck = new ModalLeftOpenCheck();   // the listener list owns it
    ::testing::UnitTest::GetInstance()->listeners().Append (modalCheck);
    const int result = RUN_ALL_TESTS();
    if (modalCheck->leftOpen == 0)
        return result;
    std::cerr << modalCheck->leftOpen << " test(s) left a dialog open (\"left open by\" above)" << std::endl;
    return 1;
}
