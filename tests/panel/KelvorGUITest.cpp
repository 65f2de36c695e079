/*
 * Tests the compressor's panel. It covers the fixed order and types of its children, the binding
 * of knobs and switches to parameters, the shared picture cache, the tube-character buttons, the
 * value labels and which gestures open which undo steps. PanelStructure builds the panel without a
 * window. OnScreenPanel puts it on the desktop and feeds synthetic mouse and wheel events to its
 * peer, so hit-testing, dragging and double-click detection run as they would for a real mouse.
 * Parameters are moved the way a host moves them, through setRaw. Host changes reach the panel on
 * its timer, so such tests pump the message loop until the expected state appears.
 */
#include <gtest/gtest.h>

#include "PanelTestHelpers.h"
#include "engine/PluginProcessor.h"
#include "panel/ImagePowerButton.h"
#include "panel/ImageTextButton.h"
#include "panel/KelvorGUI.h"
#include "panel/PanelImages.h"
#include "panel/SpriteKnob.h"
#include "panel/ToggleSwitch.h"
#include "panel/VUMeter.h"
#include "state/StateTestSupport.h"

#include <functional>
#include <thread>

namespace
{
    // Knob order.
    const char* const knobIDs[] = { "input", "threshold", "ratio", "tubeDrive", "attack",
                                    "release", "mix", "stereoLink", "sidechainHPF", "output" };

    // The switches in the order the panel adds them as children.
    const char* const switchChildIDs[] = { "sidechainOn", "externalSidechain", "autoGain",
                                           "autoRelease", "transformer", "softClipper" };

    // Child indices follow the order in which the panel adds its children: 10 knobs at 0–9, their
    // 10 value labels at 10–19, the power button at 20, two meters at 21 and 22, four tube buttons
    // at 23–26 and six switches at 27–32, for 33 in all. Adding a child to the panel shifts every
    // index after it.
    enum Child
    {
        firstKnob = 0,
        firstLabel = 10,
        powerChild = 20,
        inputMeterChild = 21,
        outputMeterChild = 22,
        firstTubeButton = 23,
        firstSwitch = 27,
        childCount = 33
    };

    // A panel of 1200 × 692 as a window of its own, so mouse and keyboard events
    // take the framework's real route through the peer.
    class OnScreenPanel
    {
    public:
        // Declared before panel, so the processor is built first and outlives the panel, which is
        // built from it.
        KelvorCompressorAudioProcessor processor;
        std::unique_ptr<KelvorGUI> panel;
        // Every synthetic event moves this clock forward. Mouse events are 20 apart, so two clicks
        // in a row arrive close enough to count as a double-click, which the gesture tests rely
        // on.
        juce::int64 eventTime = juce::Time::currentTimeMillis();

        OnScreenPanel()
        {
            panel = std::make_unique<KelvorGUI> (processor);
            panel->setBounds (0, 0, 1200, 692);
            // Adding to the desktop gives the panel a peer, which peer() and every mouse helper
            // need.
            panel->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            panel->setVisible (true);
            PanelTest::pumpMessages (50);
        }

        ~OnScreenPanel()
        {
            // The panel leaves the desktop before it is destroyed, and both happen before the
            // processor, a later-declared member, is destroyed.
            panel->removeFromDesktop();
            panel.reset();
        }

        // These accessors rely on the Child layout: each one casts the child at a fixed index to
        // the type expected there.
        SpriteKnob& knob (int k)           { return *dynamic_cast<SpriteKnob*> (panel->getChildComponent (firstKnob + k)); }
        juce::Label& label (int k)         { return *dynamic_cast<juce::Label*> (panel->getChildComponent (firstLabel + k)); }
        ImagePowerButton& powerButton()    { return *dynamic_cast<ImagePowerButton*> (panel->getChildComponent (powerChild)); }
        ImageTextButton& tubeButton (int k) { return *dynamic_cast<ImageTextButton*> (panel->getChildComponent (firstTubeButton + k)); }
        ToggleSwitch& switchChild (int k)  { return *dynamic_cast<ToggleSwitch*> (panel->getChildComponent (firstSwitch + k)); }

        juce::RangedAudioParameter& parameter (const char* id) { return *processor.parameterTree.getParameter (id); }
        // The value in the parameter's own units, read from the processor's atomic store rather
        // than from any control.
        float raw (const char* id) { return processor.parameterTree.getRawParameterValue (id)->load(); }

        void setRaw (const char* id, float value)
        {
            auto& p = parameter (id);
            // Converts the value to the 0–1 range and notifies the host, the same route host
            // automation takes. One test calls this from another thread.
            p.setValueNotifyingHost (p.convertTo0to1 (value));
        }

        // Steps that can be undone, counted by undoing them all.
        int undoAll()
        {
            int steps = 0;
            // Capped at 100 so that a history which never empties cannot hang the test. The count
            // tells how many steps were recorded.
            while (processor.canUndo() && steps < 100)
            {
                processor.performUndo();
                ++steps;
            }
            return steps;
        }

        juce::ComponentPeer& peer() { return *panel->getPeer(); }

        void mouse (juce::Point<int> where, bool down)
        {
            eventTime += 20;
            // With the left button held, this is a press or a drag. Without it, it is a move, or a
            // release if the button was down before.
            peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where.toFloat(),
                                     down ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
                                     juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                     eventTime);
        }

        // A move to the spot first, so the component under it is known when the button goes down
        // there.
        void press (juce::Point<int> where)    { mouse (where, false); mouse (where, true); }
        void release (juce::Point<int> where)  { mouse (where, false); }
        void click (juce::Point<int> where)    { press (where); release (where); }

        void wheel (juce::Point<int> where, float deltaY)
        {
            // Wheel events are spaced further apart than mouse events. The gesture test expects
            // two wheel events sent this way to record two undo steps.
            eventTime += 200;
            juce::MouseWheelDetails details;
            details.deltaX = 0.0f;
            details.deltaY = deltaY;
            details.isReversed = false;
            details.isSmooth = false;
            details.isInertial = false;
            // A purely vertical, non-smooth, non-inertial step.
            peer().handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, where.toFloat(), eventTime, details);
        }

        void drag (juce::Point<int> from, juce::Point<int> to)
        {
            press (from);
            for (int i = 1; i <= 5; ++i)
                mouse (from + (to - from) * i / 5, true);
            release (to);
        }

        // Types a text into a value label and confirms it with the Return key.
        void typeInto (int k, const juce::String& text)
        {
            // The editor's text is set and Return is sent to it directly, then the loop is pumped
            // until the label has left editing. A failed ASSERT ends only this helper, not the
            // test.
            auto& l = label (k);
            l.showEditor();
            auto* editor = l.getCurrentTextEditor();
            ASSERT_NE (editor, nullptr);
            editor->setText (text, true);
            editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
            ASSERT_TRUE (PanelTest::pumpMessagesUntil ([&l] { return ! l.isBeingEdited(); }, 2000));
        }

        void escapeFrom (int k)
        {
            auto& l = label (k);
            l.showEditor();
            auto* editor = l.getCurrentTextEditor();
            ASSERT_NE (editor, nullptr);
            // Text that would change the value if it were applied, so a test can see that Escape
            // throws it away.
            editor->setText ("9999", true);
            editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
            ASSERT_TRUE (PanelTest::pumpMessagesUntil ([&l] { return ! l.isBeingEdited(); }, 2000));
        }
    };

    // Lets TEST_F bodies call the on-screen helpers and reach processor and panel by name.
    class PanelOnScreen : public ::testing::Test,
                          public OnScreenPanel
    {
    };

    class PanelStructure : public ::testing::Test
    {
    protected:
        KelvorCompressorAudioProcessor processor;
        // Declared after the processor, so it is constructed from a processor that already exists.
        KelvorGUI panel { processor };
    };
}

//==============================================================================
TEST_F (PanelStructure, ChildrenInTheirOrderWithNamesAndTexts)
{
    // An ASSERT, so that the index-based checks below never run against a different layout.
    ASSERT_EQ (panel.getNumChildComponents(), (int) childCount);

    for (int k = 0; k < 10; ++k)
    {
        EXPECT_NE (dynamic_cast<SpriteKnob*> (panel.getChildComponent (firstKnob + k)), nullptr) << k;
        EXPECT_NE (dynamic_cast<juce::Label*> (panel.getChildComponent (firstLabel + k)), nullptr) << k;
        EXPECT_TRUE (panel.getChildComponent (firstKnob + k)->getName().isEmpty());
    }

    auto* power = dynamic_cast<ImagePowerButton*> (panel.getChildComponent (powerChild));
    ASSERT_NE (power, nullptr);
    EXPECT_EQ (power->getName(), "PowerButton");
    EXPECT_EQ (power->getButtonText(), "Power");

    EXPECT_NE (dynamic_cast<VUMeter*> (panel.getChildComponent (inputMeterChild)), nullptr);
    EXPECT_NE (dynamic_cast<VUMeter*> (panel.getChildComponent (outputMeterChild)), nullptr);

    const char* tubeTexts[] = { "Clean", "Warm", "Rich", "Hot" };
    for (int k = 0; k < 4; ++k)
    {
        auto* button = dynamic_cast<ImageTextButton*> (panel.getChildComponent (firstTubeButton + k));
        ASSERT_NE (button, nullptr);
        EXPECT_EQ (button->getButtonText(), tubeTexts[k]);
        EXPECT_EQ (button->getName(), "Button");
    }

    for (int k = 0; k < 6; ++k)
        EXPECT_NE (dynamic_cast<ToggleSwitch*> (panel.getChildComponent (firstSwitch + k)), nullptr) << k;

    for (auto* child : panel.getChildren())
        EXPECT_TRUE (child->isVisible());
}

TEST_F (PanelStructure, ControlsAreBoundToTheirParameters)
{
    for (int k = 0; k < 10; ++k)
    {
        SCOPED_TRACE (knobIDs[k]);
        auto* knob = dynamic_cast<SpriteKnob*> (panel.getChildComponent (firstKnob + k));
        auto* p = processor.parameterTree.getParameter (knobIDs[k]);
        const auto range = p->getNormalisableRange();

        EXPECT_DOUBLE_EQ (knob->getMinimum(), range.start);
        EXPECT_DOUBLE_EQ (knob->getMaximum(), range.end);
        // Every knob moves on a grid of 0.01 in the parameter's own units, whatever its range.
        EXPECT_NEAR (knob->getInterval(), 0.01, 1.0e-7);
        EXPECT_NEAR (knob->getValue(), processor.parameterTree.getRawParameterValue (knobIDs[k])->load(), 1.0e-4);
        // The default is stored normalised, so it is converted to plain units before it is
        // compared with the knob's return value.
        EXPECT_NEAR (knob->getDoubleClickReturnValue(), p->convertFrom0to1 (p->getDefaultValue()), 1.0e-4);
        // The knob's proportion equals the parameter's normalised value, so the knob follows the
        // parameter's own skew.
        EXPECT_NEAR (knob->valueToProportionOfLength (knob->getValue()), p->getValue(), 1.0e-5);
    }

    for (int k = 0; k < 6; ++k)
    {
        auto* sw = dynamic_cast<ToggleSwitch*> (panel.getChildComponent (firstSwitch + k));
        // A switch shows on when its parameter's raw value is at least 0.5.
        EXPECT_EQ (sw->getToggleState(), processor.parameterTree.getRawParameterValue (switchChildIDs[k])->load() >= 0.5f)
            << switchChildIDs[k];
    }

    // Moving a knob moves its parameter; a host change moves the knob.
    auto* threshold = dynamic_cast<SpriteKnob*> (panel.getChildComponent (firstKnob + 1));
    // A synchronous notification, so the parameter has changed before the next line reads it.
    threshold->setValue (-30.0, juce::sendNotificationSync);
    EXPECT_NEAR (processor.parameterTree.getRawParameterValue ("threshold")->load(), -30.0f, 1.0e-4f);

    auto* transformer = processor.parameterTree.getParameter ("transformer");
    // Called on the message thread, the change reaches the switch at index 4 (transformer) without
    // pumping.
    transformer->setValueNotifyingHost (1.0f);
    EXPECT_TRUE (dynamic_cast<ToggleSwitch*> (panel.getChildComponent (firstSwitch + 4))->getToggleState());
}

TEST (PanelImages, EveryPictureDecodesAndIsSharedThroughTheCache)
{
    using PanelImages::Role;
    for (auto role : { Role::buttonPlate, Role::panelBackground, Role::firstLeverOff, Role::firstLeverOn,
                       Role::secondLeverOff, Role::secondLeverOn, Role::knobFilmstrip, Role::meterLit, Role::meterUnlit })
    {
        const auto a = PanelImages::get (role);
        const auto b = PanelImages::get (role);
        ASSERT_TRUE (a.isValid());
        // The same pixel data for both calls shows that the cache decoded the picture only once.
        EXPECT_EQ (a.getPixelData(), b.getPixelData());  // one decoded copy
    }

    // The two "on" lever pictures are separate images, not one picture under two roles.
    EXPECT_NE (PanelImages::get (Role::firstLeverOn).getPixelData(), PanelImages::get (Role::secondLeverOn).getPixelData());
}

//==============================================================================
TEST_F (PanelOnScreen, TubeButtonsShowTheSelectionAndGoDimWithThePower)
{
    auto colours = [this]
    {
        std::array<juce::uint32, 4> c {};
        // The tube buttons' text colours, in the order Clean, Warm, Rich, Hot.
        for (int k = 0; k < 4; ++k)
            c[(size_t) k] = tubeButton (k).getTextColour().getARGB();
        return c;
    };

    using C = std::array<juce::uint32, 4>;
    // Only the selected button, Warm at index 1, has its own colour.
    EXPECT_EQ (colours(), (C { 0x96ffffff, 0xffffffff, 0x96ffffff, 0x96ffffff }));  // Warm, the default

    setRaw ("power", 0.0f);
    // Called directly, so there is no wait for the timer.
    panel->syncChoiceButtons();
    // With the power off, all four buttons share one colour and none stands out as selected.
    EXPECT_EQ (colours(), (C { 0x78b9b9b9, 0x78b9b9b9, 0x78b9b9b9, 0x78b9b9b9 }));

    setRaw ("tubeCharacter", 3.0f);
    setRaw ("power", 1.0f);
    panel->syncChoiceButtons();
    // A character chosen while the power was off shows up once the power is back on.
    EXPECT_EQ (colours(), (C { 0x96ffffff, 0x96ffffff, 0x96ffffff, 0xffffffff }));
}

TEST_F (PanelOnScreen, HostAutomationRecoloursTheTubeButtonsOnTheNextTick)
{
    // The host moves the parameter from its own thread; nothing repaints the buttons
    // then, the panel's timer picks the change up on its next tick.
    std::thread host ([this] { setRaw ("tubeCharacter", 0.0f); });
    // The host thread is joined before anything is checked, so the parameter has already changed
    // on the next line.
    host.join();
    // Right after the host's change, Warm still shows as selected: nothing recoloured the buttons
    // synchronously.
    EXPECT_EQ (tubeButton (1).getTextColour(), juce::Colour (0xffffffff));

    // Pumps until the timer has recoloured Clean, then checks that Warm has lost the selected
    // colour.
    EXPECT_TRUE (PanelTest::pumpMessagesUntil ([this] { return tubeButton (0).getTextColour() == juce::Colour (0xffffffff); }, 2000));
    EXPECT_EQ (tubeButton (1).getTextColour(), juce::Colour (0x96ffffff));

    std::thread hostPower ([this] { setRaw ("power", 0.0f); });
    hostPower.join();

    EXPECT_TRUE (PanelTest::pumpMessagesUntil ([this] { return tubeButton (0).getTextColour() == juce::Colour (0x78b9b9b9); }, 2000));
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ (tubeButton (k).getTextColour(), juce::Colour (0x78b9b9b9));
    // The same timer pass that dims the buttons after the power goes off also empties the value
    // labels.
    EXPECT_TRUE (label (0).getText().isEmpty());
}

TEST_F (PanelOnScreen, ClickingATubeButtonSelectsItsCharacterAsOneStep)
{
    // Rich is the third button, so tubeCharacter becomes 2.
    click (tubeButton (2).getBounds().getCentre());
    EXPECT_EQ (raw ("tubeCharacter"), 2.0f);

    // The selected button again: nothing changes and no step is recorded.
    click (tubeButton (2).getBounds().getCentre());
    EXPECT_EQ (raw ("tubeCharacter"), 2.0f);

    // An unknown parameter ID is ignored without throwing and records no step, as the undo count
    // below confirms.
    panel->setChoiceParameter ("noSuchParameter", 1);  // ignored

    EXPECT_EQ (undoAll(), 1);
    // One undo goes back to the default, Warm at 1.
    EXPECT_EQ (raw ("tubeCharacter"), 1.0f);
}

//==============================================================================
TEST_F (PanelOnScreen, ValueLabelsShowTheKnobsAndBlankWithThePowerOff)
{
    // Each knob's default in its own format: dB to one decimal place, ratio as n:1, percent to one
    // decimal place, whole milliseconds and whole hertz.
    const char* defaults[] = { "0.0 dB", "-22.0 dB", "4.0:1", "34.0%", "18 ms", "240 ms", "100.0%", "100.0%", "90 Hz", "0.0 dB" };

    for (int k = 0; k < 10; ++k)
    {
        EXPECT_EQ (label (k).getText(), defaults[k]) << knobIDs[k];
        EXPECT_EQ (label (k).findColour (juce::Label::textColourId), juce::Colour (0xdcffffff));
        EXPECT_EQ (label (k).getJustificationType(), juce::Justification::centred);
        EXPECT_TRUE (label (k).isEditableOnSingleClick());
        EXPECT_TRUE (label (k).isEditableOnDoubleClick());
        // Losing focus keeps the typed text rather than discarding it.
        EXPECT_FALSE (label (k).doesLossOfFocusDiscardChanges());
    }

    EXPECT_EQ (label (0).findColour (juce::Label::outlineWhenEditingColourId), juce::Colour (0x59d6a05a));
    EXPECT_EQ (label (0).findColour (juce::Label::backgroundWhenEditingColourId), juce::Colour (0xe112181f));
    EXPECT_EQ (label (0).findColour (juce::Label::textWhenEditingColourId), juce::Colour (0xf5fff8eb));
    EXPECT_EQ (label (0).findColour (juce::Label::backgroundColourId), juce::Colour (0x00000000));

    setRaw ("release", 1500.0f);
    panel->updateValueLabels();
    // A release of 1500 ms is shown in seconds with two decimal places.
    EXPECT_EQ (label (5).getText(), "1.50 s");

    setRaw ("power", 0.0f);
    panel->updateValueLabels();
    for (int k = 0; k < 10; ++k)
    {
        EXPECT_TRUE (label (k).getText().isEmpty());
        // With the power off, every label is emptied and its text colour dimmed.
        EXPECT_EQ (label (k).findColour (juce::Label::textColourId), juce::Colour (0x87bebebe));
    }
}

TEST_F (PanelOnScreen, LabelFontAndPlaceComeFromItsCell)
{
    // The labels share width, height and x. Label 4 sits lower in the same column as label 0.
    EXPECT_EQ (label (0).getBounds(), juce::Rectangle<int> (45, 422, 150, 25));
    EXPECT_NEAR (label (0).getFont().getHeight(), 18.6604f, 1.0e-3f);
    EXPECT_TRUE (label (0).getFont().isBold());
    EXPECT_EQ (label (4).getBounds(), juce::Rectangle<int> (45, 618, 150, 25));
    EXPECT_NEAR (tubeButton (0).getFontHeight(), 21.6f, 1.0e-4f);
}

TEST_F (PanelOnScreen, TypedValuesAreReadInTheKnobsUnit)
{
    struct Case { int knob; const char* typed; const char* id; float value; const char* shown; };
    // Units are read case-insensitively and can be left off. The result is clamped to the range
    // and snapped to 0.01. "12" on the ratio knob is shown as "12:1" with no decimal. "5000 Hz"
    // clamps to the filter's top of 500. 12.345 snaps to 12.35 but is shown as "12 ms". "1e999"
    // overflows to infinity and clamps to the top of 100.
    const Case cases[] = {
        { 0, "-3dB", "input", -3.0f, "-3.0 dB" },
        { 2, "4:1", "ratio", 4.0f, "4.0:1" },
        { 2, "12", "ratio", 12.0f, "12:1" },
        { 5, "1.5 s", "release", 1500.0f, "1.50 s" },
        { 5, "250 MS", "release", 250.0f, "250 ms" },
        { 5, "2 sec", "release", 2000.0f, "2.00 s" },
        { 1, "abc", "threshold", 0.0f, "0.0 dB" },        // no number reads 0, the top of the range
        { 2, "abc", "ratio", 1.0f, "1.0:1" },             // clamped to the bottom of the range
        { 8, "5000 Hz", "sidechainHPF", 500.0f, "500 Hz" },
        { 4, "12.345", "attack", 12.35f, "12 ms" },       // snapped to the 0.01 grid
        { 6, "nan", "mix", 100.0f, "100.0%" },            // not a number: nothing applied
        { 8, "-inf", "sidechainHPF", 20.0f, "20 Hz" },    // infinities clamp to the range's ends
        { 7, "1e999", "stereoLink", 100.0f, "100.0%" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        typeInto (c.knob, c.typed);
        EXPECT_NEAR (raw (c.id), c.value, 1.0e-3f);
        EXPECT_EQ (label (c.knob).getText(), c.shown);
    }
}

TEST_F (PanelOnScreen, EachTypedValueIsOneUndoStep)
{
    typeInto (1, "-30");
    // The step is 0.01, so a quarter of it is 0.0025. -30.001 is only 0.001 from -30, so nothing
    // is applied and no step is recorded.
    typeInto (1, "-30.001");  // within a quarter of the 0.01 step: nothing applied
    EXPECT_NEAR (raw ("threshold"), -30.0f, 1.0e-4f);
    EXPECT_EQ (label (1).getText(), "-30.0 dB");

    // Only the first typed value recorded a step, and undoing it brings back the default of -22.
    EXPECT_EQ (undoAll(), 1);
    EXPECT_NEAR (raw ("threshold"), -22.0f, 1.0e-4f);
}

TEST_F (PanelOnScreen, ClosingTheEditorWithoutAChangeLeavesTheValue)
{
    setRaw ("attack", 23.4f);
    panel->updateValueLabels();
    // 23.4 ms is shown rounded to whole milliseconds.
    EXPECT_EQ (label (4).getText(), "23 ms");

    escapeFrom (4);
    EXPECT_NEAR (raw ("attack"), 23.4f, 1.0e-4f);
    EXPECT_EQ (label (4).getText(), "23 ms");

    // The shown "23 ms" would read as 23, yet confirming it unchanged keeps the exact 23.4.
    typeInto (4, "23 ms");  // the shown text confirmed unchanged
    EXPECT_NEAR (raw ("attack"), 23.4f, 1.0e-4f);

    // With the power off the label is empty; confirming that must not set 0.
    setRaw ("power", 0.0f);
    panel->updateValueLabels();
    // The label is empty with the power off. Confirming the empty text must not read as the value
    // 0.
    typeInto (4, "");
    EXPECT_NEAR (raw ("attack"), 23.4f, 1.0e-4f);

    // ... but a typed value is applied as usual.
    typeInto (4, "50");
    EXPECT_NEAR (raw ("attack"), 50.0f, 1.0e-4f);
    panel->updateValueLabels();
    // The value was applied, but the label stays empty because the power is off.
    EXPECT_TRUE (label (4).getText().isEmpty());
}

TEST_F (PanelOnScreen, TheTimerLeavesALabelBeingEditedAlone)
{
    auto& l = label (1);
    l.showEditor();
    ASSERT_TRUE (l.isBeingEdited());
    // Set without a change notification, so the label keeps editing.
    l.getCurrentTextEditor()->setText ("-1", false);

    setRaw ("threshold", -10.0f);
    setRaw ("input", -5.0f);
    // Once the timer has refreshed the other labels, this one must still hold the typed text.
    EXPECT_TRUE (PanelTest::pumpMessagesUntil ([this] { return label (0).getText() == "-5.0 dB"; }, 2000));
    EXPECT_TRUE (l.isBeingEdited());
    EXPECT_EQ (l.getCurrentTextEditor()->getText(), "-1");

    // Closing the editor without applying the text lets the timer show the current -10.
    l.hideEditor (true);
    EXPECT_TRUE (PanelTest::pumpMessagesUntil ([&l] { return l.getText() == "-10.0 dB"; }, 2000));
}

//==============================================================================
TEST_F (PanelOnScreen, ClickingASwitchTogglesItAsOneStep)
{
    // Switch children: sidechainOn, externalSidechain, autoGain, autoRelease, transformer, softClipper.
    click (switchChild (2).getBounds().getCentre());
    // Switch index 2 is autoGain, which is off by default.
    EXPECT_EQ (raw ("autoGain"), 1.0f);

    click (powerButton().getBounds().getCentre());
    EXPECT_EQ (raw ("power"), 0.0f);

    // One step each for the switch and the power button. Undoing both restores the two values.
    EXPECT_EQ (undoAll(), 2);
    EXPECT_EQ (raw ("autoGain"), 0.0f);
    EXPECT_EQ (raw ("power"), 1.0f);
}

TEST_F (PanelOnScreen, APressReleasedElsewhereOrOnTheBackgroundRecordsNothing)
{
    press (switchChild (4).getBounds().getCentre());
    // With the button still held, the pointer moves to a spot on the panel's background.
    mouse ({ 20, 680 }, true);  // dragged off the switch
    release ({ 20, 680 });
    // Releasing away from the switch leaves transformer off.
    EXPECT_EQ (raw ("transformer"), 0.0f);

    click ({ 20, 680 });                                               // the panel's own background
    click (panel->getChildComponent (inputMeterChild)->getBounds().getCentre());  // a meter

    // Neither the switch press, the background click nor the meter click recorded a step.
    EXPECT_FALSE (processor.canUndo());
}

TEST_F (PanelOnScreen, KeyboardToggleChangesTheParameterWithoutAStep)
{
    auto& lever = switchChild (5);  // softClipper, on by default
    lever.grabKeyboardFocus();
    // The key is sent straight to the switch's keyPressed, called through juce::Component.
    static_cast<juce::Component&> (lever).keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // The parameter may change only after the message loop runs, so the test pumps until
    // softClipper reads 0.
    EXPECT_TRUE (PanelTest::pumpMessagesUntil ([this] { return raw ("softClipper") == 0.0f; }, 2000));

    EXPECT_FALSE (processor.canUndo());
}

TEST_F (PanelOnScreen, KnobGesturesAreOneStepEach)
{
    auto& mixKnob = knob (6);
    const auto centre = mixKnob.getBounds().getCentre();

    // Dragging 60 pixels down lowers mix from its default of 100.
    drag (centre, centre + juce::Point<int> (0, 60));  // down: less mix
    EXPECT_LT (raw ("mix"), 100.0f);

    wheel (centre, 0.2f);
    wheel (centre, 0.2f);
    const auto afterWheel = raw ("mix");

    // A double-click returns the knob to its default.
    click (centre);
    click (centre);
    EXPECT_EQ (raw ("mix"), 100.0f);

    // drag, two wheel steps, the double-click's return (its two clicks change nothing themselves)
    processor.performUndo();
    EXPECT_NEAR (raw ("mix"), afterWheel, 1.0e-4f);
    // The three remaining steps are the two wheel steps and the drag. Undoing them all leads back
    // to 100, the value before the drag.
    EXPECT_EQ (undoAll(), 3);
    EXPECT_EQ (raw ("mix"), 100.0f);
}

//==============================================================================
TEST (PanelUndoSteps, EachGestureAndLoadOpensItsNamedStep)
{
    // Kept alive for the whole test, so the user-preset cases below save and load with it in
    // place.
    StateTest::FreshUserFolder userFolder;

    struct Case
    {
        const char* gesture;
        std::function<void (OnScreenPanel&)> perform;
        // The name of the step the gesture opens, checked even when no step is recorded. For
        // example, clicking a knob without moving it opens "Edit Kelvor" but leaves nothing to
        // undo.
        const char* stepName;  // empty: no step is opened
        // Whether canUndo is true afterwards.
        bool recordsStep;
    };

    auto centreOf = [] (juce::Component& c) { return c.getBounds().getCentre(); };
    const juce::Point<int> background { 20, 680 };

    const Case cases[] = {
        { "dragging a knob", [&] (OnScreenPanel& p) { p.drag (centreOf (p.knob (6)), centreOf (p.knob (6)) + juce::Point<int> (0, 60)); },
          "Edit Kelvor", true },
        { "clicking a knob without moving it", [&] (OnScreenPanel& p) { p.click (centreOf (p.knob (6))); }, "Edit Kelvor", false },
        { "turning the mouse wheel over a knob", [&] (OnScreenPanel& p) { p.wheel (centreOf (p.knob (1)), 0.2f); }, "Edit Kelvor", true },
        { "double-clicking a knob back to its default",
          [&] (OnScreenPanel& p) { p.setRaw ("mix", 50.0f); p.click (centreOf (p.knob (6))); p.click (centreOf (p.knob (6))); },
          "Edit Kelvor", true },
        { "clicking a switch", [&] (OnScreenPanel& p) { p.click (centreOf (p.switchChild (2))); }, "Toggle Kelvor", true },
        { "clicking the power button", [&] (OnScreenPanel& p) { p.click (centreOf (p.powerButton())); }, "Toggle Kelvor", true },
        { "pressing a switch and letting go elsewhere",
          [&] (OnScreenPanel& p) { p.press (centreOf (p.switchChild (4))); p.mouse (background, true); p.release (background); },
          "Toggle Kelvor", false },
        { "clicking the panel's background", [&] (OnScreenPanel& p) { p.click (background); }, "Toggle Kelvor", false },
        { "clicking a meter", [&] (OnScreenPanel& p) { p.click (centreOf (*p.panel->getChildComponent (inputMeterChild))); }, "", false },
        { "typing a value", [] (OnScreenPanel& p) { p.typeInto (1, "-30"); }, "Edit Kelvor Value", true },
        { "typing the value the knob has", [] (OnScreenPanel& p) { p.typeInto (1, "-22.001"); }, "", false },
        { "clicking a tube character", [&] (OnScreenPanel& p) { p.click (centreOf (p.tubeButton (2))); }, "Change Kelvor Character", true },
        { "clicking the selected tube character", [&] (OnScreenPanel& p) { p.click (centreOf (p.tubeButton (1))); }, "", false },
        { "toggling a switch from the keyboard",
          [] (OnScreenPanel& p)
          {
              auto& lever = p.switchChild (5);
              lever.grabKeyboardFocus();
              static_cast<juce::Component&> (lever).keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
              PanelTest::pumpMessagesUntil ([&p] { return p.raw ("softClipper") == 0.0f; }, 2000);
          },
          "", false },
        { "applying a factory preset", [] (OnScreenPanel& p) { p.processor.applyFactoryPreset ("Drum Smash"); }, "Factory Preset", true },
        { "loading a user preset",
          [] (OnScreenPanel& p)
          {
              ASSERT_TRUE (p.processor.saveUserPreset ("Night"));
              // Mix is changed after saving, so loading Night really changes something.
              p.setRaw ("mix", 40.0f);
              ASSERT_TRUE (p.processor.loadUserPreset ("Night"));
          },
          "Load User Preset", true },
        { "loading a user preset that does not exist",
          [] (OnScreenPanel& p) { ASSERT_FALSE (p.processor.loadUserPreset ("Nowhere")); }, "", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.gesture);
        // A fresh processor for each case, so the undo history starts empty.
        OnScreenPanel p;  // an empty history, so the name shown is the one this gesture opened
        c.perform (p);

        // The name of the most recent step opened, even if that step recorded nothing.
        EXPECT_EQ (p.processor.getUndoTransactionNameForTesting(), juce::String (c.stepName));
        EXPECT_EQ (p.processor.canUndo(), c.recordsStep);
    }
}
