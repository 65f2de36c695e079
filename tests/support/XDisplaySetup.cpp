// Makes the X display behave for a test process as a desktop does for a plug-in's
// host, before main() starts JUCE, through the X library JUCE itself loads at run time:
//
// - The display: the one CTest lent this test, when it runs under CTest's resource
//   allocation, else $DISPLAY.
// - X errors: a host installs its own handler, as every toolkit does. A request naming
//   a window that has just been destroyed (a dialog closed while an event about it
//   was still queued) is answered with BadWindow, and the toolkit shrugs. JUCE installs
//   such a handler only in a standalone application, so a test process would get the
//   X library's default one, which ends the process on that harmless race. BadWindow
//   is ignored; any other X error stops the test loudly.
// - A lost display: writing to a connection the server has closed raises SIGPIPE,
//   which would kill the process without a word. SIGPIPE is ignored instead, so the X
//   library sees the error and calls its I/O error handler, which names the display
//   and fails the test.
// - Window-manager atoms: on a bare X server (Xvfb without a window manager) atoms
//   such as WM_PROTOCOLS do not exist until some client creates them. JUCE only looks
//   them up, gets None, and then sets a property named None on every new window,
//   which the server answers with BadAtom. A desktop always has them, so they are
//   created here once. The connection stays open until the process ends.

#if defined (__linux__)

#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>

namespace
{
    std::string displayName;

    int onXError (Display*, XErrorEvent* event)
    {
        if (event->error_code == BadWindow)
            return 0;

        std::fprintf (stderr, "X error %d on request %d.%d (resource 0x%lx) on display %s\n", (int) event->error_code,
                      (int) event->request_code, (int) event->minor_code, (unsigned long) event->resourceid,
                      displayName.c_str());
        std::abort();
    }

    int onLostDisplay (Display*)
    {
        std::fprintf (stderr, "The test process lost its connection to X display %s: the server closed it or went "
                              "away, and the test cannot go on.\n", displayName.c_str());
        std::fflush (stderr);
        std::_Exit (1);
    }

    // CTest names the display it lent this test, as "id:<display number>,slots:1"
    // (tests/support/ctest-with-displays); it takes the place of $DISPLAY.
    void useTheDisplayCTestLent()
    {
        const char* lent = std::getenv ("CTEST_RESOURCE_GROUP_0_DISPLAYS");
        if (lent == nullptr || std::strncmp (lent, "id:", 3) != 0)
            return;

        const std::string number (lent + 3, std::strcspn (lent + 3, ",;"));
        setenv ("DISPLAY", (":" + number).c_str(), 1);
    }

    template <typename Function>
    Function symbol (void* library, const char* name)
    {
        return reinterpret_cast<Function> (dlsym (library, name));
    }

    struct XDisplaySetup
    {
        XDisplaySetup()
        {
            useTheDisplayCTestLent();

            const char* name = std::getenv ("DISPLAY");
            if (name == nullptr || *name == 0)
                return;

            displayName = name;
            std::signal (SIGPIPE, SIG_IGN);

            x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
            if (x11 == nullptr)
                return;

            auto setErrorHandler   = symbol<XErrorHandler (*) (XErrorHandler)> (x11, "XSetErrorHandler");
            auto setIOErrorHandler = symbol<XIOErrorHandler (*) (XIOErrorHandler)> (x11, "XSetIOErrorHandler");
            auto openDisplay       = symbol<Display* (*) (const char*)> (x11, "XOpenDisplay");
            auto internAtom        = symbol<Atom (*) (Display*, const char*, Bool)> (x11, "XInternAtom");
            closeDisplay           = symbol<int (*) (Display*)> (x11, "XCloseDisplay");

            if (setErrorHandler == nullptr || setIOErrorHandler == nullptr || openDisplay == nullptr
                || internAtom == nullptr || closeDisplay == nullptr)
                return;

            // The handlers are process-wide, so they serve JUCE's own connection too.
            setErrorHandler (onXError);
            setIOErrorHandler (onLostDisplay);

            display = openDisplay (nullptr);
            if (display == nullptr)
            {
                std::fprintf (stderr, "The test process cannot open X display %s.\n", displayName.c_str());
                std::exit (1);
            }

            for (const char* atom : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                      "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                                      "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL" })
                internAtom (display, atom, False);
        }

        ~XDisplaySetup()
        {
            if (display != nullptr)
                closeDisplay (display);
            // libX11 stays loaded: JUCE holds its own handle to it.
        }

        void* x11 = nullptr;
        Display* display = nullptr;
        int (*closeDisplay) (Display*) = nullptr;
    };

    const XDisplaySetup xDisplaySetup;
}

#endif
