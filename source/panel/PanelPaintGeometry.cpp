/*
 * Works out where the panel's own painting puts its texts and shadows, and which font heights it
 * uses, from the panel size and its children's bounds. compute depends only on its Inputs. Titles
 * and captions come from the knob cells and switches, shadows from the knob and meter bounds, and
 * section titles from fixed fractions of the panel.
 */
#include "PanelPaintGeometry.h"

#include <cmath>

const std::array<const char*, PanelPaintGeometry::numKnobs> PanelPaintGeometry::knobTitleTexts {
    "INPUT", "THRESHOLD", "RATIO", "DRIVE", "ATTACK", "RELEASE", "MIX", "STEREO LINK", "SC HPF", "OUTPUT"
};

const std::array<const char*, PanelPaintGeometry::numSectionTitles> PanelPaintGeometry::sectionTitleTexts {
    "Character", "Circuit", "Input", "Output"
};

const std::array<const char*, PanelPaintGeometry::numSwitches> PanelPaintGeometry::captionTexts {
    "Ext SC", "SC HPF", "Auto Gain", "Auto Rel", "Transformer", "Soft Clip"
};

// input, threshold, ratio, tubeDrive, output, attack, release, stereoLink, sidechainHPF, mix
const std::array<int, PanelPaintGeometry::numKnobs> PanelPaintGeometry::knobShadowOrder { 0, 1, 2, 3, 9, 4, 5, 7, 8, 6 };

float PanelPaintGeometry::peakToMeterDb (float level)
{
    // The negated test sends NaN, zero and negative levels to the floor. For example, 0.5 reads
    // about -6.0 dB, while 0.0005 reads about -66 dB and is clamped to -60.
    if (! (level > 0.0f))
        return -60.0f;

    return juce::jmax (20.0f * std::log10 (level), -60.0f);
}

PanelPaintGeometry PanelPaintGeometry::compute (const Inputs& in)
{
    PanelPaintGeometry geometry;

    const auto W = (float) in.width;
    const auto H = (float) in.height;
    const auto Wd = (double) in.width;
    const auto Hd = (double) in.height;

    // The margin is 2% of the height on every side, so 800 × 500 gives a background of 10, 10,
    // 780, 480. jmax keeps a very small panel from getting a negative size.
    const auto m = 0.02f * H;
    geometry.background = { m, m, juce::jmax (0.0f, W - 2.0f * m), juce::jmax (0.0f, H - 2.0f * m) };

    geometry.knobTitleFontHeight = H * 0.024f;
    geometry.sectionTitleFontHeight = in.headerHeight * 0.23f;
    geometry.captionFontHeight = in.headerHeight * 0.1f;

    // Each title sits 3% of the panel height above its cell's top. It is as wide as the cell, 15%
    // of the cell's height tall, and rounded to whole pixels.
    for (size_t k = 0; k < (size_t) numKnobs; ++k)
    {
        const auto& c = in.knobCells[k];
        geometry.knobTitles[k] = juce::Rectangle<float> (c.getX(), c.getY() - 0.03f * H, c.getWidth(),
                                                         juce::jmin (c.getHeight(), 0.15f * c.getHeight()))
                                     .toNearestInt();
    }

    static constexpr double sectionFractions[numSectionTitles][2] = {
        { 0.18, 0.225 }, { 0.55, 0.225 }, { 0.84, 0.227 }, { 0.83, 0.562 }
    };

    // The int casts truncate these fractions. At 1000 × 640 the Character title is 180, 144, 200,
    // 64.
    for (size_t i = 0; i < (size_t) numSectionTitles; ++i)
        geometry.sectionTitles[i] = { (int) (sectionFractions[i][0] * Wd), (int) (sectionFractions[i][1] * Hd),
                                      (int) (0.2 * Wd), (int) (0.1 * Hd) };

    for (size_t k = 0; k < (size_t) numSwitches; ++k)
    {
        const auto& s = in.switches[k];
        // The caption is 1.5 times the switch's width, centred on it, with its top 1.6% of the
        // height above the switch's bottom. A switch at x 100 that is 40 wide gets a 60-wide
        // caption at x 90.
        const auto cw = juce::roundToInt (1.5f * (float) s.getWidth());
        const auto ch = juce::roundToInt (0.03f * H);
        geometry.captions[k] = { s.getX() + (s.getWidth() - cw) / 2,
                                 s.getY() + s.getHeight() - juce::roundToInt (0.016f * H),
                                 cw, ch };
    }

    // Every knob has the input knob's size.
    const auto knobW = (double) in.knobs[0].getWidth();
    const auto knobH = (double) in.knobs[0].getHeight();

    for (size_t k = 0; k < (size_t) numKnobs; ++k)
    {
        const auto& b = in.knobs[k];
        // Each shadow is offset by 16% and 21% of the knob size. It is a square whose side is 0.8
        // of the knob width.
        geometry.knobShadows[k] = { (float) ((double) b.getX() + 0.16 * knobW),
                                    (float) ((double) b.getY() + 0.21 * knobH),
                                    (float) (0.8 * knobW), (float) (0.8 * knobW) };
    }

    // Both meters have the input meter's size.
    const auto meterW = (float) in.inputMeter.getWidth();
    const auto meterH = (float) in.inputMeter.getHeight();
    const auto shadowW = 0.96f * meterW;
    const auto shadowH = 0.95f * meterH;

    // The offsets use each meter's own size, but both shadows take their size from the input
    // meter.
    geometry.inputMeterShadow = { (float) in.inputMeter.getX() + 0.04f * meterW,
                                  (float) in.inputMeter.getY() + 0.04f * meterH, shadowW, shadowH };
    geometry.outputMeterShadow = { (float) in.outputMeter.getX() + 0.04f * (float) in.outputMeter.getWidth(),
                                   (float) in.outputMeter.getY() + 0.04f * (float) in.outputMeter.getHeight(),
                                   shadowW, shadowH };
    geometry.meterShadowCorner = 0.05f * shadowW;

    return geometry;
}
