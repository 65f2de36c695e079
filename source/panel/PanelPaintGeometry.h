#pragma once

#include <juce_graphics/juce_graphics.h>
#include <array>

// Where the panel's own painting puts its texts and shadows, and the fonts it uses,
// for a panel of a given size and the bounds its children have. Kept apart from
// the component so it can be checked without a window.
struct PanelPaintGeometry
{
    static constexpr int numKnobs = 10;
    static constexpr int numSwitches = 6;
    static constexpr int numSectionTitles = 4;

    // What painting reads of the panel: its size, the header height, and the
    // bounds of the knob cells, knobs, meters and switches (knob and switch order).
    struct Inputs
    {
        int width = 0, height = 0;
        float headerHeight = 0.0f;
        std::array<juce::Rectangle<float>, numKnobs> knobCells;
        std::array<juce::Rectangle<int>, numKnobs> knobs;
        juce::Rectangle<int> inputMeter, outputMeter;
        std::array<juce::Rectangle<int>, numSwitches> switches;
    };

    juce::Rectangle<float> background;

    float knobTitleFontHeight = 0.0f;
    float sectionTitleFontHeight = 0.0f;
    float captionFontHeight = 0.0f;

    std::array<juce::Rectangle<int>, numKnobs> knobTitles;             // knob order
    std::array<juce::Rectangle<int>, numSectionTitles> sectionTitles;  // Character, Circuit, Input, Output
    std::array<juce::Rectangle<int>, numSwitches> captions;            // switch order

    std::array<juce::Rectangle<float>, numKnobs> knobShadows;          // knob order
    juce::Rectangle<float> inputMeterShadow, outputMeterShadow;
    float meterShadowCorner = 0.0f;

    static PanelPaintGeometry compute (const Inputs& in);

    // A linear peak level as the meter reading in dB: silence and anything below -60 dB read -60.
    static float peakToMeterDb (float level);

    static const std::array<const char*, numKnobs> knobTitleTexts;
    static const std::array<const char*, numSectionTitles> sectionTitleTexts;
    static const std::array<const char*, numSwitches> captionTexts;

    // The order in which the knob shadows are drawn (knob indices).
    static const std::array<int, numKnobs> knobShadowOrder;
};
