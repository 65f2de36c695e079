/*
 * Checks the plug-in editor against its processor: the order of its children, the size it opens
 * at, its resize limits, which sizes it remembers on the processor, the display-size presets of
 * the settings menu and the preset menu. Sizes that depend on the screen are not written into the
 * tests. They are computed through EditorSizing from the current display's user area, so the same
 * checks hold on any display. Each test gets a temporary settings folder from the fixture base,
 * and writeSettings can put a default display size there before an editor is built.
 */
#include "DialogDriver.h"
#include "TemporarySettingsFolder.h"

#include "editor/PluginEditor.h"
#include "engine/PluginProcessor.h"

class PluginEditorTest : public TemporarySettingsFolder
{
protected:
    // Closes any dialog a test left open before the base class tears down, so no dialog carries
    // over into the next test.
    void TearDown() override
    {
        DialogDriver::closeAll();
        TemporarySettingsFolder::TearDown();
    }

    // Takes the user area of the display that getDisplayForRect picks for an empty rectangle; the
    // helpers below read it again on each call.
    static juce::Rectangle<int> screenArea()
    {
        return juce::Desktop::getInstance().getDisplays().getDisplayForRect ({})->userArea;
    }

    // Gives the expected opening size for a display-size preset, computed by the same EditorSizing
    // function from the current screen.
    static EditorSizing::Size defaultSizeAt (int guiScalePreset)
    {
        return EditorSizing::defaultWindowSize (AppInfo(), screenArea().getWidth(), screenArea().getHeight(),
                                                guiScalePreset);
    }

    static EditorSizing::Size sizeOf (const juce::Component& c) { return { c.getWidth(), c.getHeight() }; }

    // Reads the size the processor holds for the next editor; the atomics store floats, so they
    // are cast to int for comparison.
    static EditorSizing::Size remembered (const KelvorCompressorAudioProcessor& p)
    {
        return { (int) p.savedWindowWidth.load(), (int) p.savedWindowHeight.load() };
    }

    // A fresh processor for each test, so savedWindowSizeSet starts false unless a test sets it.
    KelvorCompressorAudioProcessor processor;
};

namespace EditorSizing
{
    // Google Test finds PrintTo in the type's namespace through argument-dependent lookup and uses
    // it to print a failed Size as width and height.
    inline void PrintTo (const Size& s, std::ostream* os) { *os << s.width << " x " << s.height; }
}

TEST_F (PluginEditorTest, CreateEditorGivesTheMenuBarOverThePanel)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto* kelvor = dynamic_cast<KelvorCompressorAudioProcessorEditor*> (editor.get());
    ASSERT_NE (kelvor, nullptr);

    // Child order is drawing order in JUCE: the panel comes first and the menu bar after it, so
    // the bar is drawn on top.
    ASSERT_EQ (kelvor->getNumChildComponents(), 3) << "panel, menu bar and resize corner";
    EXPECT_EQ (kelvor->getChildComponent (0), &kelvor->getPanel());
    EXPECT_EQ (kelvor->getChildComponent (1), &kelvor->getMenuBar());
    EXPECT_TRUE (kelvor->getMenuBar().settingsButton.isVisible());
    EXPECT_TRUE (kelvor->isResizable());
}

TEST_F (PluginEditorTest, ANewProcessorOpensAtTheDefaultSizeAndRemembersIt)
{
    ASSERT_FALSE (processor.savedWindowSizeSet.load());
    // With nothing remembered, building the editor picks the default size of the 100 preset and
    // writes it back to the processor at once.
    KelvorCompressorAudioProcessorEditor editor (processor);

    EXPECT_EQ (sizeOf (editor), defaultSizeAt (MenuBar::scale100));
    EXPECT_TRUE (processor.savedWindowSizeSet.load());
    EXPECT_EQ (remembered (processor), defaultSizeAt (MenuBar::scale100));
}

TEST_F (PluginEditorTest, ARememberedSizeWinsAndIsBroughtIntoTheLimits)
{
    processor.savedWindowWidth = 2000.0f;
    processor.savedWindowHeight = 900.0f;
    processor.savedWindowSizeSet = true;

    KelvorCompressorAudioProcessorEditor editor (processor);
    const auto limits = EditorSizing::resizeLimits (AppInfo(), screenArea().getWidth());

    // Each axis by itself: the width is always beyond the widest limit, the height
    // only on a display too narrow to allow a window that high.
    EXPECT_EQ (editor.getWidth(), limits.maxWidth);
    EXPECT_EQ (editor.getHeight(), juce::jlimit (limits.minHeight, limits.maxHeight, 900));
    EXPECT_EQ (remembered (processor), (EditorSizing::Size { 2000, 900 })) << "the remembered values are not rewritten";
}

TEST_F (PluginEditorTest, LimitsAndAspectRatioComeFromTheDisplayWidth)
{
    KelvorCompressorAudioProcessorEditor editor (processor);
    const auto limits = EditorSizing::resizeLimits (AppInfo(), screenArea().getWidth());

    auto* constrainer = editor.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), limits.minWidth);
    EXPECT_EQ (constrainer->getMinimumHeight(), limits.minHeight);
    EXPECT_EQ (constrainer->getMaximumWidth(), limits.maxWidth);
    EXPECT_EQ (constrainer->getMaximumHeight(), limits.maxHeight);
    // The ratio must equal 1.56f widened to double. A ratio taken from the double 1.56 differs by
    // far more than the few ulps EXPECT_DOUBLE_EQ allows.
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), (double) 1.56f);
}

TEST_F (PluginEditorTest, TheMenuBarTakesATenthOfTheWindow)
{
    KelvorCompressorAudioProcessorEditor editor (processor);

    // At 1000 by 641 a tenth of the height is 64.1, which becomes 64, and the panel takes the
    // remaining 577 below the bar.
    editor.setSize (1000, 641);
    EXPECT_EQ (editor.getMenuBar().getBounds(), juce::Rectangle<int> (0, 0, 1000, 64));
    EXPECT_EQ (editor.getPanel().getBounds(), juce::Rectangle<int> (0, 64, 1000, 577));

    // At 540 by 346 a tenth is 34.6, which becomes 35, so the height is rounded rather than cut;
    // the panel gets 346 - 35 = 311.
    editor.setSize (540, 346);
    EXPECT_EQ (editor.getMenuBar().getHeight(), 35);
    EXPECT_EQ (editor.getPanel().getBounds(), juce::Rectangle<int> (0, 35, 540, 311));
}

TEST_F (PluginEditorTest, OnlySizesOfAtLeast540By346AreRemembered)
{
    KelvorCompressorAudioProcessorEditor editor (processor);

    editor.setSize (1000, 641);
    EXPECT_EQ (remembered (processor), (EditorSizing::Size { 1000, 641 }));

    // Each of these misses one bound, 539 the width and 345 the height, so neither replaces the
    // remembered 1000 by 641.
    editor.setSize (539, 400);
    editor.setSize (700, 345);
    EXPECT_EQ (remembered (processor), (EditorSizing::Size { 1000, 641 }));

    // Exactly the minimum on both axes is kept, so both bounds are inclusive.
    editor.setSize (540, 346);
    EXPECT_EQ (remembered (processor), (EditorSizing::Size { 540, 346 }));
}

TEST_F (PluginEditorTest, ADisplaySizePickReplacesTheRememberedSize)
{
    KelvorCompressorAudioProcessorEditor editor (processor);
    editor.setSize (1200, 769);

    // Each pick goes through the handler the settings menu calls, with the id guiScaleBaseId plus
    // the preset. The last pick, scale100, leaves that preset ticked for the check below.
    for (int preset : { MenuBar::scale50, MenuBar::scale150, MenuBar::scale100 })
    {
        editor.getMenuBar().handleSettingsMenuResult (MenuBar::guiScaleBaseId + preset);

        EXPECT_EQ (editor.getGuiScalePreset(), preset);
        EXPECT_EQ (editor.getMenuBar().currentGuiScalePreset, preset);
        EXPECT_EQ (sizeOf (editor), defaultSizeAt (preset)) << preset;
        EXPECT_EQ (remembered (processor), defaultSizeAt (preset)) << preset;
        EXPECT_TRUE (processor.savedWindowSizeSet.load());
    }

    // Picking the size that is already ticked snaps a dragged window back.
    editor.setSize (1300, 833);
    editor.getMenuBar().handleSettingsMenuResult (MenuBar::guiScaleBaseId + MenuBar::scale100);
    EXPECT_EQ (sizeOf (editor), defaultSizeAt (MenuBar::scale100));
}

TEST_F (PluginEditorTest, TheSavedDefaultDisplaySizeDecidesTheFirstSize)
{
    // The stored value 150 is expected to select MenuBar::scale150 when the processor remembers no
    // size.
    writeSettings ("<VALUE name=\"defaultGuiScalePreset\" val=\"150\"/>");

    KelvorCompressorAudioProcessorEditor editor (processor);
    EXPECT_EQ (editor.getGuiScalePreset(), MenuBar::scale150);
    EXPECT_EQ (editor.getMenuBar().currentGuiScalePreset, MenuBar::scale150);
    EXPECT_EQ (sizeOf (editor), defaultSizeAt (MenuBar::scale150));
}

TEST_F (PluginEditorTest, ARememberedSizeBeatsTheSavedDisplaySize)
{
    writeSettings ("<VALUE name=\"defaultGuiScalePreset\" val=\"50\"/>");
    processor.savedWindowWidth = 1000.0f;
    processor.savedWindowHeight = 641.0f;
    processor.savedWindowSizeSet = true;

    KelvorCompressorAudioProcessorEditor editor (processor);
    EXPECT_EQ (sizeOf (editor), (EditorSizing::Size { 1000, 641 }));
    // The saved preset still becomes the editor's current preset, even though the remembered size
    // decided the window.
    EXPECT_EQ (editor.getGuiScalePreset(), MenuBar::scale50);
}

TEST_F (PluginEditorTest, TheMenuBarReachesTheProcessor)
{
    // A name and mark that only the processor can give the label: without one, the bar shows "Presets".
    processor.applyFactoryPreset ("Drum Smash");
    processor.parameterTree.getParameter ("mix")->setValueNotifyingHost (0.5f);
    ASSERT_EQ (processor.getCurrentPresetDisplayName(), "Drum Smash *");

    KelvorCompressorAudioProcessorEditor editor (processor);
    // The bar holds the processor through its PresettableProcessor base, so both pointers are
    // compared after the same conversion.
    EXPECT_EQ (editor.getMenuBar().presettableProcessor, static_cast<PresettableProcessor*> (&processor));
    EXPECT_EQ (editor.getMenuBar().presetButton.getLabel(), "Drum Smash *" + juce::String::fromUTF8 ("  \xe2\x96\xbe"));
}

TEST_F (PluginEditorTest, SavingThroughTheDialogWritesAPresetBesideTheSettings)
{
    // The editor sits in a component on the desktop so that it is on screen when its dialogs open.
    juce::Component window;
    window.setBounds (100, 100, 1200, 800);
    KelvorCompressorAudioProcessorEditor editor (processor);
    window.addAndMakeVisible (editor);
    window.addToDesktop (0);
    auto& bar = editor.getMenuBar();

    bar.saveButton.onClick();
    auto* dialog = DialogDriver::waitFor ("Save Preset");
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getTextEditorContents ("presetName"), "MyPreset");
    // Return accepts the proposed name MyPreset; the success notice that follows has to be
    // dismissed as well.
    ASSERT_TRUE (DialogDriver::pressReturn (*dialog));

    auto* notice = DialogDriver::waitFor ("Success");
    ASSERT_NE (notice, nullptr);
    EXPECT_TRUE (DialogDriver::pressReturn (*notice));

    // The preset file lands in a Presets folder inside the temporary version folder, and the
    // processor lists it as its only user preset.
    EXPECT_TRUE (versionFolder().getChildFile ("Presets").getChildFile ("MyPreset.xml").existsAsFile());
    EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("MyPreset"));
    EXPECT_TRUE (bar.presetButton.getLabel().startsWith ("MyPreset "));

    // The display-size switch lands in the same version folder.
    bar.handleSettingsMenuResult (MenuBar::makeDefaultId);
    EXPECT_TRUE (settingsFile().existsAsFile());
    DialogDriver::closeAll();
}

TEST_F (PluginEditorTest, ThePresetMenuListsTheProcessorsPresets)
{
    KelvorCompressorAudioProcessorEditor editor (processor);
    auto& bar = editor.getMenuBar();

    const auto factory = processor.getFactoryPresetNames();
    ASSERT_FALSE (factory.isEmpty());
    // The menu id is factoryPresetBaseId plus the index into getFactoryPresetNames, so +1 loads
    // the second name.
    bar.handlePresetMenuResult (MenuBar::factoryPresetBaseId + 1);
    EXPECT_EQ (processor.getCurrentPresetName(), factory[1]);
    EXPECT_TRUE (bar.presetButton.getLabel().startsWith (factory[1] + " "));

    const auto menu = bar.createPresetMenu();
    juce::PopupMenu::MenuItemIterator it (menu);
    int items = 0, ticked = 0;
    // Counts only ids at or above factoryPresetBaseId, so the count check holds only if each of
    // those items is a factory preset; ticked keeps the last ticked id found.
    while (it.next())
    {
        if (it.getItem().itemID >= MenuBar::factoryPresetBaseId)
            ++items;
        if (it.getItem().isTicked)
            ticked = it.getItem().itemID;
    }
    EXPECT_EQ (items, factory.size());
    EXPECT_EQ (ticked, MenuBar::factoryPresetBaseId + 1);
}
