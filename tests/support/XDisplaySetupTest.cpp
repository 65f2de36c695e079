#include <gtest/gtest.h>

#if defined (__linux__)

#include <X11/Xlib.h>

#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

// A test process whose X server closes its connection fails with a message that names
// the display, instead of dying from SIGPIPE without a word.
TEST (XDisplaySetup, ALostDisplayFailsTheTestAndNamesTheDisplay)
{
    const char* display = std::getenv ("DISPLAY");
    if (display == nullptr)
        GTEST_SKIP() << "no X display";

    auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    ASSERT_NE (x11, nullptr);

    auto openDisplay = reinterpret_cast<Display* (*) (const char*)> (dlsym (x11, "XOpenDisplay"));
    auto rootWindow  = reinterpret_cast<Window (*) (Display*)> (dlsym (x11, "XDefaultRootWindow"));
    auto createPixmap = reinterpret_cast<Pixmap (*) (Display*, Drawable, unsigned, unsigned, unsigned)> (dlsym (x11, "XCreatePixmap"));
    auto killClient  = reinterpret_cast<int (*) (Display*, XID)> (dlsym (x11, "XKillClient"));
    auto noOp        = reinterpret_cast<int (*) (Display*)> (dlsym (x11, "XNoOp"));
    auto flush       = reinterpret_cast<int (*) (Display*)> (dlsym (x11, "XFlush"));
    auto socketOf    = reinterpret_cast<int (*) (Display*)> (dlsym (x11, "XConnectionNumber"));
    auto sync        = reinterpret_cast<int (*) (Display*, Bool)> (dlsym (x11, "XSync"));

    EXPECT_EXIT (
        {
            // Another client has the server close this process's connection.
            auto* connection = openDisplay (nullptr);
            auto* other = openDisplay (nullptr);
            const auto resource = createPixmap (connection, rootWindow (connection), 1, 1, 1);
            sync (connection, False);
            killClient (other, resource);
            sync (other, False);

            // The X library checks the socket before it writes, so only a close that
            // falls between that check and the write meets the write. Writing to the
            // socket directly stands for that moment.
            const char byte = 0;
            [[maybe_unused]] const auto written = ::write (socketOf (connection), &byte, 1);

            noOp (connection);
            flush (connection);
            std::exit (0);
        },
        ::testing::ExitedWithCode (1), std::string ("lost its connection to X display ") + display + ":");
}

#endif
