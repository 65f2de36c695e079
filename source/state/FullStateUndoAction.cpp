/*
 * An undo step that swaps the processor's whole state between deep copies of the trees before and
 * after a change. Both perform and undo go through apply, which marks the processor as applying
 * state while it restores.
 */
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

        // The first perform normally comes right after the change was made. If the state already
        // equals the after state, restoring it again is skipped.
        if (afterState.isValid() && processor->createFullState().isEquivalentTo (afterState))
            return true;
    }

    return afterState.isValid() && apply (afterState);
}

bool FullStateUndoAction::undo()
{
    return beforeState.isValid() && apply (beforeState);
}

int FullStateUndoAction::getSizeInUnits() { return 1; }

bool FullStateUndoAction::apply (const juce::ValueTree& state)
{
    // The earlier flag value is put back afterwards, so an apply nested in another restore does
    // not clear the outer flag.
    const auto wasApplying = processor->isApplyingState.load();
    processor->isApplyingState.store (true);
    const auto applied = processor->restoreFullState (state, true);
    processor->isApplyingState.store (wasApplying);
    return applied;
}
