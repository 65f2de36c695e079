#pragma once

#include <juce_graphics/juce_graphics.h>

// Colours shared by all panel pictures. The panel's own fill and accent are
// what the control panel paints around and over the art, so the pictures are
// tuned against them.
namespace ArtPalette
{
    inline const juce::Colour panelFill   { 0xff19120d };
    inline const juce::Colour accent      { 0xffd6a05a };
    inline const juce::Colour dimText     { 0xff7e7264 };

    // Faceplate metal (dark warm bronze) and the milled fields set into it.
    inline const juce::Colour plateMetal  { 0xff2c221a };
    inline const juce::Colour fieldMetal  { 0xff140f0c };

    // Printed legends on the faceplate.
    inline const juce::Colour legend      { 0xffcdbfab };

    // Meter face ink.
    inline const juce::Colour meterInk    { 0xff24160c };
    inline const juce::Colour meterRed    { 0xffa8261a };
}
