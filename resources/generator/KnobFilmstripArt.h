#pragma once

#include <juce_graphics/juce_graphics.h>

// The knob filmstrip: a machined knob with a knurled dark skirt, a spun
// aluminium cap and an index line, in 301 frames that turn it clockwise through
// 300 degrees, from pointing to the lower left (frame 0) to the lower right.
class KnobFilmstripArt
{
public:
    static constexpr int frameSize = 200;
    static constexpr int framesPerRow = 10;
    static constexpr int numFrames = 301;
    static constexpr int rows = 31;

    static constexpr float sweepDegrees = 300.0f;

    // Angle of the pointer in radians, clockwise from twelve o'clock.
    static float pointerAngle (int frame);

    static juce::Image render();

private:
    static juce::Image renderBase();
    static juce::Image renderCap();
    static void paintGrip (juce::Graphics& g);
    static void paintPointer (juce::Graphics& g, float angle);
};
