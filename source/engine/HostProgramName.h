#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The name of the plug-in's one host program, by the wrapper that asks. The Audio Unit
// wrapper shows an unnamed program to its host as "Untitled" by itself; the VST3, LV2
// and other wrappers pass the name on as it is (VST3 validators refuse an empty one, and
// the LV2 manifest would carry an empty label), so they are given "Untitled" directly.
// A processor made outside any wrapper answers as under the Audio Unit wrapper.
namespace HostProgramName
{
    inline juce::String forWrapper (juce::AudioProcessor::WrapperType wrapper)
    {
        if (wrapper == juce::AudioProcessor::wrapperType_AudioUnit
            || wrapper == juce::AudioProcessor::wrapperType_Undefined)
            return {};

        return "Untitled";
    }
}
