#pragma once

#include <juce_core/juce_core.h>

// The plug-in's identity: names that fix where its user files live, and the
// editor's window geometry. A plain value; every holder keeps its own copy.
struct AppInfo
{
    juce::String productName { "Kelvor Compressor" };
    juce::String version { "1.2.1" };
    juce::String companyFolder { "OrvaneAudio" };
    float defaultHeightFraction = 0.55f;
    float aspectRatio = 1.56f;
    float menuBarHeightFraction = 0.10f;
    float minWidth = 540.0f;
    float maxWidth = 1780.0f;
};
