#pragma once

#include <juce_graphics/juce_graphics.h>
#include <array>

// Every rectangle of the control panel for one panel size. All positions are
// fractions of the panel's width and height, so the panel scales with the window;
// the rounding of each step is deliberate, so that two panels of the same size
// lay out identically to the pixel.
struct PanelLayout
{
    // Knob order: input, threshold, ratio, tubeDrive, attack, release, mix,
    // stereoLink, sidechainHPF, output.
    enum KnobIndex { input, threshold, ratio, tubeDrive, attack, release, mix, stereoLink, sidechainHPF, output };

    // Switch order, left to right: externalSidechain, sidechainOn, autoGain,
    // autoRelease, transformer, softClipper.
    enum SwitchIndex { externalSidechainSwitch, sidechainOnSwitch, autoGainSwitch, autoReleaseSwitch,
                       transformerSwitch, softClipperSwitch };

    static constexpr int numKnobs = 10;
    static constexpr int numSwitches = 6;
    static constexpr int numTubeButtons = 4;

    // A value label's place under its knob and its font height.
    struct LabelPlacement
    {
        juce::Rectangle<int> bounds;
        float fontHeight = 0.0f;
    };

    juce::Rectangle<float> headerArea;
    std::array<juce::Rectangle<float>, numKnobs> knobCells;

    juce::Rectangle<int> powerButton;
    std::array<juce::Rectangle<int>, numKnobs> knobs;
    std::array<LabelPlacement, numKnobs> valueLabels;
    juce::Rectangle<int> inputMeter, outputMeter;
    std::array<juce::Rectangle<int>, numTubeButtons> tubeButtons;
    float tubeButtonFontHeight = 0.0f;
    std::array<juce::Rectangle<int>, numSwitches> switches;

    static PanelLayout compute (int width, int height);

    // The value label's bounds and font for a knob cell.
    static LabelPlacement placeValueLabel (juce::Rectangle<float> cell);
};
