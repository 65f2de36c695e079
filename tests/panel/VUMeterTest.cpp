/*
 * Checks how the meter maps a level to a frame, its frame grid and its three-reading average. It
 * also checks what the meter paints: the lit frame of the averaged level while active, and a
 * single unlit frame while inactive, each scaled uniformly and centred. Readings keep being
 * averaged in either state, and a missing sheet paints nothing.
 */
#include <gtest/gtest.h>

#include "PanelTestHelpers.h"
#include "panel/VUMeter.h"

#include <cmath>

namespace
{
    // Lit sheet: the first two rows (frames 0 to 19) numbered; unlit sheet: one frame, numbered 500.
    juce::Image litRows()   { return PanelTest::makeNumberedSheet (500, 500, 20, 10, 5000, 1000); }

    // Builds a single 500 × 500 opaque frame whose red and green bytes carry 500. frameNumberAt
    // reads it back as 500, which no lit frame uses.
    juce::Image unlitFrame()
    {
        juce::Image sheet (juce::Image::ARGB, 500, 500, true);
        sheet.clear (sheet.getBounds(), juce::Colour ((juce::uint8) (500 & 0xff), (juce::uint8) (500 >> 8),
                                                      (juce::uint8) 0x80, (juce::uint8) 0xff));
        return sheet;
    }
}

TEST (VUMeter, LevelToFrame)
{
    // Levels map linearly from −40 dB to +9 dB onto frames 0 to 84, clamping at both ends. For
    // example, −20 dB gives 20 × 84 / 49 ≈ 34.3, so frame 34. NaN goes to frame 0, and the
    // infinities go to the end frames.
    const std::pair<float, int> cases[] = {
        { -40.0f, 0 }, { -40.0001f, 0 }, { -100.0f, 0 }, { 9.0f, 84 }, { 9.5f, 84 }, { 60.0f, 84 },
        { 0.0f, 69 }, { -15.5f, 42 }, { -20.0f, 34 }, { -30.0f, 17 },
        { std::nanf (""), 0 }, { INFINITY, 84 }, { -INFINITY, 0 },
    };

    for (const auto& [db, frame] : cases)
        EXPECT_EQ (VUMeter::frameIndexFor (db), frame) << db << " dB";
}

TEST (VUMeter, FrameGrid)
{
    // Each row holds ten 500-pixel columns. Frame 69 is column 9, row 6; frame 84 is column 4, row
    // 8.
    EXPECT_EQ (VUMeter::sourceRectFor (0), juce::Rectangle<int> (0, 0, 500, 500));
    EXPECT_EQ (VUMeter::sourceRectFor (69), juce::Rectangle<int> (4500, 3000, 500, 500));
    EXPECT_EQ (VUMeter::sourceRectFor (84), juce::Rectangle<int> (2000, 4000, 500, 500));
}

TEST (VUMeter, AveragesTheLastThreeReadingsStartingFromZeros)
{
    VUMeter meter;
    // Before any reading the meter reports −40 dB. The first average still counts the two empty
    // slots as 0 dB: (−60 + 0 + 0) / 3 = −20.
    EXPECT_FLOAT_EQ (meter.getLevelDb(), -40.0f);

    meter.pushLevel (-60.0f);
    EXPECT_FLOAT_EQ (meter.getLevelDb(), -20.0f);
    meter.pushLevel (-60.0f);
    EXPECT_FLOAT_EQ (meter.getLevelDb(), -40.0f);
    meter.pushLevel (-60.0f);
    EXPECT_FLOAT_EQ (meter.getLevelDb(), -60.0f);

    // The oldest reading goes first: the slots cycle 0, 1, 2, 0.
    meter.pushLevel (0.0f);
    // The reading 0 replaces the oldest −60, giving (0 − 60 − 60) / 3 = −40. Then −30 replaces the
    // next slot, giving (0 − 30 − 60) / 3 = −30.
    EXPECT_FLOAT_EQ (meter.getLevelDb(), -40.0f);
    meter.pushLevel (-30.0f);
    EXPECT_FLOAT_EQ (meter.getLevelDb(), -30.0f);
}

TEST (VUMeter, ActiveShowsTheLitFrameOfTheLevel)
{
    VUMeter meter;
    meter.setSheets (litRows(), unlitFrame());
    meter.setSize (204, 204);

    for (int i = 0; i < 3; ++i)
        meter.pushLevel (-30.0f);

    // Three equal readings fill every slot, so the average is exactly −30 dB and the meter shows
    // frame 17.
    EXPECT_EQ (PanelTest::frameNumberAt (PanelTest::render (meter), 102, 102), 17);
}

TEST (VUMeter, InactiveShowsTheUnlitRestFrameWhateverTheLevel)
{
    VUMeter meter;
    meter.setSheets (litRows(), unlitFrame());
    meter.setSize (204, 204);

    for (int i = 0; i < 3; ++i)
        meter.pushLevel (-30.0f);
    meter.setActive (false);

    EXPECT_EQ (PanelTest::frameNumberAt (PanelTest::render (meter), 102, 102), 500);
    EXPECT_FLOAT_EQ (meter.getLevelDb(), -30.0f);  // readings keep counting while inactive

    meter.pushLevel (0.0f);
    EXPECT_EQ (PanelTest::frameNumberAt (PanelTest::render (meter), 102, 102), 500);
}

TEST (VUMeter, FrameScaledUniformlyAndCentred)
{
    VUMeter meter;
    meter.setSheets (litRows(), unlitFrame());
    meter.setSize (300, 200);
    meter.setActive (false);

    const auto image = PanelTest::render (meter);
    // The 300 × 200 area takes a 200-wide square frame centred horizontally. Columns 51 and 248
    // therefore fall inside it, and columns 48 and 251 fall outside.
    EXPECT_EQ (PanelTest::frameNumberAt (image, 51, 100), 500);
    EXPECT_EQ (PanelTest::frameNumberAt (image, 248, 100), 500);
    EXPECT_EQ (PanelTest::frameNumberAt (image, 150, 1), 500);
    EXPECT_EQ (PanelTest::frameNumberAt (image, 150, 198), 500);
    EXPECT_EQ (image.getPixelAt (48, 100).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (251, 100).getAlpha(), 0);
}

TEST (VUMeter, WithoutItsSheetDrawsNothing)
{
    VUMeter meter;
    meter.setSize (100, 100);
    EXPECT_TRUE (PanelTest::isTransparent (PanelTest::render (meter)));

    // A lit sheet alone draws nothing while inactive, because that state draws only from the unlit
    // sheet.
    meter.setSheets (litRows(), {});
    meter.setActive (false);
    EXPECT_TRUE (PanelTest::isTransparent (PanelTest::render (meter)));
}
