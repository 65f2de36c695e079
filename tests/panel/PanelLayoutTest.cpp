/*
 * Checks PanelLayout::compute against two fully worked panel sizes, then against properties the
 * tables don't cover. Each ExpectedLayout row drives one parameterised test. That test compares
 * the header and knob cells as floats within a small tolerance, and the knobs, labels, meters,
 * tube buttons and switches as exact integer rectangles. cellOf maps each knob index to a column
 * and row, so the ten knobs share the per-column and per-row figures of a row. The remaining tests
 * pin the power button's truncated drop, repeatable results and label overlap at 1200 × 692, and
 * non-negative sizes at zero size.
 */
#include <gtest/gtest.h>

#include "panel/PanelLayout.h"

namespace
{
    using Rect = juce::Rectangle<int>;

    // One worked size: the panel's width and height plus every value compute must give for it.
    // Knob, label and cell figures are held per column (x) and per row (y, height), not per knob.
    // Tube buttons and switches each share one y and one size.
    struct ExpectedLayout
    {
        int width, height;
        juce::Rectangle<float> headerArea;
        Rect powerButton;
        std::array<float, 5> columnX;
        // The fifth column's width is kept apart because it may differ in the last digit from the
        // others: 149.9664 against 149.9665 at 1200.
        float columnWidth, lastColumnWidth;
        float row1Y, row1Height, row2Y, row2Height;
        std::array<int, 5> knobX;
        int knobRow1Y, knobRow2Y, knobSide;
        std::array<int, 5> labelX;
        int labelWidth, labelRow1Y, labelRow1Height, labelRow2Y, labelRow2Height;
        float labelRow1Font, labelRow2Font;
        Rect inputMeter, outputMeter;
        std::array<int, 4> tubeX;
        int tubeY, tubeWidth, tubeHeight;
        float tubeFont;
        std::array<int, 6> switchX;
        int switchY, switchSide;
    };

    // 1200 × 692 is the panel of a 1200 × 769 editor; 700 × 404 a small one.
    const ExpectedLayout layouts[] = {
        { 1200, 692,
          { 19.2f, 19.376f, 998.976f, 111.05216f },
          { 1066, 55, 67, 67 },
          { 44.9875f, 209.4981f, 374.0088f, 538.5194f, 703.0300f }, 149.9665f, 149.9664f,
          316.0545f, 136.4063f, 507.8208f, 141.5143f,
          { 66, 230, 395, 560, 724 }, 317, 509, 108,
          { 45, 209, 374, 539, 703 }, 150, 422, 25, 618, 25,
          18.6604f, 19.3591f,
          { 936, 207, 204, 204 }, { 936, 435, 204, 204 },
          { 66, 170, 274, 379 }, 207, 98, 48, 21.6f,
          { 528, 585, 643, 701, 759, 817 }, 195, 52 },
        { 700, 404,
          { 11.2f, 11.312f, 582.736f, 64.8339f },
          { 622, 32, 39, 39 },
          { 26.2427f, 122.2072f, 218.1718f, 314.1363f, 410.1009f }, 87.4804f, 87.4804f,
          184.5174f, 79.6360f, 296.4734f, 82.6182f,
          { 38, 134, 230, 326, 422 }, 185, 297, 63,
          { 26, 122, 218, 314, 410 }, 87, 247, 14, 361, 15,
          10.8942f, 11.3022f,
          { 546, 121, 119, 119 }, { 546, 254, 119, 119 },
          { 38, 99, 160, 221 }, 121, 57, 28, 12.6f,
          { 308, 341, 375, 409, 442, 476 }, 113, 30 },
    };

    // Two ten-thousandths absorbs float rounding in the cell and header figures, which the tables
    // give to four decimals.
    constexpr float tolerance = 2.0e-4f;

    // Row 1 holds input, threshold, ratio, tubeDrive, output; row 2 attack, release,
    // stereoLink, sidechainHPF, mix: knob index → (column, row).
    constexpr std::pair<int, int> cellOf[] = { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 }, { 0, 1 },
                                               { 1, 1 }, { 4, 1 }, { 2, 1 }, { 3, 1 }, { 4, 0 } };
}

class PanelLayoutSizes : public ::testing::TestWithParam<ExpectedLayout> {};

TEST_P (PanelLayoutSizes, EveryRectangleToThePixel)
{
    const auto& e = GetParam();
    const auto layout = PanelLayout::compute (e.width, e.height);

    EXPECT_NEAR (layout.headerArea.getX(), e.headerArea.getX(), tolerance);
    EXPECT_NEAR (layout.headerArea.getY(), e.headerArea.getY(), tolerance);
    EXPECT_NEAR (layout.headerArea.getWidth(), e.headerArea.getWidth(), tolerance);
    EXPECT_NEAR (layout.headerArea.getHeight(), e.headerArea.getHeight(), tolerance);

    EXPECT_EQ (layout.powerButton, e.powerButton);

    for (int k = 0; k < PanelLayout::numKnobs; ++k)
    {
        SCOPED_TRACE ("knob " + std::to_string (k));
        // k indexes the layout's arrays, while column and row index the table. For example, knob 6
        // reads column 4 and row 1.
        const auto [column, row] = cellOf[k];
        const auto& cell = layout.knobCells[(size_t) k];

        EXPECT_NEAR (cell.getX(), e.columnX[(size_t) column], tolerance);
        // Only cells in column 4 are measured against lastColumnWidth.
        EXPECT_NEAR (cell.getWidth(), column == 4 ? e.lastColumnWidth : e.columnWidth, tolerance);
        EXPECT_NEAR (cell.getY(), row == 0 ? e.row1Y : e.row2Y, tolerance);
        EXPECT_NEAR (cell.getHeight(), row == 0 ? e.row1Height : e.row2Height, tolerance);

        // Knobs are square, knobSide on each side, placed at the column's knob x and the row's
        // knob y.
        EXPECT_EQ (layout.knobs[(size_t) k],
                   Rect (e.knobX[(size_t) column], row == 0 ? e.knobRow1Y : e.knobRow2Y, e.knobSide, e.knobSide));

        const auto& label = layout.valueLabels[(size_t) k];
        EXPECT_EQ (label.bounds, Rect (e.labelX[(size_t) column], row == 0 ? e.labelRow1Y : e.labelRow2Y,
                                       e.labelWidth, row == 0 ? e.labelRow1Height : e.labelRow2Height));
        EXPECT_NEAR (label.fontHeight, row == 0 ? e.labelRow1Font : e.labelRow2Font, tolerance);
    }

    EXPECT_EQ (layout.inputMeter, e.inputMeter);
    EXPECT_EQ (layout.outputMeter, e.outputMeter);

    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ (layout.tubeButtons[k], Rect (e.tubeX[k], e.tubeY, e.tubeWidth, e.tubeHeight)) << "tube button " << k;
    EXPECT_NEAR (layout.tubeButtonFontHeight, e.tubeFont, tolerance);

    for (size_t k = 0; k < 6; ++k)
        EXPECT_EQ (layout.switches[k], Rect (e.switchX[k], e.switchY, e.switchSide, e.switchSide)) << "switch " << k;
}

// Names each instance by its size, such as 1200x692, so a failure shows which worked size broke.
static std::string sizeName (const ::testing::TestParamInfo<ExpectedLayout>& size)
{
    return std::to_string (size.param.width) + "x" + std::to_string (size.param.height);
}

INSTANTIATE_TEST_SUITE_P (WorkedSizes, PanelLayoutSizes, ::testing::ValuesIn (layouts), sizeName);

TEST (PanelLayout, PowerButtonDropsByTheWholePartOfTwoPercentOfTheHeight)
{
    // The centred top is an integer, so the drop is trunc(0.02 × H): 13 at H = 692, not 14.
    const auto layout = PanelLayout::compute (1200, 692);
    // The table expects a top of 55 here, so subtracting 42 leaves the drop. 0.02 × 692 = 13.84
    // truncates to 13.
    EXPECT_EQ (layout.powerButton.getY() - 42, 13);
}

TEST (PanelLayout, SameSizeGivesTheSameLayoutAndLabelsOverlapTheirKnobs)
{
    // Two calls with the same size are expected to agree field by field, so nothing from the first
    // call may change the second.
    const auto a = PanelLayout::compute (1200, 692);
    const auto b = PanelLayout::compute (1200, 692);

    EXPECT_EQ (a.powerButton, b.powerButton);
    for (size_t k = 0; k < (size_t) PanelLayout::numKnobs; ++k)
    {
        EXPECT_EQ (a.knobs[k], b.knobs[k]);
        EXPECT_EQ (a.valueLabels[k].bounds, b.valueLabels[k].bounds);
    }

    // The input knob ends at 425, its label starts at 422: three pixels of overlap.
    EXPECT_EQ (a.knobs[PanelLayout::input].getBottom() - a.valueLabels[PanelLayout::input].bounds.getY(), 3);
}

TEST (PanelLayout, ZeroSizeDoesNotProduceNegativeSizes)
{
    // A zero-size panel leaves no room for margins or gaps, so these checks catch a width or
    // height that comes out negative.
    const auto layout = PanelLayout::compute (0, 0);

    for (size_t k = 0; k < (size_t) PanelLayout::numKnobs; ++k)
    {
        EXPECT_GE (layout.knobCells[k].getWidth(), 0.0f);
        EXPECT_GE (layout.knobs[k].getWidth(), 0);
        EXPECT_GE (layout.valueLabels[k].bounds.getHeight(), 0);
    }
    EXPECT_GE (layout.inputMeter.getWidth(), 0);
}
