#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <map>
#include <memory>
#include <vector>

#include "engine/PluginProcessor.h"

// Drives the processor the way the Audio Unit wrapper does: every bus turned on at
// open, layouts negotiated through the processor's layout rule, prepare, then blocks
// whose buffer holds the main channels followed by the sidechain channels, rendered
// under the callback lock (silence while suspended, the framework's bypass while
// bypassed). Host parameter numbers are the 31-bit hash of each ID, listed in number
// order with higher version hints last. The state blob lives under "jucePluginState",
// and the one host preset is "Untitled".
class TestHost
{
public:
    TestHost();
    explicit TestHost (std::unique_ptr<KelvorCompressorAudioProcessor> processorToHost);

    KelvorCompressorAudioProcessor& processor() { return *plugin; }

    // Requests a layout as a host would; false (and no change) when it is refused.
    bool negotiate (const juce::AudioChannelSet& mainSet, const juce::AudioChannelSet& sidechainSet);
    void prepare (double rate, int maxBlockSize);   // initialise
    void release();                                  // uninitialise: releaseResources

    // Renders one block in place: main[ch][i] and sidechain[ch][i]; sidechain channels
    // the layout has but the caller leaves out are fed silence.
    void render (std::vector<std::vector<float>>& main, const std::vector<std::vector<float>>& sidechain = {});
    void setBypassed (bool shouldBeBypassed) { bypassed = shouldBeBypassed; }

    // Host parameters.
    struct HostParameter
    {
        juce::uint32 number;
        juce::String id;
        int versionHint;
        juce::AudioProcessorParameter* parameter;
    };
    const std::vector<HostParameter>& hostParameters() const { return parameters; }
    static juce::uint32 hostNumberFor (const juce::String& parameterID);
    void setParameter (const juce::String& id, float plainValue); // host automation, in the parameter's units

    // Class-info state as the host project keeps it.
    void saveState();
    bool restoreState();
    std::map<juce::String, juce::MemoryBlock> classInfo;
    juce::StringArray hostPresetNames() const;

private:
    void open();

    std::unique_ptr<KelvorCompressorAudioProcessor> plugin;
    std::vector<HostParameter> parameters;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    bool bypassed = false;
    int maxBlock = 0;
};
