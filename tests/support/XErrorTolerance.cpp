// A plug-in's windows live in a host that installs its own X error handler, as every
// toolkit does: a request naming a window that has just been destroyed (a dialog
// closed while an event about it was still queued) is answered with BadWindow, and
// the toolkit shrugs. JUCE installs such a handler only in a standalone application,
// so a test process would get the X library's default one, which ends the process
// on that harmless race. Tests behave as under a host: BadWindow is ignored, and any
// other X error still stops the test loudly.

#if defined (__linux__)

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace
{
    int onXError (Display*, XErrorEvent* event)
    {
        if (event->error_code == BadWindow)
            return 0;

        std::fprintf (stderr, "X error %d on request %d.%d (resource 0x%lx)\n", (int) event->error_code,
                      (int) event->request_code, (int) event->minor_code, (unsigned long) event->resourceid);
        std::abort();
    }

    struct InstallXErrorHandler
    {
        InstallXErrorHandler()
        {
            // The same library JUCE loads at run time; the handler is process-wide.
            if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL))
                if (auto setHandler = reinterpret_cast<XErrorHandler (*) (XErrorHandler)> (dlsym (x11, "XSetErrorHandler")))
                    setHandler (onXError);
        }
    };

    const InstallXErrorHandler installXErrorHandler;
}

#endif
