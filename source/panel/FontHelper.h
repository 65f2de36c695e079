#pragma once

#include <juce_graphics/juce_graphics.h>

// Builds fonts the way JUCE 8's juce::FontOptions describes them (the default
// sans-serif typeface at a height, in a named style), so the drawing code reads the
// same on JUCE 7 and 8. This is the only place that looks at the JUCE version.
namespace FontHelper
{
    // The framework's default typeface at `height` pixels in the style `style`.
    juce::Font makeFont (float height, const juce::String& style);

    // The default typeface at `height` pixels in the "Bold" style.
    juce::Font makeBoldFont (float height);
}
