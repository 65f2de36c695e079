#pragma once

#include <juce_graphics/juce_graphics.h>

// The plate under the power button and the tube-character buttons: the plate
// picture stretched over the button (a dark grey rounded rectangle when it is
// missing), with a light overlay while hovered and a dark one while held down.
namespace PlateDrawing
{
    inline constexpr float cornerSize = 6.0f;
    inline constexpr juce::uint32 fallbackColour = 0xff555555;  // juce::Colours::darkgrey
    inline constexpr juce::uint32 downOverlay = 0x59000000;
    inline constexpr juce::uint32 hoverOverlay = 0x14ffffff;

    void drawPlate (juce::Graphics& g, const juce::Image& plate, juce::Rectangle<float> bounds,
                    bool highlighted, bool down);
}
