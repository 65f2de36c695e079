/*
 * Tests the paint-side geometry built from PanelLayout, and what a rendered KelvorGUI panel
 * actually shows. geometryFor turns a computed layout into PanelPaintGeometry::Inputs, so the
 * worked numbers for 1200 × 692 and 700 × 404 pin fonts, titles, captions and shadows for real
 * layouts. PanelFixture owns a processor and a 1200 × 692 panel, reaches the meters and power
 * button by child index, and switches power through the parameter tree. Its tests set peak values,
 * render with PanelTest::render, and read meter levels, active flags, icon colours and pixels.
 */
#include <gtest/gtest.h>

#include "PanelTestHelpers.h"
#include "engine/PluginProcessor.h"
#include "panel/ImagePowerButton.h"
#include "panel/KelvorGUI.h"
#include "panel/PanelImages.h"
#include "panel/PanelLayout.h"
#include "panel/PanelPaintGeometry.h"
#include "panel/VUMeter.h"

#include <cmath>

namespace
{
    // Builds the geometry from the layout computed at the same size, so header height, knob cells,
    // knobs, meters and switches agree with one another.
    PanelPaintGeometry geometryFor (int width, int height)
    {
        const auto layout = PanelLayout::compute (width, height);

        PanelPaintGeometry::Inputs in;
        in.width = width;
        in.height = height;
        in.headerHeight = layout.headerArea.getHeight();
        in.knobCells = layout.knobCells;
        in.knobs = layout.knobs;
        in.inputMeter = layout.inputMeter;
        in.outputMeter = layout.outputMeter;
        in.switches = layout.switches;
        return PanelPaintGeometry::compute (in);
    }

    // Compares position and size edge by edge with one tolerance. The default 1e-3 suits figures
    // given to three decimals.
    void expectRect (juce::Rectangle<float> actual, juce::Rectangle<float> expected, float tolerance = 1.0e-3f)
    {
        EXPECT_NEAR (actual.getX(), expected.getX(), tolerance);
        EXPECT_NEAR (actual.getY(), expected.getY(), tolerance);
        EXPECT_NEAR (actual.getWidth(), expected.getWidth(), tolerance);
        EXPECT_NEAR (actual.getHeight(), expected.getHeight(), tolerance);
    }

    // processor is declared before panel, so it is constructed before the panel that takes it and
    // destroyed after it.
    struct PanelFixture : public ::testing::Test
    {
        KelvorCompressorAudioProcessor processor;
        KelvorGUI panel { processor };

        PanelFixture() { panel.setSize (1200, 692); }

        // Meter i is child 21 + i. Index 0 follows the input peaks and index 1 the output peaks,
        // as the tests below show.
        VUMeter& meter (int i) { return *dynamic_cast<VUMeter*> (panel.getChildComponent (21 + i)); }
        ImagePowerButton& powerButton() { return *dynamic_cast<ImagePowerButton*> (panel.getChildComponent (20)); }

        void setPower (bool on)
        {
            auto* power = processor.parameterTree.getParameter ("power");
            // Sets the normalised value, 1 for on and 0 for off, through the host-notifying
            // setter, as a host change would arrive.
            power->setValueNotifyingHost (on ? 1.0f : 0.0f);
        }
    };
}

TEST (PanelPaintGeometry, WorkedPanelOf1200By692)
{
    const auto g = geometryFor (1200, 692);

    // The inset is 0.02 × 692 = 13.84 on every side, giving a width of 1200 − 27.68 = 1172.32 and
    // a height of 692 − 27.68 = 664.32.
    expectRect (g.background, { 13.84f, 13.84f, 1172.32f, 664.32f });

    // 16.608 is 0.024 × 692.
    EXPECT_NEAR (g.knobTitleFontHeight, 16.608f, 1.0e-4f);
    EXPECT_NEAR (g.sectionTitleFontHeight, 25.542f, 1.0e-3f);
    EXPECT_NEAR (g.captionFontHeight, 11.105f, 1.0e-3f);

    EXPECT_EQ (g.sectionTitles[0], juce::Rectangle<int> (216, 155, 240, 69));   // Character
    EXPECT_EQ (g.sectionTitles[1], juce::Rectangle<int> (660, 155, 240, 69));   // Circuit
    EXPECT_EQ (g.sectionTitles[2], juce::Rectangle<int> (1008, 157, 240, 69));  // Input
    EXPECT_EQ (g.sectionTitles[3], juce::Rectangle<int> (996, 388, 240, 69));   // Output

    EXPECT_EQ (g.knobTitles[PanelLayout::input], juce::Rectangle<int> (45, 295, 150, 20));
    EXPECT_EQ (g.knobTitles[PanelLayout::attack], juce::Rectangle<int> (45, 487, 150, 21));

    // Each caption is 78 wide and centred on its 52-pixel switch, so it starts (52 − 78) / 2 = −13
    // from the switch x in the layout table: 528 → 515, 585 → 572.
    const int captionX[] = { 515, 572, 630, 688, 746, 804 };
    for (size_t k = 0; k < 6; ++k)
        EXPECT_EQ (g.captions[k], juce::Rectangle<int> (captionX[k], 236, 78, 21)) << "caption " << k;

    // Shadows are 0.8 × the 108-pixel knob, which gives 86.4, and are offset from the knob by
    // 17.28 and 22.68. The input knob at (66, 317) gives (83.28, 339.68).
    expectRect (g.knobShadows[PanelLayout::input], { 83.28f, 339.68f, 86.4f, 86.4f });
    expectRect (g.knobShadows[PanelLayout::mix], { 724.0f + 17.28f, 509.0f + 22.68f, 86.4f, 86.4f });
    // The input meter is 204 square at (936, 207). Its shadow moves in by 0.04 × 204 = 8.16, takes
    // 0.96 × 204 for the width and 0.95 × 204 for the height, and gets a corner of 0.048 × 204.
    expectRect (g.inputMeterShadow, { 944.16f, 215.16f, 195.84f, 193.8f });
    expectRect (g.outputMeterShadow, { 944.16f, 443.16f, 195.84f, 193.8f });
    EXPECT_NEAR (g.meterShadowCorner, 9.792f, 1.0e-4f);
}

TEST (PanelPaintGeometry, SmallPanelCaptionsAndTitles)
{
    const auto g = geometryFor (700, 404);

    // A 30-pixel switch gets a 45-pixel caption box; (30 - 45) / 2 truncates to -7.
    EXPECT_EQ (g.captions[0], juce::Rectangle<int> (301, 137, 45, 12));
    // The last switch is at x 476, and 476 − 7 = 469.
    EXPECT_EQ (g.captions[5], juce::Rectangle<int> (469, 137, 45, 12));
    EXPECT_EQ (g.sectionTitles[2], juce::Rectangle<int> (588, 91, 140, 40));
    EXPECT_EQ (g.knobTitles[PanelLayout::input], juce::Rectangle<int> (26, 172, 87, 12));
}

// The output meter is deliberately smaller than the input. Its shadow keeps the input meter's
// 195.84 × 193.8 but takes its offset from its own bounds: 900 + 0.04 × 100 = 904 and 400 + 0.04 ×
// 50 = 402.
TEST (PanelPaintGeometry, OutputMeterShadowTakesTheInputMetersSize)
{
    auto layout = PanelLayout::compute (1200, 692);
    PanelPaintGeometry::Inputs in;
    in.width = 1200;
    in.height = 692;
    in.knobs = layout.knobs;
    in.inputMeter = { 936, 207, 204, 204 };
    in.outputMeter = { 900, 400, 100, 50 };

    const auto g = PanelPaintGeometry::compute (in);
    expectRect (g.outputMeterShadow, { 904.0f, 402.0f, 195.84f, 193.8f });
}

TEST (PanelPaintGeometry, PeakLevelToMeterReading)
{
    // A reading is 20·log10 of the peak, floored at −60, so 0.5 gives −6.0206 and 0.0001 (−80 dB)
    // gives −60. Zero, negative and NaN peaks also read as the floor.
    const std::pair<float, float> cases[] = {
        { 0.5f, -6.0206f }, { 2.0f, 6.0206f }, { 1.0f, 0.0f }, { 0.0f, -60.0f }, { -0.5f, -60.0f },
        { 0.0001f, -60.0f }, { 0.001f, -60.0f }, { std::nanf (""), -60.0f },
    };

    for (const auto& [level, db] : cases)
        EXPECT_NEAR (PanelPaintGeometry::peakToMeterDb (level), db, 1.0e-3f) << "level " << level;
}

TEST_F (PanelFixture, EachPaintFeedsBothMetersTheLouderChannel)
{
    // The channels differ so the checks show each meter takes the louder side. Output's max(0, 1)
    // = 1 reads 0 dB.
    processor.inPeakL = 0.5f;
    processor.inPeakR = 0.25f;
    processor.outPeakL = 0.0f;
    processor.outPeakR = 1.0f;

    PanelTest::render (panel);
    EXPECT_NEAR (meter (0).getLevelDb(), -6.0206f / 3.0f, 1.0e-3f);  // averaged with the two initial zeros
    EXPECT_NEAR (meter (1).getLevelDb(), 0.0f, 1.0e-4f);

    // Silencing the output makes its next two readings the −60 floor.
    processor.outPeakR = 0.0f;
    PanelTest::render (panel);
    PanelTest::render (panel);
    EXPECT_NEAR (meter (0).getLevelDb(), -6.0206f, 1.0e-3f);
    EXPECT_NEAR (meter (1).getLevelDb(), -40.0f, 1.0e-4f);  // 0, -60, -60
}

TEST_F (PanelFixture, PowerDecidesMeterSheetsAndPowerSymbolColour)
{
    PanelTest::render (panel);
    // Power starts on, so both meters are active and the icon shows the brighter of the two
    // colours checked here.
    EXPECT_TRUE (meter (0).getActive());
    EXPECT_TRUE (meter (1).getActive());
    EXPECT_EQ (powerButton().getIconColourOn(), juce::Colour (0xfaffffff));

    setPower (false);
    processor.inPeakL = 0.5f;
    PanelTest::render (panel);
    EXPECT_FALSE (meter (0).getActive());
    EXPECT_FALSE (meter (1).getActive());
    EXPECT_EQ (powerButton().getIconColourOn(), juce::Colour (0x96ffffff));
    // The readings keep coming while the power is off: -60 from the first paint, -6.02 now, one initial zero.
    EXPECT_NEAR (meter (0).getLevelDb(), (-60.0f - 6.0206f) / 3.0f, 1.0e-3f);
}

TEST_F (PanelFixture, FillShowsAroundTheBackgroundMargin)
{
    const auto image = PanelTest::render (panel);
    // Both points lie 5 pixels from an edge, inside the 13.84-pixel margin, where only the fill
    // shows.
    EXPECT_EQ (image.getPixelAt (5, 5), juce::Colour (0xff19120d));
    EXPECT_EQ (image.getPixelAt (1195, 687), juce::Colour (0xff19120d));
}

TEST_F (PanelFixture, BackgroundIsTheFillWithThePictureStretchedIntoTheMargin)
{
    // What the panel shows where nothing else is drawn (the title band left of the
    // power button) must be the fill with the picture stretched over it, also
    // after the panel changed size.
    for (auto size : { std::pair { 1200, 692 }, std::pair { 700, 404 }, std::pair { 1200, 692 } })
    {
        // Large, small, then large again, so a result left over from the previous size would show
        // up.
        panel.setSize (size.first, size.second);
        const auto shown = PanelTest::render (panel);

        // The expected picture is drawn independently: the fill, then the background picture
        // stretched into an inset of 0.02 × height.
        juce::Image expected (juce::Image::ARGB, size.first, size.second, true);
        {
            juce::Graphics g (expected);
            g.fillAll (juce::Colour (0xff19120d));
            const auto m = 0.02f * (float) size.second;
            g.drawImage (PanelImages::get (PanelImages::Role::panelBackground),
                         { m, m, (float) size.first - 2.0f * m, (float) size.second - 2.0f * m },
                         juce::RectanglePlacement::stretchToFit);
        }

        // Samples every third pixel of a band covering the left half and top eighth, starting at
        // (2, 2). ASSERT stops at the first mismatch, so one bad area gives one message.
        const auto band = juce::Rectangle<int> (2, 2, size.first / 2, size.second / 8);
        for (int y = band.getY(); y < band.getBottom(); y += 3)
            for (int x = band.getX(); x < band.getRight(); x += 3)
            {
                const auto a = shown.getPixelAt (x, y);
                const auto b = expected.getPixelAt (x, y);
                // One step per channel allows for rounding between two separate draws of the same
                // picture.
                ASSERT_NEAR (a.getRed(), b.getRed(), 1) << x << ", " << y;
                ASSERT_NEAR (a.getGreen(), b.getGreen(), 1) << x << ", " << y;
                ASSERT_NEAR (a.getBlue(), b.getBlue(), 1) << x << ", " << y;
            }
    }
}

TEST_F (PanelFixture, TitlesDimWithThePower)
{
    // The "DRIVE" title of the tubeDrive cell: its brightest pixel is white with the
    // power on and the dim text colour with it off.
    const auto title = juce::Rectangle<int> (539, 295, 150, 20);

    // Scans every pixel of the title box and keeps the brightest one found.
    auto brightest = [&]
    {
        const auto image = PanelTest::render (panel);
        juce::Colour best;
        for (int y = title.getY(); y < title.getBottom(); ++y)
            for (int x = title.getX(); x < title.getRight(); ++x)
                if (image.getPixelAt (x, y).getBrightness() > best.getBrightness())
                    best = image.getPixelAt (x, y);
        return best;
    };

    EXPECT_EQ (brightest(), juce::Colour (0xffffffff));
    setPower (false);
    const auto dim = brightest();
    // Two steps per channel allow for antialiased text edges.
    EXPECT_NEAR (dim.getRed(), 0x7e, 2);
    EXPECT_NEAR (dim.getGreen(), 0x72, 2);
    EXPECT_NEAR (dim.getBlue(), 0x64, 2);
}
