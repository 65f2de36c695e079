#pragma once

#include <juce_graphics/juce_graphics.h>

// The plate under the power button and the tube-character buttons: a dark
// push-button cap with a bevelled rim and a slightly dished face. It is
// stretched to every button's shape, so the rim is kept narrow and even.
class ButtonPlateArt
{
public:
    static constexpr int width = 464;
    static constexpr int height = 317;

    static juce::Image render();
};
