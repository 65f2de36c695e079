#include <gtest/gtest.h>

#include <dlfcn.h>

// Under a bare X server (Xvfb without a window manager) some window-manager
// atoms do not exist, and the framework then sends requests that the server
// refuses. A standalone application installs the framework's forgiving X error
// handler; a test executable is not one, so Xlib's default handler would end
// the process instead. This installs a handler that ignores such errors, as the
// framework's own does.
namespace
{
    int ignoreXError (void*, void*) { return 0; }

    class XErrorsAreNotFatal : public ::testing::Environment
    {
    public:
        void SetUp() override
        {
            if (auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL))
            {
                using Handler = int (*) (void*, void*);
                using SetHandler = Handler (*) (Handler);
                if (auto setHandler = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
                    setHandler (ignoreXError);
            }
        }
    };

    [[maybe_unused]] auto* const registered = ::testing::AddGlobalTestEnvironment (new XErrorsAreNotFatal);
}
