#pragma once

#include <juce_graphics/juce_graphics.h>

// The needle meter: a bezelled window with a printed scale from -40 to +9 dB and
// a needle drawn at 85 positions across it. The lit sheet shows the face glowing
// amber; the unlit sheet shows the same face and needle with the lamp off.
class MeterSheetArt
{
public:
    static constexpr int frameSize = 500;
    static constexpr int framesPerRow = 10;
    static constexpr int numFrames = 85;
    static constexpr int rows = 9;

    static constexpr float minDb = -40.0f;
    static constexpr float maxDb = 9.0f;

    // The level that frame k stands for: the panel picks the frame
    // round((dB + 40) / 49 * 84), so frame k sits at -40 + k * 49 / 84 dB.
    static float frameToDb (int frame);

    // Needle angle in radians, clockwise from straight up, for a level in dB.
    static float dbToAngle (float db);

    static juce::Image render (bool lit);

private:
    static juce::Image renderFace (bool lit);
    static juce::Image renderCover (bool lit);
    static void paintScale (juce::Graphics& g, bool lit);
    static void paintNeedle (juce::Graphics& g, float angle, bool lit);
};
