#pragma once

#include <juce_data_structures/juce_data_structures.h>

class KelvorCompressorAudioProcessor;

// One undo step: the whole plug-in state before and after a gesture or a preset
// load. Undo and redo re-apply one of the two snapshots, so the parameters, the
// current preset and the remembered editor size come back together. Steps never
// merge, and each counts as one unit of the history's size.
class FullStateUndoAction : public juce::UndoableAction
{
public:
    FullStateUndoAction (KelvorCompressorAudioProcessor& processorToChange,
                         const juce::ValueTree& stateBefore,
                         const juce::ValueTree& stateAfter);
    ~FullStateUndoAction() override;

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override;

private:
    // False when the processor refused the state (the history then drops its steps).
    bool apply (const juce::ValueTree& state);

    KelvorCompressorAudioProcessor* processor;
    juce::ValueTree beforeState;
    juce::ValueTree afterState;
    // The history performs a new step as it records it; by then the processor is
    // already in the after state, so the first perform usually has nothing to do.
    bool skipFirstPerform = true;

    JUCE_DECLARE_NON_COPYABLE (FullStateUndoAction)
};
