/*
 * Drives a MenuBar against the in-memory FakePresettableProcessor. It checks the button layout for
 * a given size, the initial labels and icons, how the preset label follows the processor's display
 * name, how undo and redo are enabled and clicked, and when the settings button is visible. Some
 * updates only reach the buttons on a later tick of the message loop. Those tests wait with
 * pumpMessagesUntil or pumpMessagesFor instead of checking straight after the call. Every test
 * runs in the TemporarySettingsFolder fixture.
 */
#include "FakePresettableProcessor.h"
#include "MessagePump.h"
#include "TemporarySettingsFolder.h"

#include "editor/MenuBar.h"

namespace
{
    // The suffix the bar appends to every preset label, so each expected label is built as its
    // text plus this.
    const juce::String triangle = juce::String::fromUTF8 ("  \xe2\x96\xbe");

    // One bar size, with the bounds of each button, the popup menu sizes set from the bar height,
    // and the icon sizes of the arrow and settings buttons.
    struct BarGeometry
    {
        int width, height;
        juce::Rectangle<int> undo, redo, preset, save, settings;
        float itemFont, headerFont;
        int itemHeight;
        float arrowIcon, settingsIcon;
    };
}

using MenuBarTest = TemporarySettingsFolder;

TEST_F (MenuBarTest, LaysOutItsButtonsFromItsSize)
{
    // Icon sizes scale with the bar height: the arrows get 64 * 0.448 = 28.672 and 35 * 0.448 =
    // 15.68, and the gear gets 64 * 0.4 = 25.6 and 35 * 0.4 = 14. The menu sizes keep the same
    // ratios at 35 pixels (9.8, 11.2 and 35 / 3 ≈ 11.7, rounded to 12).
    const BarGeometry cases[] = {
        { 1000, 64, { 18, 11, 42, 42 }, { 58, 11, 42, 42 }, { 308, 8, 240, 42 }, { 558, 8, 115, 42 },
          { 900, 6, 51, 51 }, 17.92f, 20.48f, 21, 28.672f, 25.6f },
        // The narrowest editor: the margin holds at 6 and the button size rounds 19.5 up.
        { 540, 35, { 11, 8, 20, 20 }, { 29, 8, 20, 20 }, { 166, 6, 130, 20 }, { 301, 6, 63, 20 },
          { 486, 3, 28, 28 }, 9.8f, 11.2f, 12, 15.68f, 14.0f },
    };

    for (const auto& c : cases)
    {
        MenuBar bar;
        bar.setSize (c.width, c.height);
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));

        EXPECT_EQ (bar.undoButton.getBounds(), c.undo);
        EXPECT_EQ (bar.redoButton.getBounds(), c.redo);
        EXPECT_EQ (bar.presetButton.getBounds(), c.preset);
        EXPECT_EQ (bar.saveButton.getBounds(), c.save);
        EXPECT_EQ (bar.settingsButton.getBounds(), c.settings);

        EXPECT_FLOAT_EQ (bar.menuLookAndFeel.itemFontSize, c.itemFont);
        EXPECT_FLOAT_EQ (bar.menuLookAndFeel.headerFontSize, c.headerFont);
        EXPECT_EQ (bar.menuLookAndFeel.itemHeight, c.itemHeight);

        EXPECT_FLOAT_EQ (bar.undoButton.getCustomIconSize().x, c.arrowIcon);
        EXPECT_FLOAT_EQ (bar.redoButton.getCustomIconSize().y, c.arrowIcon);
        EXPECT_FLOAT_EQ (bar.settingsButton.getCustomIconSize().x, c.settingsIcon);
    }
}

TEST_F (MenuBarTest, ALowBarKeepsItsButtonsAtTheMinimumSize)
{
    MenuBar bar;
    // At 20 pixels high the buttons are held at an 18-pixel square, centred vertically with 1
    // pixel above.
    bar.setSize (800, 20);

    EXPECT_EQ (bar.undoButton.getHeight(), 18);
    EXPECT_EQ (bar.undoButton.getWidth(), 18);
    EXPECT_EQ (bar.presetButton.getHeight(), 18);
    // gap 3: redo starts at 3 + 18 + round(6)
    EXPECT_EQ (bar.redoButton.getX(), 27);
    EXPECT_EQ (bar.undoButton.getY(), 1);
}

TEST_F (MenuBarTest, ANewBarShowsThePresetFallbackAndItsButtons)
{
    MenuBar bar;

    EXPECT_EQ (bar.presetButton.getLabel(), "Presets" + triangle);
    EXPECT_EQ (bar.saveButton.getLabel(), "Save");
    EXPECT_TRUE (bar.undoButton.getLabel().isEmpty());
    EXPECT_EQ (bar.undoButton.getIconType(), IconButton::iconUndo);
    EXPECT_EQ (bar.redoButton.getIconType(), IconButton::iconRedo);
    EXPECT_FALSE (bar.undoButton.drawsHoverBackground());
    EXPECT_FALSE (bar.redoButton.drawsHoverBackground());
    EXPECT_TRUE (bar.presetButton.drawsHoverBackground());
    EXPECT_TRUE (bar.settingsButton.drawsHoverBackground());

    // The compiled-in gear parses, so the settings button carries it as a drawable.
    EXPECT_NE (bar.settingsButton.getIcon(), nullptr);
    EXPECT_EQ (bar.settingsButton.getIconType(), IconButton::iconNone);

    EXPECT_EQ (bar.undoButton.getName(), "Undo");
    EXPECT_EQ (bar.settingsButton.getName(), "Settings");
    EXPECT_TRUE (bar.presetButton.isVisible());
    // The settings button starts hidden until it is asked for or given a listener.
    EXPECT_FALSE (bar.settingsButton.isVisible());
}

TEST_F (MenuBarTest, ThePresetLabelFollowsTheDisplayName)
{
    struct Case { const char* name; bool modified; juce::String label; };
    // Names are trimmed, and an empty or blank name falls back to "Presets". Only the exact,
    // unmodified text "Preset" is replaced, so a lower-case "preset" is shown as it is.
    const Case cases[] = {
        { "Vocal Leveler", false, "Vocal Leveler" },
        { "Vocal Leveler", true, "Vocal Leveler *" },
        { "  Bass  ", false, "Bass" },
        { "   ", false, "Presets" },
        { "", false, "Presets" },
        { "Preset", false, "Presets" },
        { "Preset", true, "Preset *" },   // only the exact text "Preset" is replaced
        { "preset", false, "preset" },
    };

    FakePresettableProcessor processor;
    MenuBar bar;
    // Each case calls refreshPresetButtonText itself rather than waiting for the bar's timer.
    bar.setPresettableProcessor (&processor);

    for (const auto& c : cases)
    {
        processor.currentName = c.name;
        processor.currentModified = c.modified;
        bar.refreshPresetButtonText();
        EXPECT_EQ (bar.presetButton.getLabel(), c.label + triangle) << "'" << c.name << "'";
    }
}

TEST_F (MenuBarTest, UndoAndRedoFollowTheProcessor)
{
    FakePresettableProcessor processor;
    MenuBar bar;

    // Without a processor both buttons stay disabled; attaching one sets them at once from canUndo
    // and canRedo.
    bar.updateUndoRedoButtons();
    EXPECT_FALSE (bar.undoButton.isEnabled());
    EXPECT_FALSE (bar.redoButton.isEnabled());

    processor.undoAvailable = true;
    bar.setPresettableProcessor (&processor);
    EXPECT_TRUE (bar.undoButton.isEnabled());
    EXPECT_FALSE (bar.redoButton.isEnabled());

    // Clearing undoRedoShown hides both buttons and also disables them, whatever the processor
    // reports.
    bar.undoRedoShown = false;
    bar.updateUndoRedoButtons();
    EXPECT_FALSE (bar.undoButton.isVisible());
    EXPECT_FALSE (bar.undoButton.isEnabled());
    EXPECT_FALSE (bar.redoButton.isVisible());
}

TEST_F (MenuBarTest, AnUndoClickShowsOnTheButtonsAtTheNextTick)
{
    FakePresettableProcessor processor;
    processor.undoAvailable = true;
    MenuBar bar;
    bar.setPresettableProcessor (&processor);

    bar.undoButton.onClick();
    EXPECT_EQ (processor.calls, juce::StringArray ("undo"));
    EXPECT_FALSE (bar.redoButton.isEnabled()) << "the click itself does not refresh the buttons";

    // The fake's performUndo turns undo off and redo on, and the bar reflects that only once the
    // message loop has run.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return bar.redoButton.isEnabled(); }));
    EXPECT_FALSE (bar.undoButton.isEnabled());

    bar.redoButton.onClick();
    EXPECT_EQ (processor.calls, juce::StringArray ({ "undo", "redo" }));
}

TEST_F (MenuBarTest, TheTimerPicksUpAChangedPresetName)
{
    FakePresettableProcessor processor;
    MenuBar bar;
    bar.setPresettableProcessor (&processor);

    processor.currentName = "Drum Smash";
    processor.currentModified = true;
    // No refresh is called here, so the new name and its modified marker reach the label only
    // through the bar's timer.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return bar.presetButton.getLabel() == "Drum Smash *" + triangle; }));
}

TEST_F (MenuBarTest, WithoutAProcessorClicksDoNothing)
{
    MenuBar bar;
    bar.setSize (1000, 64);

    bar.undoButton.onClick();
    bar.redoButton.onClick();
    bar.presetButton.onClick();
    bar.saveButton.onClick();
    // The loop runs for a while so that any menu or dialog a click might open would have the
    // chance to appear.
    pumpMessagesFor (50);

    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    // dismissAllActiveMenus returns false when no menu was open.
    EXPECT_EQ (juce::PopupMenu::dismissAllActiveMenus(), false);
    EXPECT_EQ (bar.presetButton.getLabel(), "Presets" + triangle);
    EXPECT_FALSE (bar.undoButton.isEnabled());
}

TEST_F (MenuBarTest, TheSettingsButtonAppearsWhenShownOrWhenSomeoneListens)
{
    {
        MenuBar bar;
        bar.setSettingsButtonShown (true);
        EXPECT_TRUE (bar.settingsButton.isVisible());
        bar.setSettingsButtonShown (false);
        EXPECT_FALSE (bar.settingsButton.isVisible());
    }
    {
        MenuBar bar;
        bar.onGuiScalePresetChanged = [] (MenuBar::GuiScalePreset) {};
        EXPECT_TRUE (bar.settingsButton.isVisible());
        bar.setSettingsButtonShown (false);
        // Once onGuiScalePresetChanged is set, setSettingsButtonShown (false) no longer hides the
        // button.
        EXPECT_TRUE (bar.settingsButton.isVisible()) << "a listener keeps it visible";
    }
}

TEST_F (MenuBarTest, PaintsItsBackground)
{
    MenuBar bar;
    bar.setSize (200, 30);
    // The child buttons are hidden so the snapshot shows only the bar's own background fill.
    for (auto* child : bar.getChildren())
        child->setVisible (false);

    const auto image = bar.createComponentSnapshot (bar.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (image.getPixelAt (100, 15).getARGB(), 0xff0a0b0cu);
}
