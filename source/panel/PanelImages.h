#pragma once

#include <juce_graphics/juce_graphics.h>

// The nine compiled-in panel pictures, by the role each plays on the panel.
// Every request goes through the framework's image cache, keyed by the address of
// the compiled-in data, so all open panels share one decoded copy of each picture.
// A picture that is missing or cannot be decoded comes back as an empty image;
// the widgets draw their fallbacks then.
namespace PanelImages
{
    enum class Role
    {
        buttonPlate,
        panelBackground,
        firstLeverOff,
        firstLeverOn,
        secondLeverOff,
        secondLeverOn,
        knobFilmstrip,
        meterLit,
        meterUnlit
    };

    juce::Image get (Role role);

    // Frame geometry of the sheets, fixed by how the pictures are drawn.
    inline constexpr int knobFrameWidth = 200;
    inline constexpr int knobFrameHeight = 200;
    inline constexpr int knobFrameCount = 301;
    inline constexpr int knobFramesPerRow = 10;
}
