#pragma once

#include <juce_graphics/juce_graphics.h>

// Bat-handle lever switches seen from the front: the lever points down when the
// switch is off and up when it is on. Two styles tell the two switch groups
// apart: a chrome lever on a hex nut, and a lever with a black tip on a round
// knurled nut set in a dark escutcheon with an amber ring.
class LeverSwitchArt
{
public:
    static constexpr int size = 200;

    enum class Style
    {
        chromeHexNut,
        blackTipRoundNut
    };

    static juce::Image render (Style style, bool on);

private:
    static void paintEscutcheon (juce::Graphics& g);
    static void paintHexNut (juce::Graphics& g);
    static void paintRoundNut (juce::Graphics& g);
    static void paintLever (juce::Graphics& g, Style style, bool on);
};
