#pragma once

#include <string>
#include <vector>

namespace juce
{
    class AudioProcessor;
}

// What the plug-in itself says about the parts of its LV2 description that the
// framework's writer gets wrong: the entries of its parameters' lists, in the units the
// plug-in stores and a host sends, and the port groups of its sidechain inputs.
struct Lv2DescriptionFacts
{
    struct ListEntry
    {
        std::string label;   // the text the plug-in shows for this entry
        float value;         // the value it stores for it, in the parameter's own units
    };

    struct ParameterList
    {
        std::string symbol;  // the parameter's name in the description
        std::vector<ListEntry> entries;
    };

    std::vector<ParameterList> lists;

    // Port-group symbols of the input buses after the main one, which feed the detector
    // rather than the signal path.
    std::vector<std::string> sidechainGroups;

    // Read off a processor made as the framework's LV2 wrapper makes it (every bus enabled).
    // Entry i of a list with n steps is the one the framework writes i-th: the label and
    // value of the normalised position i / (n - 1).
    static Lv2DescriptionFacts of (const juce::AudioProcessor& processor);
};
