// The compiled-in panel pictures: what the widgets rely on when they cut frames
// out of the sheets and stretch the pictures into the layout.

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <BinaryData.h>

#include "panel/PanelTestHelpers.h"
#include "panel/VUMeter.h"

#include <memory>
#include <vector>

namespace
{
    struct PanelImage
    {
        const char* resourceName;
        const char* data;
        int dataSize;
        int width;
        int height;
    };

    // In the order in which they are compiled in.
    const std::vector<PanelImage>& panelImages()
    {
        static const std::vector<PanelImage> images {
            { "button_plate_png",     BinaryData::button_plate_png,     BinaryData::button_plate_pngSize,      464,  317 },
            { "panel_background_png", BinaryData::panel_background_png, BinaryData::panel_background_pngSize, 1962, 1110 },
            { "lever_a_off_png",      BinaryData::lever_a_off_png,      BinaryData::lever_a_off_pngSize,       200,  200 },
            { "lever_a_on_png",       BinaryData::lever_a_on_png,       BinaryData::lever_a_on_pngSize,        200,  200 },
            { "lever_b_off_png",      BinaryData::lever_b_off_png,      BinaryData::lever_b_off_pngSize,       200,  200 },
            { "lever_b_on_png",       BinaryData::lever_b_on_png,       BinaryData::lever_b_on_pngSize,        200,  200 },
            { "knob_filmstrip_png",   BinaryData::knob_filmstrip_png,   BinaryData::knob_filmstrip_pngSize,    2000, 6200 },
            { "meter_lit_png",        BinaryData::meter_lit_png,        BinaryData::meter_lit_pngSize,         5000, 4500 },
            { "meter_unlit_png",      BinaryData::meter_unlit_png,      BinaryData::meter_unlit_pngSize,       5000, 4500 },
        };
        return images;
    }

    constexpr int knobFrameSize = 200, knobFramesPerRow = 10, knobFrames = 301;
    constexpr int meterFrameSize = 500, meterFramesPerRow = 10, meterFrames = 85;

    juce::uint32 bigEndian32 (const char* p)
    {
        const auto* b = reinterpret_cast<const juce::uint8*> (p);
        return (juce::uint32) b[0] << 24 | (juce::uint32) b[1] << 16 | (juce::uint32) b[2] << 8 | (juce::uint32) b[3];
    }

    juce::Image frameOf (const juce::Image& sheet, int index, int frameSize, int framesPerRow)
    {
        return sheet.getClippedImage ({ frameSize * (index % framesPerRow), frameSize * (index / framesPerRow),
                                        frameSize, frameSize });
    }

    float luminance (juce::Colour c)
    {
        return 0.299f * c.getFloatRed() + 0.587f * c.getFloatGreen() + 0.114f * c.getFloatBlue();
    }

    float luminanceAt (const juce::Image& image, float x, float y)
    {
        return luminance (image.getPixelAt (juce::roundToInt (x), juce::roundToInt (y)));
    }

    float meanLuminance (const juce::Image& image, juce::Rectangle<int> area)
    {
        float sum = 0.0f;
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); y += 3)
            for (int x = area.getX(); x < area.getRight(); x += 3)
            {
                sum += luminance (image.getPixelAt (x, y));
                ++count;
            }

        return count > 0 ? sum / (float) count : 0.0f;
    }
}

// The pictures come out of the framework's image cache, which runs a timer;
// that needs the framework's message loop to exist.
class PanelImageSetTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()   { juceRuntime = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    static void TearDownTestSuite() { juceRuntime.reset(); }

    static juce::Image load (const PanelImage& image)
    {
        return juce::ImageCache::getFromMemory (image.data, image.dataSize);
    }

    static juce::Image load (const char* resourceName)
    {
        for (const auto& image : panelImages())
            if (juce::String (image.resourceName) == resourceName)
                return load (image);

        ADD_FAILURE() << "no picture " << resourceName;
        return {};
    }

private:
    static inline std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceRuntime;
};

TEST_F (PanelImageSetTest, ResourcesAreCompiledInInTableOrder)
{
    ASSERT_EQ (BinaryData::namedResourceListSize, (int) panelImages().size());

    for (size_t i = 0; i < panelImages().size(); ++i)
    {
        EXPECT_STREQ (BinaryData::namedResourceList[i], panelImages()[i].resourceName) << "position " << i;

        int size = 0;
        EXPECT_EQ (BinaryData::getNamedResource (panelImages()[i].resourceName, size), panelImages()[i].data);
        EXPECT_EQ (size, panelImages()[i].dataSize);
    }
}

TEST_F (PanelImageSetTest, EveryPictureIsAnEightBitRgbaPngWithoutInterlace)
{
    for (const auto& image : panelImages())
    {
        SCOPED_TRACE (image.resourceName);
        ASSERT_GT (image.dataSize, 33);

        const auto* bytes = reinterpret_cast<const juce::uint8*> (image.data);
        const juce::uint8 signature[] { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
        EXPECT_EQ (std::memcmp (bytes, signature, sizeof (signature)), 0);

        // The first chunk is IHDR: width, height, depth, colour type,
        // compression, filter, interlace.
        EXPECT_EQ (std::string (image.data + 12, 4), "IHDR");
        EXPECT_EQ (bigEndian32 (image.data + 16), (juce::uint32) image.width);
        EXPECT_EQ (bigEndian32 (image.data + 20), (juce::uint32) image.height);
        EXPECT_EQ (bytes[24], 8) << "bit depth";
        EXPECT_EQ (bytes[25], 6) << "colour type (RGBA)";
        EXPECT_EQ (bytes[28], 0) << "interlace";
    }
}

TEST_F (PanelImageSetTest, EveryPictureDecodesAtItsExactSizeWithTransparentCorners)
{
    for (const auto& image : panelImages())
    {
        SCOPED_TRACE (image.resourceName);

        const auto decoded = load (image);
        ASSERT_TRUE (decoded.isValid());
        EXPECT_EQ (decoded.getWidth(), image.width);
        EXPECT_EQ (decoded.getHeight(), image.height);
        EXPECT_TRUE (decoded.hasAlphaChannel());

        const auto right = image.width - 1, bottom = image.height - 1;

        for (const auto& [x, y] : { std::pair { 0, 0 }, { right, 0 }, { 0, bottom }, { right, bottom } })
            EXPECT_EQ (decoded.getPixelAt (x, y).getAlpha(), 0) << "corner " << x << ", " << y;
    }
}

TEST_F (PanelImageSetTest, RepeatedRequestsShareOneDecodedPicture)
{
    const auto& plate = panelImages().front();
    const auto first = load (plate);
    const auto second = load (plate);

    ASSERT_TRUE (first.isValid());
    EXPECT_EQ (first, second);
}

TEST_F (PanelImageSetTest, FrameCornersOfEverySheetAreTransparent)
{
    // Each frame is drawn on its own over the panel, so every frame needs the
    // transparent surround, not just the sheet's outer corners.
    struct Sheet { const char* name; int frameSize, framesPerRow, frames; };

    for (const auto& sheet : { Sheet { "knob_filmstrip_png", knobFrameSize, knobFramesPerRow, knobFrames },
                               Sheet { "meter_lit_png", meterFrameSize, meterFramesPerRow, meterFrames },
                               Sheet { "meter_unlit_png", meterFrameSize, meterFramesPerRow, meterFrames } })
    {
        SCOPED_TRACE (sheet.name);
        const auto image = load (sheet.name);
        ASSERT_TRUE (image.isValid());

        for (int k = 0; k < sheet.frames; ++k)
        {
            const auto frame = frameOf (image, k, sheet.frameSize, sheet.framesPerRow);
            const auto last = sheet.frameSize - 1;

            for (const auto& [x, y] : { std::pair { 0, 0 }, { last, 0 }, { 0, last }, { last, last } })
                ASSERT_EQ (frame.getPixelAt (x, y).getAlpha(), 0) << "frame " << k << " corner " << x << ", " << y;
        }
    }
}

TEST_F (PanelImageSetTest, EveryKnobFrameDiffersFromTheNext)
{
    const auto sheet = load ("knob_filmstrip_png");
    ASSERT_TRUE (sheet.isValid());

    for (int k = 0; k + 1 < knobFrames; ++k)
        EXPECT_FALSE (PanelTest::samePixels (frameOf (sheet, k, knobFrameSize, knobFramesPerRow),
                                  frameOf (sheet, k + 1, knobFrameSize, knobFramesPerRow)))
            << "frames " << k << " and " << k + 1;
}

TEST_F (PanelImageSetTest, KnobPointerTurnsClockwiseFromLowerLeftToLowerRight)
{
    // The tick ring puts the minimum 150 degrees left of twelve o'clock and
    // the maximum 150 degrees right of it, one degree per frame in between.
    // The pointer's index is the brightest mark on the ring around the cap.
    const auto sheet = load ("knob_filmstrip_png");
    ASSERT_TRUE (sheet.isValid());

    for (const int k : { 0, 1, 30, 75, 149, 150, 151, 225, 270, 299, 300 })
    {
        const auto frame = frameOf (sheet, k, knobFrameSize, knobFramesPerRow);
        const float centre = knobFrameSize * 0.5f, radius = 70.0f;

        float brightest = -1.0f;
        int brightestAngle = 0;

        for (int degrees = -180; degrees < 180; ++degrees)
        {
            const auto a = juce::degreesToRadians ((float) degrees);
            const auto l = luminanceAt (frame, centre + radius * std::sin (a), centre - radius * std::cos (a));

            if (l > brightest)
            {
                brightest = l;
                brightestAngle = degrees;
            }
        }

        EXPECT_NEAR (brightestAngle, -150 + k, 3) << "frame " << k;
    }
}

TEST_F (PanelImageSetTest, EveryMeterFrameDiffersFromTheNextInBothSheets)
{
    for (const auto* name : { "meter_lit_png", "meter_unlit_png" })
    {
        SCOPED_TRACE (name);
        const auto sheet = load (name);
        ASSERT_TRUE (sheet.isValid());

        for (int k = 0; k + 1 < meterFrames; ++k)
            EXPECT_FALSE (PanelTest::samePixels (frameOf (sheet, k, meterFrameSize, meterFramesPerRow),
                                      frameOf (sheet, k + 1, meterFrameSize, meterFramesPerRow)))
                << "frames " << k << " and " << k + 1;
    }
}

TEST_F (PanelImageSetTest, LitAndUnlitMeterFramesDifferAndTheLitFaceIsBrighter)
{
    const auto lit = load ("meter_lit_png");
    const auto unlit = load ("meter_unlit_png");
    ASSERT_TRUE (lit.isValid());
    ASSERT_TRUE (unlit.isValid());

    const juce::Rectangle<int> faceCentre { 150, 100, 200, 200 };

    for (int k = 0; k < meterFrames; ++k)
    {
        const auto litFrame = frameOf (lit, k, meterFrameSize, meterFramesPerRow);
        const auto unlitFrame = frameOf (unlit, k, meterFrameSize, meterFramesPerRow);

        ASSERT_FALSE (PanelTest::samePixels (litFrame, unlitFrame)) << "frame " << k;
        ASSERT_GT (meanLuminance (litFrame, faceCentre), meanLuminance (unlitFrame, faceCentre) + 0.2f) << "frame " << k;
    }
}

TEST_F (PanelImageSetTest, MeterNeedleSweepsLeftToRightAtTheSamePlaceInBothSheets)
{
    // Frame k stands for -40 + 49 k / 84 dB: frame 0 rests at the left end of
    // the scale, frame 84 sits at the right end, and the needle moves right
    // with every frame. The needle is found where a frame is darker than a
    // frame half a scale away, along a row that it crosses at every angle: its
    // place is the middle of the run darkened at least half as much as the
    // darkest pixel, so the width of the needle and the light behind it do
    // not move it.
    const auto lit = load ("meter_lit_png");
    const auto unlit = load ("meter_unlit_png");
    ASSERT_TRUE (lit.isValid());
    ASSERT_TRUE (unlit.isValid());

    const auto needleX = [] (const juce::Image& sheet, int k)
    {
        const auto frame = frameOf (sheet, k, meterFrameSize, meterFramesPerRow);
        const auto other = frameOf (sheet, (k + meterFrames / 2) % meterFrames, meterFrameSize, meterFramesPerRow);
        const float row = 235.0f;

        std::vector<float> darkening ((size_t) meterFrameSize);
        float darkest = 0.0f;
        int at = -1;

        for (int x = 0; x < meterFrameSize; ++x)
        {
            const auto d = luminanceAt (frame, (float) x, row) - luminanceAt (other, (float) x, row);
            darkening[(size_t) x] = d;

            if (d < darkest)
            {
                darkest = d;
                at = x;
            }
        }

        if (at < 0)
            return at;

        int first = at, last = at;

        while (first > 0 && darkening[(size_t) first - 1] <= 0.5f * darkest)
            --first;

        while (last + 1 < meterFrameSize && darkening[(size_t) last + 1] <= 0.5f * darkest)
            ++last;

        return (first + last) / 2;
    };

    int previous = -1;

    for (int k = 0; k < meterFrames; ++k)
    {
        const auto x = needleX (lit, k);
        ASSERT_GE (x, 0) << "no needle in lit frame " << k;
        EXPECT_GT (x, previous) << "lit frame " << k;
        EXPECT_NEAR (needleX (unlit, k), x, 2) << "unlit frame " << k;
        previous = x;
    }

    EXPECT_LT (needleX (lit, 0), meterFrameSize / 4);
    EXPECT_GT (needleX (lit, meterFrames - 1), meterFrameSize * 3 / 4);
}

TEST_F (PanelImageSetTest, MeterScaleAndNeedleStayWholeAtTheSmallestSize)
{
    // The smallest editor shows each meter about 100 pixels square, the frame
    // scaled down in one step as the meter draws it. The printed arc from -40
    // to 0 dB (radius 262 around the needle's pivot at 250, 452 of a frame)
    // and the needle must still be unbroken dark lines there: every point
    // along them has a dark pixel within a few frame pixels across the line.
    const auto lit = load ("meter_lit_png");
    const auto unlit = load ("meter_unlit_png");
    ASSERT_TRUE (lit.isValid());
    ASSERT_TRUE (unlit.isValid());

    constexpr int side = 102;
    VUMeter meter;
    meter.setSheets (lit, unlit);
    meter.setBounds (0, 0, side, side);

    for (int i = 0; i < 3; ++i)
        meter.pushLevel (-20.0f);

    juce::Image shown (juce::Image::ARGB, side, side, true);
    {
        juce::Graphics g (shown);
        g.fillAll (juce::Colour (0xff19120du));
        meter.paintEntireComponent (g, false);
    }

    const auto scale = (float) side / (float) meterFrameSize;
    const juce::Point<float> pivot { 250.0f, 452.0f };

    // Darkest pixel within 6 frame pixels either side of the point at this
    // radius and angle (clockwise from straight up), across the line's run.
    const auto darkestAcross = [&] (float radius, float angle, bool acrossRadius)
    {
        const juce::Point<float> along { std::sin (angle), -std::cos (angle) };
        const juce::Point<float> across = acrossRadius ? along : juce::Point<float> (-along.y, along.x);
        float darkest = 1.0f;

        for (float offset = -6.0f; offset <= 6.0f; offset += 1.0f)
        {
            const auto p = (pivot + along * radius + across * offset) * scale;
            darkest = juce::jmin (darkest, luminanceAt (shown, p.x, p.y));
        }

        return darkest;
    };

    const auto toAngle = [] (float db) { return juce::degreesToRadians (-40.0f + 80.0f * (db + 40.0f) / 49.0f); };
    const auto needleAngle = toAngle (-40.0f + (float) VUMeter::frameIndexFor (-20.0f) * 49.0f / 84.0f);
    constexpr float dark = 0.45f;

    for (float db = -40.0f; db <= 0.0f; db += 0.25f)
    {
        if (std::abs (toAngle (db) - needleAngle) < 0.05f)
            continue;

        EXPECT_LT (darkestAcross (262.0f, toAngle (db), true), dark) << "scale arc broken at " << db << " dB";
    }

    for (float radius = 110.0f; radius <= 250.0f; radius += 2.0f)
        EXPECT_LT (darkestAcross (radius, needleAngle, false), dark) << "needle broken at radius " << radius;
}

TEST_F (PanelImageSetTest, BackgroundHasDarkFieldsWhereTheWidgetsGo)
{
    // Fractions of the picture; the panel lays its widgets into these fields.
    struct Field { const char* name; float x0, x1, y0, y1; };
    const Field fields[] {
        { "character", 0.027f, 0.416f, 0.232f, 0.377f },
        { "circuit",   0.42f,  0.748f, 0.232f, 0.377f },
        { "knobs",     0.027f, 0.748f, 0.406f, 0.96f  },
        { "meters",    0.767f, 0.98f,  0.231f, 0.957f },
    };

    const auto background = load ("panel_background_png");
    ASSERT_TRUE (background.isValid());

    const auto w = (float) background.getWidth(), h = (float) background.getHeight();

    for (const auto& f : fields)
    {
        SCOPED_TRACE (f.name);

        // Each edge: a few pixels inside the field is clearly darker than a few
        // pixels outside it on the plate.
        const auto midX = 0.5f * (f.x0 + f.x1) * w, midY = 0.5f * (f.y0 + f.y1) * h;
        const float step = 6.0f;

        EXPECT_LT (luminanceAt (background, midX, f.y0 * h + step) + 0.03f, luminanceAt (background, midX, f.y0 * h - step)) << "top";
        EXPECT_LT (luminanceAt (background, midX, f.y1 * h - step) + 0.03f, luminanceAt (background, midX, f.y1 * h + step)) << "bottom";
        EXPECT_LT (luminanceAt (background, f.x0 * w + step, midY) + 0.03f, luminanceAt (background, f.x0 * w - step, midY)) << "left";
        EXPECT_LT (luminanceAt (background, f.x1 * w - step, midY) + 0.03f, luminanceAt (background, f.x1 * w + step, midY)) << "right";
    }
}

TEST_F (PanelImageSetTest, LeverPointsDownWhenOffAndUpWhenOn)
{
    // Where the two pictures of a pair differ, the lever is: what only the on
    // picture shows lies in the upper half, what only the off picture shows
    // in the lower half.
    const auto centroidOfExtra = [] (const juce::Image& shown, const juce::Image& other)
    {
        double weight = 0.0, sum = 0.0;

        for (int y = 0; y < shown.getHeight(); ++y)
            for (int x = 0; x < shown.getWidth(); ++x)
            {
                const auto a = shown.getPixelAt (x, y), b = other.getPixelAt (x, y);
                const auto extra = luminance (a) * a.getFloatAlpha() - luminance (b) * b.getFloatAlpha();

                if (extra > 0.0f)
                {
                    weight += extra;
                    sum += extra * (y + 0.5);
                }
            }

        return weight > 0.0 ? sum / weight : -1.0;
    };

    for (const auto& [off, on] : { std::pair { "lever_a_off_png", "lever_a_on_png" },
                                   std::pair { "lever_b_off_png", "lever_b_on_png" } })
    {
        SCOPED_TRACE (on);
        const auto offImage = load (off), onImage = load (on);
        ASSERT_TRUE (offImage.isValid());
        ASSERT_TRUE (onImage.isValid());

        const auto middle = onImage.getHeight() * 0.5;
        EXPECT_LT (centroidOfExtra (onImage, offImage), middle - 8.0);
        EXPECT_GT (centroidOfExtra (offImage, onImage), middle + 8.0);
    }
}

TEST_F (PanelImageSetTest, LeverFillsItsPictureAndLeavesTheCaptionStripClear)
{
    // The switch is stretched over a square box whose caption the panel draws
    // beneath the picture's lowest tenth: the lever and its nut fill the rest
    // the way a panel toggle fills its cut-out, and the two lever styles stay
    // apart, so the two groups of switches can be told apart.
    const auto opaqueBounds = [] (const juce::Image& image)
    {
        juce::Rectangle<int> bounds;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() >= 128)
                    bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                              : bounds.getUnion ({ x, y, 1, 1 });

        return bounds;
    };

    struct Pair { const char* off; const char* on; };
    const Pair pairs[] { { "lever_a_off_png", "lever_a_on_png" }, { "lever_b_off_png", "lever_b_on_png" } };

    for (const auto& pair : pairs)
    {
        for (const auto* name : { pair.off, pair.on })
        {
            SCOPED_TRACE (name);
            const auto image = load (name);
            ASSERT_TRUE (image.isValid());

            const auto bounds = opaqueBounds (image);
            const auto w = image.getWidth(), h = image.getHeight();
            EXPECT_GE (bounds.getWidth(), w * 6 / 10) << bounds.toString();
            EXPECT_GE (bounds.getHeight(), h * 7 / 10) << bounds.toString();
            EXPECT_LE (bounds.getBottom(), h * 9 / 10) << "into the caption strip: " << bounds.toString();

            if (name == pair.on)
            {
                EXPECT_LE (bounds.getY(), h / 10) << "the raised lever reaches the top: " << bounds.toString();
            }
        }
    }

    EXPECT_FALSE (PanelTest::samePixels (load ("lever_a_off_png"), load ("lever_b_off_png")));
    EXPECT_FALSE (PanelTest::samePixels (load ("lever_a_on_png"), load ("lever_b_on_png")));
}
