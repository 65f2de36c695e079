/*
 * Checks the preset popup menu of MenuBar against a fake processor. It covers how the menu is laid
 * out, which item gets a tick, how the popup options are sized, and where each chosen item id
 * leads: a factory apply, a user load, a rename or delete dialog, or nothing. The fixture attaches
 * the fake processor to a bar 1000 by 64 pixels in size. Item ids come in ranges: 1000 plus the
 * factory index, and 2000, 5000 or 8000 plus the user index for Load, Rename and Delete.
 */
#include "FakePresettableProcessor.h"
#include "MenuDescription.h"
#include "DialogDriver.h"
#include "TemporarySettingsFolder.h"

#include "editor/MenuBar.h"

class PresetMenuTest : public TemporarySettingsFolder
{
protected:
    // The base SetUp runs first, so the settings folder is empty before the bar is sized. The size
    // 1000 by 64 is the first case that OptionsScaleWithTheBar expects.
    void SetUp() override
    {
        TemporarySettingsFolder::SetUp();
        bar.setSize (1000, 64);
        bar.setPresettableProcessor (&processor);
    }

    void TearDown() override
    {
        // A rename or delete result leaves an alert window open, so it is closed here before the
        // folder is removed.
        DialogDriver::closeAll();
        TemporarySettingsFolder::TearDown();
    }

    // Returns nullptr when no dialog is open, which the tests compare against.
    static juce::AlertWindow* openDialog() { return DialogDriver::current(); }

    FakePresettableProcessor processor;
    MenuBar bar;
};

// With userNames empty there is no separator and no user heading, only the three factory ids 1000
// to 1002.
TEST_F (PresetMenuTest, WithoutUserPresetsOnlyTheFactoryListShows)
{
    EXPECT_EQ (describeMenu (bar.createPresetMenu()),
               juce::StringArray ({ "# Factory Presets", "1000 Gentle Glue", "1001 Vocal Leveler", "1002 Drum Smash" }));
}

// Each submenu id is its range base plus the preset's index in userNames. Keys sits at index 1, so
// it gets 2001, 5001 and 8001.
TEST_F (PresetMenuTest, UserPresetsFollowAsSubMenusOfActions)
{
    processor.userNames = { "Bass", "Keys" };

    EXPECT_EQ (describeMenu (bar.createPresetMenu()),
               juce::StringArray ({ "# Factory Presets", "1000 Gentle Glue", "1001 Vocal Leveler", "1002 Drum Smash",
                                    "---", "# User Presets",
                                    "> Bass { 2000 Load, 5000 Rename, 8000 Delete }",
                                    "> Keys { 2001 Load, 5001 Rename, 8001 Delete }" }));
}

TEST_F (PresetMenuTest, OnlyTheCurrentFactoryPresetIsTicked)
{
    struct Case { const char* name; bool isUser; bool modified; int tickedId; };
    const Case cases[] = {
        { "Vocal Leveler", false, false, 1001 },
        { "Vocal Leveler", false, true, 1001 },  // the mark does not take part in the comparison
        { "vocal leveler", false, false, 0 },    // compared case-sensitively
        { "Vocal Leveler", true, false, 0 },     // a user preset of the same name ticks nothing
        { "Presets", false, false, 0 },          // nothing chosen yet
    };

    // A user preset has the same name as the factory one, so a tick that compared only names would
    // land on its submenu and be found.
    processor.userNames = { "Vocal Leveler" };
    for (const auto& c : cases)
    {
        processor.currentName = c.name;
        processor.currentIsUser = c.isUser;
        processor.currentModified = c.modified;

        int ticked = 0;
        const auto menu = bar.createPresetMenu();
        // Passing true makes the iterator search submenus too, so a tick on any user item would
        // also be caught.
        juce::PopupMenu::MenuItemIterator it (menu, true);
        while (it.next())
            if (it.getItem().isTicked)
                ticked = it.getItem().itemID;

        EXPECT_EQ (ticked, c.tickedId) << c.name << (c.isUser ? " (user)" : "");
    }
}

TEST_F (PresetMenuTest, OptionsScaleWithTheBar)
{
    struct Case { int width, height, minWidth, itemHeight; };
    for (const auto& c : { Case { 1000, 64, 256, 21 }, Case { 540, 35, 180, 12 } })
    {
        bar.setSize (c.width, c.height);
        // The 99 is a marker value. The last check shows that building the menu and its options
        // sets the item height again from the bar's size.
        bar.menuLookAndFeel.itemHeight = 99;
        bar.createPresetMenu();
        const auto options = bar.createPresetMenuOptions();
        EXPECT_EQ (options.getTargetComponent(), &bar.presetButton);
        EXPECT_EQ (options.getMinimumWidth(), c.minWidth);
        EXPECT_EQ (options.getStandardItemHeight(), c.itemHeight);
        EXPECT_EQ (bar.menuLookAndFeel.itemHeight, c.itemHeight) << "sizes are set again before a menu shows";
    }
}

TEST_F (PresetMenuTest, ChoosingAFactoryPresetAppliesItAndRefreshesTheLabel)
{
    bar.handlePresetMenuResult (1002);
    // 1002 is the third factory entry. Choosing it applies that preset and relabels the button
    // with its name followed by a fixed suffix.
    EXPECT_EQ (processor.calls, juce::StringArray ("applyFactory:Drum Smash"));
    EXPECT_EQ (bar.presetButton.getLabel(), "Drum Smash" + juce::String::fromUTF8 ("  \xe2\x96\xbe"));
}

TEST_F (PresetMenuTest, ChoosingLoadLoadsTheListedPreset)
{
    processor.userNames = { "Bass", "Keys" };
    // 2001 is the load base 2000 plus index 1, which is Keys.
    bar.handlePresetMenuResult (2001);
    EXPECT_EQ (processor.calls, juce::StringArray ("load:Keys"));
    EXPECT_TRUE (bar.presetButton.getLabel().startsWith ("Keys "));
}

TEST_F (PresetMenuTest, AFailedLoadLeavesTheLabel)
{
    struct FailingLoad : FakePresettableProcessor
    {
        bool loadUserPreset (const juce::String& name) override { calls.add ("load:" + name); return false; }
    } failing;
    failing.userNames = { "Bass" };
    failing.currentName = "Drum Smash";
    bar.setPresettableProcessor (&failing);
    // The name changes after the processor is attached. The failed load must therefore leave the
    // label that was set when the processor was attached, not read the processor's name again.
    failing.currentName = "Changed meanwhile";

    bar.handlePresetMenuResult (2000);
    EXPECT_EQ (failing.calls, juce::StringArray ("load:Bass"));
    EXPECT_TRUE (bar.presetButton.getLabel().startsWith ("Drum Smash "));
}

TEST_F (PresetMenuTest, ChoosingRenameOpensTheRenameDialogWithThatName)
{
    processor.userNames = { "Bass", "Keys" };
    bar.handlePresetMenuResult (5001);

    auto* dialog = openDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Rename Preset");
    EXPECT_EQ (dialog->getTextEditorContents ("presetName"), "Keys");
}

TEST_F (PresetMenuTest, ChoosingDeleteAsksFirst)
{
    processor.userNames = { "Bass", "Keys" };
    // 8000 is the delete base plus index 0, which is Bass. Only the question opens, and the
    // processor gets no call until the user confirms.
    bar.handlePresetMenuResult (8000);

    auto* dialog = openDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Delete Preset?");
    EXPECT_TRUE (processor.calls.isEmpty());
}

TEST_F (PresetMenuTest, ResultsOutsideTheRangesOrTheListsDoNothing)
{
    processor.userNames = { "Bass" };

    // Each value sits just outside a range. 999 and 1003 fall either side of the three factory
    // ids. 1999 is below the Load range, and 2001, 5001 and 8001 are past the single user preset.
    // The large ids belong to no preset range.
    for (int result : { 0, -1, 999, 1003, 1999, 2001, 4999, 5001, 7999, 8001, 910000, 910001, 920001 })
        bar.handlePresetMenuResult (result);

    EXPECT_TRUE (processor.calls.isEmpty());
    EXPECT_EQ (openDialog(), nullptr);
}

TEST_F (PresetMenuTest, AnIndexActsOnTheListAsItIsWhenTheMenuCloses)
{
    processor.userNames = { "Bass", "Keys" };
    bar.createPresetMenu();

    processor.userNames = { "Alpha", "Bass", "Keys" };  // a preset appeared while the menu was open
    // The index is looked up in the list as it stands when the result is handled. 2001 now names
    // Bass, not Keys.
    bar.handlePresetMenuResult (2001);
    EXPECT_EQ (processor.calls, juce::StringArray ("load:Bass"));
}

TEST_F (PresetMenuTest, NoProcessorNoMenu)
{
    MenuBar lonely;
    lonely.handlePresetMenuResult (1000);
    lonely.showPresetMenu();
    // Messages are pumped so that a menu shown later would have appeared. dismissAllActiveMenus
    // returns false when none is open.
    pumpMessagesFor (20);
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
}

TEST_F (PresetMenuTest, ThePresetButtonOpensTheMenu)
{
    juce::Component window;
    window.setBounds (100, 100, 1000, 641);
    window.addAndMakeVisible (bar);
    // The bar sits on a desktop component so that a popup has a place to attach.
    window.addToDesktop (0);
    window.setVisible (true);

    bar.presetButton.onClick();
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "the menu window opens at once";
}
