#include "PluginProcessor.h"
#include "ParameterIDs.h"
#include "editor/PluginEditor.h"

#include <cmath>

namespace
{
    // The skew that puts `centre` at the normalised position 0.5, in single precision.
    float skewForCentre (float start, float end, float centre)
    {
        return std::log (0.5f) / std::log ((centre - start) / (end - start));
    }

    std::unique_ptr<juce::AudioParameterFloat> makeFloat (const char* id, const char* name, float start, float end,
                                                          float skew, float defaultValue)
    {
        return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name,
                                                            juce::NormalisableRange<float> (start, end, 0.01f, skew),
                                                            defaultValue);
    }

    std::unique_ptr<juce::AudioParameterBool> makeBool (const char* id, const char* name, bool defaultValue,
                                                        int versionHint = 1)
    {
        return std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, versionHint }, name, defaultValue);
    }
}

KelvorCompressorAudioProcessor::KelvorCompressorAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withInput ("Sidechain", juce::AudioChannelSet::stereo(), false)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameterTree (*this, nullptr, "PARAMETERS", createParameterLayout())
{
    for (int i = 0; i < ParameterIDs::count; ++i)
        rawValues[(size_t) i] = parameterTree.getRawParameterValue (ParameterIDs::all[i]);

    for (auto* id : ParameterIDs::all)
        parameterTree.addParameterListener (id, this);

    presetManager.setAppInfo (appInfo);
}

KelvorCompressorAudioProcessor::~KelvorCompressorAudioProcessor()
{
    // Before any member goes, so no parameter change reaches a half-destroyed processor.
    for (auto* id : ParameterIDs::all)
        parameterTree.removeParameterListener (id, this);
}

juce::AudioProcessorValueTreeState::ParameterLayout KelvorCompressorAudioProcessor::createParameterLayout()
{
    namespace id = ParameterIDs;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    layout.add (makeBool (id::power, "Power", true));
    layout.add (makeFloat (id::input, "Input", -36.0f, 36.0f, 1.0f, 0.0f));
    layout.add (makeFloat (id::threshold, "Threshold", -40.0f, 0.0f, 1.0f, -22.0f));
    layout.add (makeFloat (id::ratio, "Ratio", 1.0f, 50.0f, skewForCentre (1.0f, 50.0f, 10.0f), 4.0f));
    layout.add (makeFloat (id::attack, "Attack", 0.5f, 100.0f, skewForCentre (0.5f, 100.0f, 12.0f), 18.0f));
    layout.add (makeFloat (id::release, "Release", 30.0f, 2000.0f, skewForCentre (30.0f, 2000.0f, 220.0f), 240.0f));
    layout.add (makeFloat (id::mix, "Mix", 0.0f, 100.0f, 1.0f, 100.0f));
    layout.add (makeFloat (id::output, "Output", -24.0f, 24.0f, 1.0f, 0.0f));
    layout.add (makeFloat (id::tubeDrive, "Tube Drive", 0.0f, 100.0f, 1.0f, 34.0f));
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id::tubeCharacter, 1 }, "Tube Character",
                                                              juce::StringArray { "Clean", "Warm", "Rich", "Hot" }, 1));
    layout.add (makeBool (id::sidechainOn, "Detector HPF On", true));
    layout.add (makeBool (id::externalSidechain, "External Sidechain", false, 2));
    layout.add (makeFloat (id::sidechainHPF, "Sidechain HPF", 20.0f, 500.0f, skewForCentre (20.0f, 500.0f, 90.0f), 90.0f));
    layout.add (makeFloat (id::stereoLink, "Stereo Link", 0.0f, 100.0f, 1.0f, 100.0f));
    layout.add (makeBool (id::autoGain, "Auto Gain", false));
    layout.add (makeBool (id::autoRelease, "Auto Release", false));
    layout.add (makeBool (id::transformer, "Transformer", false));
    layout.add (makeBool (id::softClipper, "Soft Clipper", true));

    return layout;
}

//==============================================================================
const juce::String KelvorCompressorAudioProcessor::getName() const { return "Kelvor Compressor"; }
double KelvorCompressorAudioProcessor::getTailLengthSeconds() const { return 0.35; }
bool KelvorCompressorAudioProcessor::acceptsMidi() const { return false; }
bool KelvorCompressorAudioProcessor::producesMidi() const { return false; }
bool KelvorCompressorAudioProcessor::isMidiEffect() const { return false; }
bool KelvorCompressorAudioProcessor::hasEditor() const { return true; }
int KelvorCompressorAudioProcessor::getNumPrograms() { return 1; }
int KelvorCompressorAudioProcessor::getCurrentProgram() { return 0; }
void KelvorCompressorAudioProcessor::setCurrentProgram (int) {}
const juce::String KelvorCompressorAudioProcessor::getProgramName (int) { return {}; }
void KelvorCompressorAudioProcessor::changeProgramName (int, const juce::String&) {}
void KelvorCompressorAudioProcessor::releaseResources() {}

juce::AudioProcessorEditor* KelvorCompressorAudioProcessor::createEditor()
{
    return new KelvorCompressorAudioProcessorEditor (*this);
}

bool KelvorCompressorAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto mainOut = layouts.outputBuses.isEmpty() ? juce::AudioChannelSet::disabled()
                                                       : layouts.outputBuses.getReference (0);
    if (mainOut != juce::AudioChannelSet::mono() && mainOut != juce::AudioChannelSet::stereo())
        return false;

    const auto mainIn = layouts.inputBuses.isEmpty() ? juce::AudioChannelSet::disabled()
                                                     : layouts.inputBuses.getReference (0);
    if (mainIn != mainOut)
        return false;

    if (layouts.inputBuses.size() > 1)
    {
        const auto& sidechain = layouts.inputBuses.getReference (1);
        if (! sidechain.isDisabled() && sidechain != juce::AudioChannelSet::mono()
            && sidechain != juce::AudioChannelSet::stereo())
            return false;
    }

    return true;
}

//==============================================================================
ChainParameters KelvorCompressorAudioProcessor::readParameters() const noexcept
{
    float v[ParameterIDs::count];
    for (size_t i = 0; i < (size_t) ParameterIDs::count; ++i)
        v[i] = rawValues[i] != nullptr ? rawValues[i]->load() : 0.0f;

    return { v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8],
             v[9], v[10], v[11], v[12], v[13], v[14], v[15], v[16], v[17] };
}

void KelvorCompressorAudioProcessor::prepareToPlay (double newSampleRate, int)
{
    sampleRate = newSampleRate;
    chain.prepare (newSampleRate, readParameters());
}

void KelvorCompressorAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    // Channel ranges come from the bus layout, limited to what the buffer really holds,
    // so a host that hands fewer channels than it announced cannot make us read past them.
    const int bufferChannels = buffer.getNumChannels();
    const auto* mainBus = getBus (false, 0);
    const int nMain = mainBus != nullptr ? juce::jmin (mainBus->getNumberOfChannels(), bufferChannels) : 0;

    if (nMain < 1)
        return;

    const auto* inputBus = getBus (true, 0);
    const auto* sidechainBus = getBus (true, 1);
    const int sidechainOffset = inputBus != nullptr ? inputBus->getNumberOfChannels() : 0;
    const int nSidechain = (sidechainBus != nullptr && sidechainBus->isEnabled())
                               ? juce::jlimit (0, juce::jmax (0, bufferChannels - sidechainOffset),
                                               sidechainBus->getNumberOfChannels())
                               : 0;

    auto* const* channels = buffer.getArrayOfWritePointers();
    const float* side[2] = { nSidechain > 0 ? channels[sidechainOffset] : nullptr,
                             nSidechain > 1 ? channels[sidechainOffset + 1] : nullptr };

    const auto peaks = chain.process (channels, nMain, side, juce::jmin (nSidechain, 2),
                                      buffer.getNumSamples(), readParameters());

    auto publish = [] (std::atomic<float>& meter, float blockPeak)
    {
        meter.store (juce::jmax (meter.load() * 0.88f, blockPeak));
    };
    publish (inPeakL, peaks.in[0]);
    publish (outPeakL, peaks.out[0]);
    publish (inPeakR, peaks.in[1]);
    publish (outPeakR, peaks.out[1]);
}

//==============================================================================
// Presets, full state and undo: kept honest until the state code lands.
void KelvorCompressorAudioProcessor::getStateInformation (juce::MemoryBlock& destData) { destData.reset(); }
void KelvorCompressorAudioProcessor::setStateInformation (const void*, int) {}
juce::StringArray KelvorCompressorAudioProcessor::getFactoryPresetNames() const { return {}; }
juce::StringArray KelvorCompressorAudioProcessor::getUserPresetNames() const { return presetManager.getUserPresetNames(); }
void KelvorCompressorAudioProcessor::applyFactoryPreset (const juce::String&) {}
bool KelvorCompressorAudioProcessor::saveUserPreset (const juce::String&) { return false; }
bool KelvorCompressorAudioProcessor::loadUserPreset (const juce::String&) { return false; }
bool KelvorCompressorAudioProcessor::deleteUserPreset (const juce::String&) { return false; }
bool KelvorCompressorAudioProcessor::renameUserPreset (const juce::String&, const juce::String&) { return false; }

juce::String KelvorCompressorAudioProcessor::getCurrentPresetName() const
{
    const juce::ScopedLock sl (presetInfoLock);
    return currentPresetName.isEmpty() ? juce::String ("Presets") : currentPresetName;
}

juce::String KelvorCompressorAudioProcessor::getCurrentPresetDisplayName() const
{
    return getCurrentPresetName() + (currentPresetModified.load() ? " *" : "");
}

bool KelvorCompressorAudioProcessor::isCurrentPresetUser() const
{
    const juce::ScopedLock sl (presetInfoLock);
    return currentPresetIsUser;
}

bool KelvorCompressorAudioProcessor::canUndo() const { return false; }
bool KelvorCompressorAudioProcessor::canRedo() const { return false; }
void KelvorCompressorAudioProcessor::performUndo() {}
void KelvorCompressorAudioProcessor::performRedo() {}

juce::ValueTree KelvorCompressorAudioProcessor::createFullState() { return parameterTree.copyState(); }
void KelvorCompressorAudioProcessor::restoreFullState (const juce::ValueTree&, bool) {}

void KelvorCompressorAudioProcessor::setCurrentPresetInfo (const juce::String& name, bool isUser, bool modified)
{
    {
        const juce::ScopedLock sl (presetInfoLock);
        currentPresetName = name.isEmpty() ? juce::String ("Presets") : name;
        currentPresetIsUser = isUser;
    }
    currentPresetModified.store (modified);
}

void KelvorCompressorAudioProcessor::beginUndoTransaction (const juce::String&) {}
void KelvorCompressorAudioProcessor::commitUndoTransactionIfNeeded() {}

void KelvorCompressorAudioProcessor::parameterChanged (const juce::String&, float)
{
    if (! isApplyingState.load())
        currentPresetModified.store (true);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KelvorCompressorAudioProcessor();
}
