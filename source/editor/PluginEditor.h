#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "panel/KelvorGUI.h"

class KelvorCompressorAudioProcessor;

// The plug-in's window: for now the control panel filling the whole editor.
class KelvorCompressorAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit KelvorCompressorAudioProcessorEditor (KelvorCompressorAudioProcessor& processor);
    ~KelvorCompressorAudioProcessorEditor() override;

    void resized() override;

    static constexpr int defaultWidth = 1200;
    static constexpr int defaultHeight = 692;

private:
    KelvorGUI panel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KelvorCompressorAudioProcessorEditor)
};
