/*
 * Checks the free sizing functions behind the editor window against fixed numbers: default sizes
 * per display and display-size preset, resize limits taken from the display width, clamping of a
 * remembered size and the cut-off below which one is dropped, the menu bar height and the rounding
 * helper. Every call takes a default AppInfo, so no window or message loop is involved.
 */
#include <gtest/gtest.h>

#include "editor/EditorSizing.h"

namespace
{
    struct DisplayCase
    {
        int screenWidth, screenHeight;
        EditorSizing::Size expected[5]; // 50, 75, 100, 125 and 150 percent
    };
}

namespace EditorSizing
{
    // Lets a failed EXPECT_EQ print a Size as "width x height"; gtest finds it by
    // argument-dependent lookup in the namespace of Size.
    void PrintTo (const Size& s, std::ostream* os) { *os << s.width << " x " << s.height; }
}

TEST (EditorSizing, DefaultSizesFollowTheDisplayAndTheDisplaySize)
{
    // Each preset scales the 100% width by its percentage, rounding halves up: on 1440 the 75%
    // width is 562.5, giving 563. Results are held to the resize limits, so the 50% width on 1920
    // (452.5) rises to 540 and the 150% width on 2560 (1821) stops at 1780.
    const DisplayCase cases[] = {
        { 1920, 1055, { { 540, 346 }, { 679, 435 }, { 905, 580 }, { 1131, 725 }, { 1358, 871 } } },
        { 1440, 875, { { 540, 346 }, { 563, 361 }, { 750, 481 }, { 938, 601 }, { 1125, 721 } } },
        { 2560, 1415, { { 607, 389 }, { 911, 584 }, { 1214, 778 }, { 1518, 973 }, { 1780, 1141 } } },
    };

    const AppInfo info;
    for (const auto& c : cases)
        for (int preset = 0; preset < 5; ++preset)
            EXPECT_EQ (EditorSizing::defaultWindowSize (info, c.screenWidth, c.screenHeight, preset), c.expected[preset])
                << c.screenWidth << " x " << c.screenHeight << ", display size " << preset;
}

TEST (EditorSizing, ALowDisplayGivesWayToItsHeightBelowTheMinimumWidth)
{
    // The height is capped at the display's 300, and the width follows the 540:346 proportion, 300
    // * 540 / 346 ≈ 468.2, which is below the usual 540 minimum.
    EXPECT_EQ (EditorSizing::defaultWindowSize (AppInfo(), 1920, 300, 2), (EditorSizing::Size { 468, 300 }));
}

TEST (EditorSizing, AnUnknownDisplaySizeCountsAsFullSize)
{
    const AppInfo info;
    for (int preset : { -1, 5, 99 })
        EXPECT_EQ (EditorSizing::defaultWindowSize (info, 1920, 1055, preset), (EditorSizing::Size { 905, 580 }));
}

TEST (EditorSizing, NoDisplayAtAllStillGivesAWindow)
{
    const AppInfo info;
    EXPECT_EQ (EditorSizing::defaultWindowSize (info, 0, 0, 2), (EditorSizing::Size { 1, 0 }));

    const auto limits = EditorSizing::resizeLimits (info, 0);
    EXPECT_EQ (limits.minWidth, 1);
    EXPECT_EQ (limits.minHeight, 1);
    EXPECT_EQ (limits.maxWidth, 1);
    EXPECT_EQ (limits.maxHeight, 1);
}

TEST (EditorSizing, ResizeLimitsFollowTheDisplayWidthOnly)
{
    struct Case { int screenWidth; int minW, minH, maxW, maxH; };
    // Maximum height follows maximum width in the 540:346 proportion: 1780 gives about 1140.5,
    // rounded to 1141, and 1440 gives about 922.7, rounded to 923.
    const Case cases[] = {
        { 1920, 540, 346, 1780, 1141 },
        { 1440, 540, 346, 1440, 923 },
        { 500, 500, 321, 500, 321 },  // a display narrower than the minimum width
    };

    for (const auto& c : cases)
    {
        const auto limits = EditorSizing::resizeLimits (AppInfo(), c.screenWidth);
        EXPECT_EQ (limits.minWidth, c.minW) << c.screenWidth;
        EXPECT_EQ (limits.minHeight, c.minH) << c.screenWidth;
        EXPECT_EQ (limits.maxWidth, c.maxW) << c.screenWidth;
        EXPECT_EQ (limits.maxHeight, c.maxH) << c.screenWidth;
    }
}

TEST (EditorSizing, ARememberedSizeIsLimitedAxisByAxis)
{
    const auto limits = EditorSizing::resizeLimits (AppInfo(), 1920);

    // Each axis is clamped on its own: 2000 falls to 1780 and 100 rises to 540, while the other
    // axis keeps its value.
    EXPECT_EQ (EditorSizing::limitRememberedSize (2000.0f, 900.0f, limits), (EditorSizing::Size { 1780, 900 }));
    EXPECT_EQ (EditorSizing::limitRememberedSize (100.0f, 5000.0f, limits), (EditorSizing::Size { 540, 1141 }));
    // Its own proportions stay: no aspect correction.
    EXPECT_EQ (EditorSizing::limitRememberedSize (1000.0f, 400.0f, limits), (EditorSizing::Size { 1000, 400 }));
    // The framework's rounding, halves to even.
    EXPECT_EQ (EditorSizing::limitRememberedSize (900.5f, 600.5f, limits), (EditorSizing::Size { 900, 600 }));
}

TEST (EditorSizing, SizesBelow540By346AreNotRemembered)
{
    const AppInfo info;
    EXPECT_TRUE (EditorSizing::isTooSmallToRemember (info, 539, 800));
    EXPECT_TRUE (EditorSizing::isTooSmallToRemember (info, 1000, 345));
    EXPECT_FALSE (EditorSizing::isTooSmallToRemember (info, 540, 346));
    EXPECT_FALSE (EditorSizing::isTooSmallToRemember (info, 1780, 1141));
}

TEST (EditorSizing, TheMenuBarTakesATenthOfTheHeight)
{
    const AppInfo info;
    // 64.1 gives 64 and 34.6 gives 35, so the tenth is rounded, not truncated.
    EXPECT_EQ (EditorSizing::menuBarHeight (info, 641), 64);
    EXPECT_EQ (EditorSizing::menuBarHeight (info, 346), 35);
    EXPECT_EQ (EditorSizing::menuBarHeight (info, 0), 0);
}

TEST (EditorSizing, RoundingTakesHalvesAwayFromZero)
{
    EXPECT_EQ (EditorSizing::roundHalfAway (2.5), 3);
    EXPECT_EQ (EditorSizing::roundHalfAway (3.5), 4);
    EXPECT_EQ (EditorSizing::roundHalfAway (-2.5), -3);
    EXPECT_EQ (EditorSizing::roundHalfAway (2.49), 2);
}
