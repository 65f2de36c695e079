#include "FullStateUndoAction.h"
#include "engine/PluginProcessor.h"

FullStateUndoAction::FullStateUndoAction (KelvorCompressorAudioProcessor& processorToChange,
                                          const juce::ValueTree& stateBefore,
                                          const juce::ValueTree& stateAfter)
    : processor (&processorToChange),
      beforeState (stateBefore.createCopy()),
      afterState (stateAfter.createCopy())
{
}

FullStateUndoAction::~FullStateUndoAction() = default;

bool FullStateUndoAction::perform()
{
    if (skipFirstPerform)
    {
        skipFirstPerform = false;

        if (afterState.isValid() && processor->createFullState().isEquivalentTo (afterState))
            return true;
    }

    if (! afterState.isValid())
        return false;

    apply (afterState);
    return true;
}

bool FullStateUndoAction::undo()
{
    if (! beforeState.isValid())
        return false;

    apply (beforeState);
    return true;
}

int FullStateUndoAction::getSizeInUnits() { return 1; }

void FullStateUndoAction::apply (const juce::ValueTree& state)
{
    const auto wasApplying = processor->isApplyingState.load();
    processor->isApplyingState.store (true);
    processor->restoreFullState (state, true);
    processor->isApplyingState.store (wasApplying);
}
