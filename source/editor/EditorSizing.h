#pragma once

#include "state/AppInfo.h"

// The editor's window arithmetic, free of any window so it can be checked
// number by number: the default size for a display and a display size, the
// resize limits, the remembered size brought into those limits, and the menu
// bar's share of the height.
namespace EditorSizing
{
    // Nearest integer, halves away from zero.
    int roundHalfAway (double x) noexcept;

    struct Size
    {
        int width = 0;
        int height = 0;
        bool operator== (const Size& other) const noexcept { return width == other.width && height == other.height; }
    };

    struct Limits
    {
        int minWidth = 1;
        int minHeight = 1;
        int maxWidth = 1;
        int maxHeight = 1;
    };

    // 0.5, 0.75, 1.0, 1.25 or 1.5 for the display sizes 0 to 4; 1.0 for anything else.
    double scaleFactorFor (int guiScalePreset) noexcept;

    // The default window size on a screen area of the given size (the display's
    // user area) for a display size.
    Size defaultWindowSize (const AppInfo& info, int screenWidth, int screenHeight, int guiScalePreset) noexcept;

    // Resize limits on a screen of the given width; the height plays no part.
    Limits resizeLimits (const AppInfo& info, int screenWidth) noexcept;

    // A remembered size brought into the limits axis by axis, keeping its own proportions.
    Size limitRememberedSize (float savedWidth, float savedHeight, const Limits& limits) noexcept;

    // Below the smallest size the editor stores as its remembered size.
    bool isTooSmallToRemember (const AppInfo& info, int width, int height) noexcept;

    // Height of the menu bar across the top of an editor of the given height.
    int menuBarHeight (const AppInfo& info, int editorHeight) noexcept;
}
