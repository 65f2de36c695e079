#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <array>
#include <atomic>

#include "SignalChain.h"
#include "state/AppInfo.h"
#include "state/PresetManager.h"
#include "state/PresettableProcessor.h"

class KelvorCompressorAudioProcessor : public juce::AudioProcessor,
                                       public PresettableProcessor,
                                       private juce::AudioProcessorValueTreeState::Listener
{
public:
    KelvorCompressorAudioProcessor();
    ~KelvorCompressorAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    juce::StringArray getFactoryPresetNames() const override;
    juce::StringArray getUserPresetNames() const override;
    void applyFactoryPreset (const juce::String& name) override;
    bool saveUserPreset (const juce::String& name) override;
    bool loadUserPreset (const juce::String& name) override;
    bool deleteUserPreset (const juce::String& name) override;
    bool renameUserPreset (const juce::String& oldName, const juce::String& newName) override;
    juce::String getCurrentPresetName() const override;
    juce::String getCurrentPresetDisplayName() const override;
    bool isCurrentPresetUser() const override;
    bool canUndo() const override;
    bool canRedo() const override;
    void performUndo() override;
    void performRedo() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // Full state and undo transactions.
    juce::ValueTree createFullState();
    // False, with nothing changed, for a state whose blob could not be read back.
    bool restoreFullState (const juce::ValueTree& state, bool applyPresetInfo);
    void setCurrentPresetInfo (const juce::String& name, bool isUser, bool modified);
    void beginUndoTransaction (const juce::String& name);
    void commitUndoTransactionIfNeeded();

    // For tests only: the undo history's name for its current transaction. From an
    // empty history that is the name the last gesture or load opened, whether or not
    // its commit recorded a step; once a step exists, the framework names that step.
    juce::String getUndoTransactionNameForTesting() const
    {
        const juce::ScopedLock sl (undoLock);
        return undoManager.getCurrentTransactionName();
    }

    juce::AudioProcessorValueTreeState parameterTree;
    double sampleRate = 44100.0;

private:
    // Raw-value atomics, looked up once so the audio thread never searches by ID.
    std::array<std::atomic<float>*, 18> rawValues {};
    SignalChain chain;

public:
    std::atomic<float> inPeakL { 0.0f };
    std::atomic<float> inPeakR { 0.0f };
    std::atomic<float> outPeakL { 0.0f };
    std::atomic<float> outPeakR { 0.0f };

    std::atomic<bool> savedWindowSizeSet { false };
    std::atomic<float> savedWindowWidth { 500.0f };
    std::atomic<float> savedWindowHeight { 500.0f };

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    ChainParameters readParameters() const noexcept;

    PresetManager presetManager;
    juce::UndoManager undoManager;
    // Guards the undo history and the open transaction (below), which the message
    // thread uses and a host restore on the host's thread empties.
    juce::CriticalSection undoLock;

    juce::CriticalSection presetInfoLock;
    juce::String currentPresetName { "Presets" };
    bool currentPresetIsUser = false;
    std::atomic<bool> currentPresetModified { false };
    std::atomic<bool> isApplyingState { false };
    std::atomic<bool> isPerformingUndoRedo { false };
    bool undoTransactionOpen = false;
    juce::ValueTree undoBeforeState;

    AppInfo appInfo;

    friend class FullStateUndoAction;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KelvorCompressorAudioProcessor)
};
