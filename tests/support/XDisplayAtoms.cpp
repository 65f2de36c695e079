// On a bare X server (Xvfb without a window manager) the window-manager atoms such
// as WM_PROTOCOLS do not exist until some client creates them. JUCE only looks them
// up, gets None, and then sets a property named None on every new window, which the
// server answers with BadAtom and the process exits. A desktop always has them; so
// that tests opening windows behave as on a desktop, they are created here once,
// before main() starts JUCE, through the X library JUCE itself loads at run time.
// The connection stays open until the process ends: a server without clients
// resets itself, and a reset forgets every atom.

#if defined (__linux__)

#include <cstdlib>
#include <dlfcn.h>
#include <initializer_list>

namespace
{
    struct CreateWindowManagerAtoms
    {
        CreateWindowManagerAtoms()
        {
            if (std::getenv ("DISPLAY") == nullptr)
                return;

            x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
            if (x11 == nullptr)
                return;

            using OpenDisplay  = void* (*) (const char*);
            using InternAtom   = unsigned long (*) (void*, const char*, int);
            using CloseDisplay = int (*) (void*);

            auto openDisplay  = reinterpret_cast<OpenDisplay>  (dlsym (x11, "XOpenDisplay"));
            auto internAtom   = reinterpret_cast<InternAtom>   (dlsym (x11, "XInternAtom"));
            closeDisplay      = reinterpret_cast<CloseDisplay> (dlsym (x11, "XCloseDisplay"));

            if (openDisplay == nullptr || internAtom == nullptr || closeDisplay == nullptr)
                return;

            display = openDisplay (nullptr);
            if (display == nullptr)
                return;

            for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                      "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                                      "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL" })
                internAtom (display, name, 0);
        }

        ~CreateWindowManagerAtoms()
        {
            if (display != nullptr)
                closeDisplay (display);
            // libX11 stays loaded: JUCE holds its own handle to it.
        }

        void* x11 = nullptr;
        void* display = nullptr;
        int (*closeDisplay) (void*) = nullptr;
    };

    const CreateWindowManagerAtoms createWindowManagerAtoms;
}

#endif
