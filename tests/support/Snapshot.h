#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <utility>
#include <vector>

// Renders the control panel (or the whole editor) of a fresh processor to an
// image, with chosen parameter values and meter levels, for looking at it
// outside a host and for tests that check what the panel draws.
namespace Snapshot
{
    struct Settings
    {
        int width = 1200;
        int height = 692;

        // Parameter ID and value in the parameter's own unit (dB, ms, choice index, 0/1 ...).
        std::vector<std::pair<juce::String, float>> parameterValues;

        // Linear peak levels fed to the input and output meters.
        float inputPeak = 0.0f;
        float outputPeak = 0.0f;

        // Render the processor's editor instead of the bare panel.
        bool wholeEditor = false;
    };

    // Renders a snapshot; on failure returns an empty image and describes why in `error`.
    juce::Image render (const Settings& settings, juce::String& error);

    // Writes an image as a PNG file; returns false if the file cannot be written.
    bool writePng (const juce::Image& image, const juce::File& file);
}
