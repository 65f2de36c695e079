/*
 * Tests the processor's undo history, where beginUndoTransaction opens a gesture and
 * commitUndoTransactionIfNeeded closes it, recording a step only when the state differs from the
 * one at the begin. Each test drives a fresh processor through the StateTest helpers and compares
 * observe() results, which cover parameters, preset name, user flag, display name and remembered
 * window size. Together the tests fix that one undo or redo restores all of these, that a new step
 * drops the redo, that the history is capped and that a host restore empties it and abandons an
 * open gesture.
 */
#include "StateTestSupport.h"

using namespace StateTest;
namespace id = ParameterIDs;

namespace
{
    // Each test gets its own processor, so the history always starts empty.
    class Undo : public ::testing::Test
    {
    protected:
        // One knob gesture as the control panel frames it.
        void gesture (const char* paramId, float value, const char* name = "Edit Kelvor")
        {
            // Tests that need several changes inside one step call begin, the changes and commit
            // themselves instead.
            processor.beginUndoTransaction (name);
            setPlain (processor, paramId, value);
            processor.commitUndoTransactionIfNeeded();
        }

        KelvorCompressorAudioProcessor processor;
    };
}

TEST_F (Undo, AGestureWithoutChangeRecordsNothing)
{
    processor.beginUndoTransaction ("Edit Kelvor");
    processor.commitUndoTransactionIfNeeded();
    EXPECT_FALSE (processor.canUndo());

    // A commit with nothing open does nothing either.
    setPlain (processor, id::mix, 20.0f);
    // No begin came first, so there is nothing to compare against and the mix change is not
    // recorded.
    processor.commitUndoTransactionIfNeeded();
    EXPECT_FALSE (processor.canUndo());
}

TEST_F (Undo, UndoAndRedoRestoreParametersPresetAndSizeInOneStep)
{
    // A factory preset and a remembered size at the start mean the undo must bring back both, not
    // only the parameters.
    processor.applyFactoryPreset ("Vocal Glue");
    processor.savedWindowWidth = 700.0f;
    processor.savedWindowHeight = 449.0f;
    processor.savedWindowSizeSet = true;
    const auto before = observe (processor);

    // Two parameters and the width change inside one transaction, so a single undo must reverse
    // all three.
    processor.beginUndoTransaction ("Edit Kelvor");
    setPlain (processor, id::threshold, -5.0f);
    setPlain (processor, id::softClipper, 0.0f);
    processor.savedWindowWidth = 1000.0f;
    processor.commitUndoTransactionIfNeeded();
    const auto after = observe (processor);
    // The display name gains " *" once the factory preset is modified.
    ASSERT_EQ (after.displayName, "Vocal Glue *");

    ASSERT_TRUE (processor.canUndo());
    processor.performUndo();
    EXPECT_EQ (observe (processor), before);
    EXPECT_TRUE (processor.canRedo());

    processor.performRedo();
    EXPECT_EQ (observe (processor), after);
    EXPECT_FALSE (processor.canRedo());
}

TEST_F (Undo, UndoOfAFactoryPresetBringsBackTheUserPresetWithItsMark)
{
    makeDistinctive (processor); // user preset "Night Bus", modified, 812 x 521
    const auto before = observe (processor);

    processor.applyFactoryPreset ("Drum Smash");
    // observe compares the size flag too, so the undo must also set it back to true.
    processor.savedWindowSizeSet = false; // the editor picked a display size since
    processor.performUndo();

    EXPECT_EQ (observe (processor), before);
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Night Bus *");
    EXPECT_TRUE (processor.isCurrentPresetUser());
}

TEST_F (Undo, MovingAKnobAwayAndBackRecordsAStepOnlyIfItMarkedThePreset)
{
    // The preset starts unmodified, so the first change inside the gesture sets its mark.
    processor.setCurrentPresetInfo ("Drum Glue", false, false);
    const auto original = raw (processor, id::mix);

    processor.beginUndoTransaction ("Edit Kelvor");
    setPlain (processor, id::mix, 10.0f);
    setPlain (processor, id::mix, original);
    // Mix ends where it began, yet a step is recorded because the modified mark differs from the
    // snapshot.
    processor.commitUndoTransactionIfNeeded();
    ASSERT_EQ (processor.getCurrentPresetDisplayName(), "Drum Glue *");
    ASSERT_TRUE (processor.canUndo()); // the states differ in the modified mark

    // Already marked: away and back again is no change, so no second step.
    processor.beginUndoTransaction ("Edit Kelvor");
    setPlain (processor, id::mix, 10.0f);
    setPlain (processor, id::mix, original);
    processor.commitUndoTransactionIfNeeded();

    // Only the first gesture left a step, so one undo clears the mark and empties the history.
    processor.performUndo();
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Drum Glue");
    EXPECT_FALSE (processor.canUndo());
}

TEST_F (Undo, ASecondBeginKeepsTheFirstSnapshot)
{
    const auto before = observe (processor);
    processor.beginUndoTransaction ("Edit Kelvor");
    setPlain (processor, id::input, 3.0f);
    // Both changes fall under the first snapshot, so one undo reverses input and transformer
    // together.
    processor.beginUndoTransaction ("Toggle Kelvor");
    setPlain (processor, id::transformer, 1.0f);
    processor.commitUndoTransactionIfNeeded();

    processor.performUndo();
    EXPECT_EQ (observe (processor), before);
    EXPECT_FALSE (processor.canUndo());
}

TEST_F (Undo, ParameterChangesCausedByUndoNeverOpenATransaction)
{
    gesture (id::ratio, 10.0f);

    // A listener that reacts to every parameter change by opening a gesture, as a
    // control reacting to its value might.
    struct OpensGestures : juce::AudioProcessorValueTreeState::Listener
    {
        KelvorCompressorAudioProcessor* p;
        void parameterChanged (const juce::String&, float) override { p->beginUndoTransaction ("Edit Kelvor"); }
    } listener;
    listener.p = &processor;
    processor.parameterTree.addParameterListener (id::ratio, &listener);
    // Undo moves ratio back and fires the listener; a begin made during undo must be ignored.
    processor.performUndo();
    processor.parameterTree.removeParameterListener (id::ratio, &listener);

    // Had a transaction been opened, this commit would record a step and drop the redo.
    setPlain (processor, id::mix, 50.0f);
    processor.commitUndoTransactionIfNeeded();
    EXPECT_TRUE (processor.canRedo());
}

TEST_F (Undo, UndoAbandonsAnOpenGesture)
{
    gesture (id::ratio, 10.0f);
    processor.beginUndoTransaction ("Edit Kelvor");
    setPlain (processor, id::mix, 50.0f);
    // Undo drops the open gesture's snapshot, so the commit below records nothing and the redo
    // survives.
    processor.performUndo();
    processor.commitUndoTransactionIfNeeded();
    EXPECT_TRUE (processor.canRedo());
    EXPECT_FALSE (processor.canUndo());
}

TEST_F (Undo, UndoWithNothingToUndoLeavesAnOpenGestureOpen)
{
    processor.beginUndoTransaction ("Edit Kelvor");
    // With nothing to undo or redo, both calls leave the gesture open, so the mix change is
    // committed as a step.
    processor.performUndo();
    processor.performRedo();
    setPlain (processor, id::mix, 50.0f);
    processor.commitUndoTransactionIfNeeded();
    EXPECT_TRUE (processor.canUndo());
}

TEST_F (Undo, ANewStepAfterUndoDropsTheRedo)
{
    gesture (id::ratio, 10.0f);
    gesture (id::ratio, 20.0f);
    processor.performUndo();
    ASSERT_TRUE (processor.canRedo());
    gesture (id::mix, 30.0f);
    EXPECT_FALSE (processor.canRedo());
}

TEST_F (Undo, AtMost30000StepsAreKept)
{
    // Each step changes only the remembered width, to k: cheap to record and apply.
    processor.savedWindowSizeSet = true;
    // 30001 steps, one past the cap: the oldest, from the starting width to 1, is dropped.
    for (int k = 1; k <= 30001; ++k)
    {
        processor.beginUndoTransaction ("Edit Kelvor");
        processor.savedWindowWidth = (float) k;
        processor.commitUndoTransactionIfNeeded();
    }

    int undone = 0;
    // The bound ends the loop even if canUndo never turned false.
    while (processor.canUndo() && undone < 30005)
    {
        processor.performUndo();
        ++undone;
    }

    EXPECT_EQ (undone, 30000);
    EXPECT_EQ (processor.savedWindowWidth.load(), 1.0f); // the step to width 1 was dropped
}

TEST_F (Undo, HostRestoreEmptiesTheHistoryAndAbandonsTheGesture)
{
    KelvorCompressorAudioProcessor other;
    makeDistinctive (other);
    const auto blob = blobOf (other);

    gesture (id::ratio, 10.0f);
    gesture (id::ratio, 20.0f);
    processor.performUndo();
    // History now has both undo and redo entries and an open gesture before the restore.
    processor.beginUndoTransaction ("Edit Kelvor");
    setPlain (processor, id::mix, 50.0f);
    ASSERT_TRUE (processor.canUndo());
    ASSERT_TRUE (processor.canRedo());

    restore (processor, blob);
    EXPECT_FALSE (processor.canUndo());
    EXPECT_FALSE (processor.canRedo());
    // The restored processor matches the one whose blob it read, so the whole state was replaced.
    EXPECT_EQ (observe (processor), observe (other));

    // The gesture that was open before the restore records nothing.
    setPlain (processor, id::mix, 70.0f);
    processor.commitUndoTransactionIfNeeded();
    EXPECT_FALSE (processor.canUndo());

    // Gestures after it are recorded as usual.
    gesture (id::mix, 80.0f);
    EXPECT_TRUE (processor.canUndo());
}
