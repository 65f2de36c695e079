// The host closes the editor while the user is still holding the mouse down: on a knob in the
// middle of a drag, or on a switch, the power button or the panel's background. Every change
// gesture the host saw begin also ends, and the undo history goes on recording steps as before.

#include <gtest/gtest.h>

#include "PanelTestHelpers.h"
#include "PeerMouse.h"
#include "editor/PluginEditor.h"
#include "editor/TemporarySettingsFolder.h"
#include "engine/PluginProcessor.h"
#include "panel/ImagePowerButton.h"
#include "panel/SpriteKnob.h"
#include "panel/ToggleSwitch.h"

#include <map>

namespace
{
    // The host's side of the parameter gestures.
    struct GestureLog : juce::AudioProcessorListener
    {
        int begun = 0, ended = 0;
        std::map<int, int> openPerParameter;

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
        {
            ++begun;
            ++openPerParameter[index];
        }

        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
        {
            ++ended;
            --openPerParameter[index];
        }

        bool allEnded() const
        {
            for (const auto& [index, open] : openPerParameter)
                if (open != 0)
                    return false;
            return begun == ended;
        }
    };

    template <typename Widget>
    std::vector<Widget*> childrenOfType (juce::Component& parent)
    {
        std::vector<Widget*> found;
        for (auto* child : parent.getChildren())
            if (auto* widget = dynamic_cast<Widget*> (child))
                found.push_back (widget);
        return found;
    }

    class PanelClosing : public TemporarySettingsFolder
    {
    protected:
        void SetUp() override
        {
            TemporarySettingsFolder::SetUp();
            processor.addListener (&gestures);
        }

        void TearDown() override
        {
            editor.reset();
            processor.removeListener (&gestures);
            TemporarySettingsFolder::TearDown();
        }

        // Opens the editor the way a host does, as a window of its own.
        void openEditor()
        {
            editor.reset (processor.createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);
            editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            editor->setVisible (true);
            PanelTest::pumpMessages (50);
            mouse = std::make_unique<PanelTest::PeerMouse> (*editor);
        }

        KelvorGUI& panel() { return dynamic_cast<KelvorCompressorAudioProcessorEditor&> (*editor).getPanel(); }

        float raw (const char* id) { return processor.parameterTree.getRawParameterValue (id)->load(); }

        void setByHost (const char* id, float value)
        {
            auto* parameter = processor.parameterTree.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }

        GestureLog gestures;
        KelvorCompressorAudioProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        std::unique_ptr<PanelTest::PeerMouse> mouse;
    };
}

//==============================================================================
TEST_F (PanelClosing, MidDragTheHostGestureEndsAndTheDragIsOneStep)
{
    struct Case { int knob; const char* id; };

    for (const auto& c : { Case { 0, "input" }, Case { 6, "mix" }, Case { 9, "output" } })
    {
        SCOPED_TRACE (c.id);
        const auto before = raw (c.id);
        openEditor();

        const auto knobs = childrenOfType<SpriteKnob> (panel());
        ASSERT_EQ (knobs.size(), 10u);
        const auto centre = mouse->centreOf (*knobs[(size_t) c.knob]);
        mouse->pressAndDrag (centre, centre + juce::Point<int> (0, 40));

        const auto dragged = raw (c.id);
        ASSERT_NE (dragged, before) << "the drag moved the knob";
        ASSERT_EQ (gestures.begun, gestures.ended + 1) << "the drag's gesture is open";

        editor.reset();

        EXPECT_TRUE (gestures.allEnded()) << gestures.begun << " begun, " << gestures.ended << " ended";
        EXPECT_EQ (raw (c.id), dragged);

        // The drag is one step of its own, and the history records the next one as usual.
        processor.applyFactoryPreset (processor.getFactoryPresetNames()[0]);
        processor.performUndo();
        EXPECT_EQ (raw (c.id), dragged);
        ASSERT_TRUE (processor.canUndo());
        processor.performUndo();
        EXPECT_EQ (raw (c.id), before);
        EXPECT_FALSE (processor.canUndo());
    }
}

TEST_F (PanelClosing, MidPressTheStepItOpenedIsClosed)
{
    enum class Target { aSwitch, thePowerButton, theBackground };

    for (auto target : { Target::aSwitch, Target::thePowerButton, Target::theBackground })
    {
        SCOPED_TRACE ((int) target);
        openEditor();
        auto& gui = panel();

        juce::Point<int> where;
        switch (target)
        {
            case Target::aSwitch:        where = mouse->centreOf (*childrenOfType<ToggleSwitch> (gui).at (2)); break;
            case Target::thePowerButton: where = mouse->centreOf (*childrenOfType<ImagePowerButton> (gui).at (0)); break;
            case Target::theBackground:
            {
                const juce::Point<int> corner (6, gui.getHeight() - 6);
                ASSERT_EQ (gui.getComponentAt (corner), &gui) << "a spot of bare background";
                where = editor->getLocalPoint (&gui, corner);
                break;
            }
        }

        mouse->press (where);
        editor.reset();

        // Host automation while the editor is closed is no step of the user's.
        setByHost ("mix", 37.0f);
        EXPECT_FALSE (processor.canUndo());

        // A factory preset records its own step: undoing it brings back the host's value.
        const auto factory = processor.getFactoryPresetNames();
        processor.applyFactoryPreset (factory[factory.size() - 1]);
        ASSERT_NE (raw ("mix"), 37.0f);
        ASSERT_TRUE (processor.canUndo());
        processor.performUndo();
        EXPECT_EQ (raw ("mix"), 37.0f);
        EXPECT_FALSE (processor.canUndo());
        EXPECT_TRUE (gestures.allEnded());

        setByHost ("mix", 100.0f);
        processor.setCurrentPresetInfo ("Presets", false, false);
    }
}
