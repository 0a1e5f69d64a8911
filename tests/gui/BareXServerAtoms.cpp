#include <dlfcn.h>
#include <initializer_list>

namespace
{
    /** A virtual X server without a window manager lacks atoms such as WM_PROTOCOLS, which the
        framework only looks up, once, when it opens the display; a window put on the desktop
        then fails with BadAtom. Interning them before main, on a connection kept open for the
        life of the process, gives the tests the server a desktop session would have. */
    struct BareXServerAtoms
    {
        BareXServerAtoms()
        {
            auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
            if (x11 == nullptr)
                return;
            using OpenDisplay = void* (*) (const char*);
            using InternAtom = unsigned long (*) (void*, const char*, int);
            auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
            auto internAtom = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));
            if (openDisplay == nullptr || internAtom == nullptr || (display = openDisplay (nullptr)) == nullptr)
                return;

            for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                                "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                                "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO" })
                internAtom (display, name, 0);
        }

        void* display = nullptr;
    };

    BareXServerAtoms bareXServerAtoms;
}
