/*
 * Turns the panel's width and height into integer bounds for every control, as fractions of the
 * size, so the panel scales. compute carves a content area, a header with a power area at its
 * right, a spacer band, then a two-row knob grid on the left; meters, tube buttons and switches
 * are placed straight from fractions of the full width and height.
 */
#include "PanelLayout.h"

namespace
{
    // nearest rounds and truncated cuts toward zero: 12.7 becomes 13 with one and 12 with the
    // other, so swapping them moves a control by a pixel.
    int nearest (float v) { return juce::roundToInt (v); }
    int nearest (double v) { return juce::roundToInt (v); }
    int truncated (float v) { return (int) v; }
    int truncated (double v) { return (int) v; }
}

PanelLayout::LabelPlacement PanelLayout::placeValueLabel (juce::Rectangle<float> cell)
{
    // Example: a cell at x 10, y 50, 80 wide and 100 high gives a label at (10, 128), 80 × 18,
    // with a font height of 13.68.
    const auto h = 0.18f * cell.getHeight();
    const auto top = cell.getBottom() + (-0.22f * cell.getHeight());

    return { { nearest (cell.getX()), nearest (top), nearest (cell.getWidth()), nearest (h) }, 0.76f * h };
}

PanelLayout PanelLayout::compute (int width, int height)
{
    PanelLayout layout;

    const auto W = (float) width;
    const auto H = (float) height;
    const auto Wd = (double) width;
    const auto Hd = (double) height;

    // Content and header.
    auto content = juce::Rectangle<float> (0.0f, 0.0f, W, H).reduced (0.016f * W, 0.028f * H);
    const auto contentTop = content.getY();
    auto header = content.removeFromTop (0.17f * content.getHeight());
    // The power area's width is a share of the content width, taken after the header is cut off
    // the top.
    const auto powerArea = header.removeFromRight (0.14f * content.getWidth());
    layout.headerArea = header;
    auto rest = content;

    // Power button: a square centred in the power area, then moved down a little.
    {
        // The side is 60% of the smaller of the header height and the power area width.
        const auto side = juce::jmin (0.6f * header.getHeight(), 0.6f * powerArea.getWidth());
        const auto x = nearest (powerArea.getX() + 0.5f * (powerArea.getWidth() - side));
        auto y = nearest (contentTop + 0.5f * (header.getHeight() - side));
        const auto size = nearest (side);
        // The downward shift is 2% of the full height, added after rounding and then truncated; at
        // a height of 600 that is 12 pixels.
        y = truncated ((double) y + 0.02 * Hd);
        layout.powerButton = { x, y, size, size };
    }

    // The band under the header holds no child of its own; it pushes the knobs down.
    rest.removeFromTop (0.22f * rest.getHeight());

    auto main = juce::Rectangle<float> (rest.getX(), rest.getY() + 0.006f * H,
                                        rest.getWidth(), rest.getHeight() - 0.012f * H);
    const auto mainLeft = main.removeFromLeft (0.74f * content.getWidth());

    // Knob grid: two rows of five cells.
    const auto grid = mainLeft.reduced (0.03f * mainLeft.getWidth(), 0.15f * mainLeft.getHeight());
    const auto row1Top = grid.getY();
    const auto row1Height = 0.47f * grid.getHeight();
    // Row 2 starts 8% of the full height below the end of row 1 and takes 92% of the grid height
    // that row 1 leaves.
    const auto row2Top = (float) ((double) (grid.getY() + row1Height) + 0.08 * Hd);
    const auto row2Height = (float) ((double) (grid.getHeight() - row1Height) * 0.92);

    const auto gap = 0.018f * grid.getWidth();
    // Five cells and four gaps fill the grid width: at 500 wide the gap is 9 and each cell is (500
    // − 36) / 5 = 92.8.
    const auto cellWidth = (grid.getWidth() - 4.0f * gap) / 5.0f;

    std::array<juce::Rectangle<float>, 5> columns;
    {
        auto remaining = grid;
        for (auto& column : columns)
        {
            column = remaining.removeFromLeft (cellWidth);
            remaining.removeFromLeft (gap);
        }
    }

    auto cell = [&] (int column, bool secondRow)
    {
        const auto& c = columns[(size_t) column];
        return secondRow ? juce::Rectangle<float> (c.getX(), row2Top, c.getWidth(), row2Height)
                         : juce::Rectangle<float> (c.getX(), row1Top, c.getWidth(), row1Height);
    };

    // The first row holds input, threshold, ratio, tube drive and output; the second holds attack,
    // release, stereo link, sidechain HPF and mix.
    auto& cells = layout.knobCells;
    cells[input]        = cell (0, false);
    cells[threshold]    = cell (1, false);
    cells[ratio]        = cell (2, false);
    cells[tubeDrive]    = cell (3, false);
    cells[output]       = cell (4, false);
    cells[attack]       = cell (0, true);
    cells[release]      = cell (1, true);
    cells[stereoLink]   = cell (2, true);
    cells[sidechainHPF] = cell (3, true);
    cells[mix]          = cell (4, true);

    for (size_t k = 0; k < (size_t) numKnobs; ++k)
    {
        const auto& c = cells[k];
        // Knobs are squares 72% of the cell width, centred across it: a 100-wide cell gets a
        // 72-pixel knob inset 14 from its left and 0.72 from its top.
        const auto s = 0.72f * c.getWidth();
        layout.knobs[k] = { nearest (c.getX() + 0.5f * c.getWidth() - 0.5f * s),
                            nearest ((double) c.getY() + 0.01 * (double) s),
                            nearest (s), nearest (s) };
        layout.valueLabels[k] = placeValueLabel (c);
    }

    // Meters, right of the knobs.
    {
        // At 1000 × 600 both meters are 170 square at x 780, with tops at 180 and 378.
        const auto side = truncated ((float) (0.17 * Wd));
        layout.inputMeter  = { truncated (0.78 * Wd), truncated (0.30 * Hd), side, side };
        layout.outputMeter = { truncated (0.78 * Wd), truncated (0.63 * Hd), side, side };
    }

    // Tube-character buttons.
    {
        const auto x0 = (float) (0.055 * Wd);
        // At a width of 1000 the buttons are 82 wide at x 55, 142, 229 and 316; at a height of 600
        // they are 42 high at y 180.
        const auto step = (float) (0.005 * Wd) + (float) (0.082 * Wd);
        const auto w = truncated ((float) (0.082 * Wd));
        const auto h = truncated ((float) (0.07 * Hd));
        const auto y = truncated ((float) (0.30 * Hd));

        for (int k = 0; k < numTubeButtons; ++k)
            layout.tubeButtons[(size_t) k] = { truncated (x0 + (float) k * step), y, w, h };

        layout.tubeButtonFontHeight = 0.45f * (float) h;
    }

    // Switches.
    {
        const auto x0 = 0.44f * W;
        // At a width of 1000 the switches are 44 square, 48.2 apart from x 440, so the first three
        // start at 440, 488 and 536.
        const auto step = (0.285f * W - 0.044f * W) / 5.0f;
        const auto side = truncated (0.044f * W);
        const auto y = truncated (0.282f * H);

        for (int k = 0; k < numSwitches; ++k)
            layout.switches[(size_t) k] = { truncated (x0 + (float) k * step), y, side, side };
    }

    return layout;
}
