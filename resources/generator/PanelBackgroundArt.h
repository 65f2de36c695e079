#pragma once

#include <juce_graphics/juce_graphics.h>

// The faceplate behind every widget: brushed dark bronze with a title band, four
// corner screws and the milled fields that the panel lays its controls into.
class PanelBackgroundArt
{
public:
    static constexpr int width = 1962;
    static constexpr int height = 1110;

    // Fraction of the height taken by the title band.
    static constexpr float titleBandFraction = 0.2f;

    // A milled field, in fractions of the picture's width and height.
    struct Field
    {
        float x0, x1, y0, y1;
    };

    // Character, circuit, knob and meter fields, where the panel puts its widgets.
    static const Field fields[4];

    static juce::Image render();

private:
    static juce::Rectangle<float> toPixels (const Field& field);
    static juce::Rectangle<float> powerSocket();

    static void shadeMetal (juce::Image& image);
    static void paintGrooves (juce::Graphics& g);
    static void paintLegends (juce::Graphics& g);
    static void paintScrew (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle);
};
