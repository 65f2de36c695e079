/*
 * Converts the app's size settings into window sizes. It covers a default size from the screen and
 * a display-scale preset, the resize limits, the clamping of a remembered size and the menu bar's
 * height. Widths are bounded by the screen width and the app's minimum and maximum. Heights follow
 * from width divided by the aspect ratio, which is floored at 0.1.
 */
#include "EditorSizing.h"

#include <juce_core/juce_core.h>
#include <algorithm>
#include <cmath>

namespace EditorSizing
{
    int roundHalfAway (double x) noexcept
    {
        // std::round takes halves away from zero: 2.5 gives 3, −2.5 gives −3.
        return (int) std::round (x);
    }

    namespace
    {
        double aspectOf (const AppInfo& info) noexcept
        {
            return std::max ((double) info.aspectRatio, 0.1);
        }

        struct WidthRange
        {
            int minCandidate; // the minimum before its floor of one pixel
            int minWidth;
            int maxWidth;

            // Widths below the minimum snap up to it, others are capped at the maximum.
            int limit (int w) const noexcept { return minCandidate > w ? minWidth : std::min (w, maxWidth); }
        };

        WidthRange widthRange (const AppInfo& info, int screenWidth) noexcept
        {
            // Example: screen 1280, maxWidth 2400 and minWidth 800 give a range of 800 to 1280; a
            // minWidth above the cap is pulled down to it.
            const int maxW = std::max (1, std::min (screenWidth, roundHalfAway (info.maxWidth)));
            const int minC = std::min (maxW, roundHalfAway (info.minWidth));
            return { minC, std::max (1, minC), maxW };
        }
    }

    double scaleFactorFor (int guiScalePreset) noexcept
    {
        switch (guiScalePreset)
        {
            case 0: return 0.5;
            case 1: return 0.75;
            case 2: return 1.0;
            case 3: return 1.25;
            case 4: return 1.5;
            // Any preset outside 0 to 4 is treated as 1.0.
            default: return 1.0;
        }
    }

    Size defaultWindowSize (const AppInfo& info, int sw, int sh, int guiScalePreset) noexcept
    {
        const double a = aspectOf (info);
        const auto range = widthRange (info, sw);

        // The unscaled default: a fraction of the usable height at the fixed aspect ratio.
        const float f = juce::jlimit (0.1f, 1.0f, info.defaultHeightFraction);
        const int t = std::max (1, roundHalfAway ((float) sh * f));
        const int wi = std::max (1, roundHalfAway (t * a));
        int w0 = range.minCandidate > wi ? range.minWidth : std::min (wi, range.maxWidth);
        // Example: sh 1040, fraction 0.6 and aspect 1.6 give t 624, wi 998, w0 998 and h0 624,
        // with an 800 to 1280 range.
        int h0 = std::max (1, roundHalfAway (w0 / a));

        // Snapping up to the minimum width can push the height past the screen; the width is then
        // rebuilt from the full screen height.
        if (h0 > sh)
        {
            w0 = std::max (1, std::min (roundHalfAway (sh * a), sw));
            h0 = sh;
        }

        // Scaled by the display size, then shrunk to fit the screen.
        const double s = scaleFactorFor (guiScalePreset);
        const int ws = range.limit (std::max (1, roundHalfAway (w0 * s)));
        const int hs = std::max (1, roundHalfAway (h0 * s));

        // k never exceeds 1, so it only shrinks. At preset 4 the example's 998 by 624 becomes 1497
        // by 936, and the range caps ws at 1280. Then k = min(1040/936, 1280/1280, 1) = 1 and H =
        // 1280 / 1.6 = 800.
        const double k = std::min ({ (double) sh / hs, (double) range.maxWidth / ws, 1.0 });
        const int W = range.limit (std::max (1, roundHalfAway (ws * k)));
        const int H = std::max (1, roundHalfAway (W / a));

        // The minimum-width snap in limit can still make H exceed the screen height, which is what
        // the fallback below handles.
        if (H <= sh)
            return { W, H };

        return { std::max (1, std::min (roundHalfAway (a * sh), range.maxWidth)), sh };
    }

    Limits resizeLimits (const AppInfo& info, int screenWidth) noexcept
    {
        const double a = aspectOf (info);
        Limits limits;
        limits.maxWidth = std::max (1, std::min (roundHalfAway (info.maxWidth), screenWidth));
        limits.minWidth = std::max (1, std::min (roundHalfAway (info.minWidth), limits.maxWidth));
        limits.minHeight = std::max (1, roundHalfAway (limits.minWidth / a));
        // maxHeight is kept at or above minHeight.
        limits.maxHeight = std::max (limits.minHeight, roundHalfAway (limits.maxWidth / a));
        return limits;
    }

    Size limitRememberedSize (float savedWidth, float savedHeight, const Limits& limits) noexcept
    {
        // Width and height are clamped independently, so a saved size that is off the aspect ratio
        // stays off it.
        return { juce::jlimit (limits.minWidth, limits.maxWidth, juce::roundToInt (savedWidth)),
                 juce::jlimit (limits.minHeight, limits.maxHeight, juce::roundToInt (savedHeight)) };
    }

    bool isTooSmallToRemember (const AppInfo& info, int width, int height) noexcept
    {
        const int minW = juce::roundToInt (info.minWidth);
        // Uses info.minWidth without the screen cap that resizeLimits applies.
        return width < minW || height < std::max (1, roundHalfAway (minW / aspectOf (info)));
    }

    int menuBarHeight (const AppInfo& info, int editorHeight) noexcept
    {
        return roundHalfAway ((float) editorHeight * info.menuBarHeightFraction);
    }
}
