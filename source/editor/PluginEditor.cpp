#include "PluginEditor.h"

#include "engine/PluginProcessor.h"

KelvorCompressorAudioProcessorEditor::KelvorCompressorAudioProcessorEditor (KelvorCompressorAudioProcessor& owner)
    : juce::AudioProcessorEditor (owner),
      panel (owner)
{
    addAndMakeVisible (panel);
    setResizable (true, true);
    setResizeLimits (540, 311, 1780, 1026);
    setSize (defaultWidth, defaultHeight);
}

KelvorCompressorAudioProcessorEditor::~KelvorCompressorAudioProcessorEditor() = default;

void KelvorCompressorAudioProcessorEditor::resized()
{
    panel.setBounds (getLocalBounds());
}
