/*
 * Checks the sprite knob's static helpers and its painting. frameIndexFor turns a 0..1 proportion
 * into a frame, sourceRectFor finds that frame in the sheet, destinationFor places it inside the
 * component, and tickLine lays out the scale around it. Painted results are checked against
 * numbered sheets: sampling a rendered pixel with frameNumberAt gives the frame drawn there, or -1
 * where no frame was drawn.
 */
#include <gtest/gtest.h>

#include "PanelTestHelpers.h"
#include "panel/SpriteKnob.h"

#include <cmath>

namespace
{
    // Every frame is a 20 × 20 square, so ten columns of them make a 200-pixel-wide sheet.
    constexpr int frameSide = 20;

    // A 120 × 100 knob on a 0..1 range over a numbered sheet of 301 small frames.
    struct KnobFixture
    {
        SpriteKnob knob;

        // 301 frames in rows of ten need 31 rows, with frame 300 alone in row 30 counting from
        // zero. The default sheet holds every frame; a smaller row count leaves the top frames
        // outside it.
        explicit KnobFixture (int sheetRows = 31)
        {
            knob.setRange (0.0, 1.0);
            knob.setSize (120, 100);
            knob.setFilmstrip (PanelTest::makeNumberedSheet (frameSide, frameSide, 301, 10, 10 * frameSide, sheetRows * frameSide),
                               frameSide, frameSide, 301, 10);
        }

        // Sets the value without notifying and samples the render at (60, 50), the centre of the
        // 120 × 100 knob, which the fitted frame covers.
        int frameShownAt (double value)
        {
            knob.setValue (value, juce::dontSendNotification);
            return PanelTest::frameNumberAt (PanelTest::render (knob), 60, 50);
        }
    };
}

TEST (SpriteKnob, ComesOutAsARotaryKnobWithoutTextBox)
{
    SpriteKnob knob;
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
}

TEST (SpriteKnob, FrameFollowsThePositionRoundedHalfAwayFromZero)
{
    // The proportion scales onto frames 0..300 and clamps. For example, 0.0015 × 300 = 0.45 rounds
    // to 0 and 0.00167 × 300 = 0.501 rounds to 1. Proportions outside 0..1 pin to the end frames,
    // and NaN falls to frame 0.
    const std::pair<float, int> cases[] = {
        { 0.0f, 0 }, { 1.0f, 300 }, { 0.5f, 150 }, { 0.25f, 75 },
        { -0.2f, 0 }, { 1.7f, 300 }, { 0.0015f, 0 }, { 0.00167f, 1 },
        { std::nanf (""), 0 },
    };

    for (const auto& [p, frame] : cases)
        EXPECT_EQ (SpriteKnob::frameIndexFor (p, 301), frame) << "proportion " << p;
}

TEST (SpriteKnob, DrawsTheChosenFrameOfTheSheet)
{
    KnobFixture f;
    EXPECT_EQ (f.frameShownAt (0.0), 0);
    EXPECT_EQ (f.frameShownAt (0.25), 75);
    EXPECT_EQ (f.frameShownAt (0.5), 150);
    EXPECT_EQ (f.frameShownAt (1.0), 300);
}

TEST (SpriteKnob, FrameFollowsASkewedRangeByItsProportion)
{
    KnobFixture f;
    // With this skew, the value 10 sits at proportion 0.5 of the 1..50 range, so it shows frame
    // 150.
    f.knob.setNormalisableRange (juce::NormalisableRange<double> (1.0, 50.0, 0.01, 0.40903395));
    EXPECT_EQ (f.frameShownAt (10.0), 150);
}

TEST (SpriteKnob, FrameFitsCentredAtNineTenths)
{
    // The frame side is nine tenths of the smaller component side, centred. For 120 × 100 that
    // gives a side of 90 at offsets (120 − 90) / 2 = 15 and (100 − 90) / 2 = 5. For 108 × 108, the
    // side of 97.2 and the offset of 5.4 come out as whole pixels 97 and 5.
    EXPECT_EQ (SpriteKnob::destinationFor (120.0f, 100.0f, 200, 200), juce::Rectangle<int> (15, 5, 90, 90));
    EXPECT_EQ (SpriteKnob::destinationFor (100.0f, 120.0f, 200, 200), juce::Rectangle<int> (5, 15, 90, 90));
    EXPECT_EQ (SpriteKnob::destinationFor (108.0f, 108.0f, 200, 200), juce::Rectangle<int> (5, 5, 97, 97));  // 97.2

    KnobFixture f;
    // The default knob's frame covers columns 15 to 104 and rows 5 to 94, and the four samples
    // bracket two of its edges.
    const auto image = PanelTest::render (f.knob);
    EXPECT_EQ (PanelTest::frameNumberAt (image, 50, 7), 0);     // inside, near the top edge
    EXPECT_EQ (PanelTest::frameNumberAt (image, 50, 2), -1);    // above the frame
    EXPECT_EQ (PanelTest::frameNumberAt (image, 103, 50), 0);   // inside, near the right edge
    EXPECT_EQ (PanelTest::frameNumberAt (image, 107, 30), -1);  // right of the frame
}

TEST (SpriteKnob, ElevenTicksThreeHundredDegreesApart)
{
    // Ticks start at radius 0.42 × 100 + 3 = 45 around (60, 50).
    const auto t0 = SpriteKnob::tickLine (0, 120.0f, 100.0f);
    // Eleven ticks span 300 degrees, 30 apart, running from lower left through the top to lower
    // right. Tick 0 sits 150 degrees round from the top, so it starts 45 × sin 30° = 22.5 left of
    // and 45 × cos 30° ≈ 38.97 below the centre.
    EXPECT_NEAR (t0.getStartX(), 60.0f - 22.5f, 1.0e-3f);
    EXPECT_NEAR (t0.getStartY(), 50.0f + 38.97114f, 1.0e-3f);
    EXPECT_NEAR (t0.getLength(), 6.0f, 1.0e-4f);

    const auto t5 = SpriteKnob::tickLine (5, 120.0f, 100.0f);
    EXPECT_NEAR (t5.getStartX(), 60.0f, 1.0e-4f);
    EXPECT_NEAR (t5.getStartY(), 5.0f, 1.0e-4f);
    // Major ticks run 6 outward, so tick 5 reaches from y 5 to y −1, past the component's top
    // edge. Minor ticks such as tick 2 run 3.5.
    EXPECT_NEAR (t5.getEndY(), -1.0f, 1.0e-4f);

    const auto t10 = SpriteKnob::tickLine (10, 120.0f, 100.0f);
    EXPECT_NEAR (t10.getStartX(), 60.0f + 22.5f, 1.0e-3f);
    EXPECT_NEAR (t10.getStartY(), 50.0f + 38.97114f, 1.0e-3f);

    const auto t2 = SpriteKnob::tickLine (2, 120.0f, 100.0f);
    EXPECT_NEAR (t2.getStartX(), 15.0f, 1.0e-3f);  // straight left
    EXPECT_NEAR (t2.getStartY(), 50.0f, 1.0e-3f);
    EXPECT_NEAR (t2.getLength(), 3.5f, 1.0e-4f);

    // Only the two end ticks and the middle one count as major.
    for (int t = 0; t < SpriteKnob::numTicks; ++t)
        EXPECT_EQ (SpriteKnob::isMajorTick (t), t == 0 || t == 5 || t == 10) << t;
}

TEST (SpriteKnob, ZeroSizeDrawsNothingAtAll)
{
    // A zero width or a zero height on its own must suppress the ticks as well as the frame.
    // Painting into a cleared 40 × 40 image shows any stray drawing.
    for (auto size : { std::pair { 0, 40 }, std::pair { 40, 0 } })
    {
        KnobFixture f;
        f.knob.setSize (size.first, size.second);
        juce::Image image (juce::Image::ARGB, 40, 40, true);
        juce::Graphics g (image);
        f.knob.paint (g);
        EXPECT_TRUE (PanelTest::isTransparent (image));
    }
}

TEST (SpriteKnob, WithoutAUsableSheetDrawsOnlyItsTicks)
{
    auto ticksOnly = [] (SpriteKnob& knob)
    {
        knob.setRange (0.0, 1.0);
        knob.setSize (120, 100);
        const auto image = PanelTest::render (knob);
        // The centre stays clear, while column 60 at row 3 lies on tick 5, which spans rows −1 to
        // 5.
        EXPECT_EQ (image.getPixelAt (60, 50).getAlpha(), 0);   // no frame
        EXPECT_GT (image.getPixelAt (60, 3).getAlpha(), 0);    // the top tick
    };

    SpriteKnob noSheet;
    ticksOnly (noSheet);

    SpriteKnob zeroFrameWidth;
    // A frame width of 0 makes the sheet unusable even though the image itself is valid.
    zeroFrameWidth.setFilmstrip (PanelTest::makeNumberedSheet (20, 20, 301, 10, 200, 620), 0, 20, 301, 10);
    ticksOnly (zeroFrameWidth);
}

TEST (SpriteKnob, FrameOutsideATooSmallSheetDrawsOnlyTicks)
{
    // Frame 300 lands in row 30 counting from zero, at y 600, which is already the bottom edge of
    // a 600-high sheet.
    KnobFixture f (30);  // 30 rows: frame 300 would lie in row 31
    EXPECT_EQ (f.frameShownAt (1.0), -1);
    EXPECT_EQ (f.frameShownAt (299.0 / 300.0), 299);
    EXPECT_EQ (f.frameShownAt (0.0), 0);

    // With 200-pixel frames in ten columns, frame 300 would start at y 6000, exactly the sheet
    // height, so its rectangle is empty. Frame 299 sits at column 9, row 29, so its rectangle
    // starts at (1800, 5800).
    EXPECT_TRUE (SpriteKnob::sourceRectFor (300, 200, 200, 10, 2000, 6000).isEmpty());
    EXPECT_EQ (SpriteKnob::sourceRectFor (299, 200, 200, 10, 2000, 6000), juce::Rectangle<int> (1800, 5800, 200, 200));
}

TEST (SpriteKnob, MajorAndMinorTicksInTheirOwnColours)
{
    // A 121 × 101 knob has its centre on a pixel's middle, so the top tick (major,
    // 1.2 wide) covers column 60 and the left one (minor, 1.0 thick) row 50 wholly.
    SpriteKnob knob;
    knob.setRange (0.0, 1.0);
    knob.setSize (121, 101);
    const auto image = PanelTest::render (knob);

    // The colour as this renderer stores it over a clear pixel.
    auto asStored = [] (juce::uint32 argb)
    {
        // Filling a cleared 1 × 1 image gives the colour in the form the renderer stores it. The
        // comparison therefore holds however translucent pixels are kept.
        juce::Image pixel (juce::Image::ARGB, 1, 1, true);
        juce::Graphics (pixel).fillAll (juce::Colour (argb));
        return pixel.getPixelAt (0, 0);
    };

    auto expectColour = [&] (int x, int y, juce::uint32 argb)
    {
        EXPECT_EQ (image.getPixelAt (x, y), asStored (argb)) << x << ", " << y;
    };

    // Both ticks share one grey, but the major tick is drawn more opaque than the minor one.
    expectColour (60, 2, 0xa8c8c8c8);   // tick 5, straight above the centre
    expectColour (13, 50, 0x88c8c8c8);  // tick 2, straight left
}
