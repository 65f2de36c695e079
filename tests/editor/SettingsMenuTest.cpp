/*
 * Checks the settings menu of MenuBar: its five display-size items and its Make Default switch. It
 * also covers how the saved default size is read and how results reach onGuiScalePresetChanged and
 * UserPreferences. Preferences become available only after setAppInfo, which the fixture leaves to
 * each test. listen records every pick and the default stored at that moment, which lets a test
 * see whether the store came before the notification. storedDefault reads the settings file
 * through a new holder, so it shows what reached the disk rather than what the bar holds.
 */
#include "DialogDriver.h"
#include "MenuDescription.h"
#include "TemporarySettingsFolder.h"

#include "editor/MenuBar.h"

class SettingsMenuTest : public TemporarySettingsFolder
{
protected:
    void SetUp() override
    {
        TemporarySettingsFolder::SetUp();
        // The bar height sets the menu's item height: 64 gives 21, and the Make Default test waits
        // for that value.
        bar.setSize (1000, 64);
    }

    void TearDown() override
    {
        DialogDriver::closeAll();
        TemporarySettingsFolder::TearDown();
    }

    // Installing the callback is also what allows the settings button to open the menu (see
    // WithoutAListenerTheButtonOpensNothing).
    void listen()
    {
        bar.onGuiScalePresetChanged = [this] (MenuBar::GuiScalePreset p)
        {
            picks.add ((int) p);
            // This captures the stored default inside the callback, so a test can check that a
            // pick was stored before the editor was told.
            storedWhenPicked = bar.userPreferences.getDefaultGuiScalePreset();
        };
    }

    juce::String storedDefault() const
    {
        // What a new editor would read.
        UserPreferences fresh;
        // A holder reads the file only once, at initialise. A new one is therefore needed to see
        // writes the bar made after its own read.
        fresh.initialise (AppInfo());
        return fresh.getDefaultGuiScalePreset();
    }

    MenuBar bar;
    juce::Array<int> picks;
    juce::String storedWhenPicked;
};

TEST_F (SettingsMenuTest, TheSavedDefaultIsReadLeniently)
{
    struct Case { const char* stored; MenuBar::GuiScalePreset expected; };
    // Blanks around a size are trimmed, so " 125 " gives scale125. Text that is not one of the
    // five sizes, such as "word" or "", gives scale100.
    const Case cases[] = { { " 125 ", MenuBar::scale125 }, { "150", MenuBar::scale150 }, { "50", MenuBar::scale50 },
                           { "75", MenuBar::scale75 }, { "word", MenuBar::scale100 }, { "", MenuBar::scale100 } };

    for (const auto& c : cases)
    {
        writeSettings ("<VALUE name=\"defaultGuiScalePreset\" val=\"" + juce::String (c.stored) + "\"/>");
        MenuBar fresh;
        EXPECT_EQ (fresh.getSavedDefaultGuiScalePreset(), MenuBar::scale100) << "nothing is read before setAppInfo";
        fresh.setAppInfo (AppInfo());
        EXPECT_EQ (fresh.getSavedDefaultGuiScalePreset(), c.expected) << "'" << c.stored << "'";
        // Reading the saved default also sets the size the menu shows as ticked.
        EXPECT_EQ (fresh.currentGuiScalePreset, (int) c.expected);
    }
}

TEST_F (SettingsMenuTest, ListsTheSizesAndTheSwitch)
{
    bar.setAppInfo (AppInfo());
    bar.currentGuiScalePreset = MenuBar::scale125;

    // The five sizes take 920001 to 920005 in order, the switch takes 920007, and no item uses
    // 920006. The tick follows currentGuiScalePreset.
    EXPECT_EQ (describeMenu (bar.createSettingsMenu()),
               juce::StringArray ({ "# Display Size", "920001 50%", "920002 75%", "920003 100%", "920004 125% [ticked]",
                                    "920005 150%", "---", "920007 Make Default" }));

    // The switch's tick comes from the stored auto-save flag, not from anything else on the bar.
    bar.userPreferences.saveGuiScaleAutoSaveEnabled (true);
    EXPECT_TRUE (describeMenu (bar.createSettingsMenu()).contains ("920007 Make Default [ticked]"));
}

TEST_F (SettingsMenuTest, OptionsScaleWithTheBar)
{
    struct Case { int height, minWidth, itemHeight; };
    // Only the height changes. 40 gives a minimum width of 130 and item height 13, and 64 gives
    // 179 and 21.
    for (const auto& c : { Case { 40, 130, 13 }, Case { 64, 179, 21 } })
    {
        bar.setSize (1000, c.height);
        bar.menuLookAndFeel.itemHeight = 99;
        bar.createSettingsMenu();
        const auto options = bar.createSettingsMenuOptions();
        EXPECT_EQ (options.getTargetComponent(), &bar.settingsButton);
        EXPECT_EQ (options.getMinimumWidth(), c.minWidth) << c.height;
        EXPECT_EQ (options.getStandardItemHeight(), c.itemHeight) << c.height;
    }
}

TEST_F (SettingsMenuTest, WithoutAListenerTheButtonOpensNothing)
{
    juce::Component window;
    window.setBounds (100, 100, 1000, 641);
    window.addAndMakeVisible (bar);
    window.addToDesktop (0);

    bar.setSettingsButtonShown (true);
    // Without a listener the click opens nothing, even after messages are pumped. Once listening,
    // the menu opens at once.
    bar.settingsButton.onClick();
    pumpMessagesFor (30);
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());

    listen();
    bar.settingsButton.onClick();
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "the menu window opens at once";
}

TEST_F (SettingsMenuTest, PickingASizeTellsTheEditorEvenWhenItIsAlreadyTicked)
{
    bar.setAppInfo (AppInfo());
    listen();

    bar.handleSettingsMenuResult (920002);
    EXPECT_EQ (bar.currentGuiScalePreset, MenuBar::scale75);
    // Picking the ticked size again still notifies the listener, so both picks are recorded.
    bar.handleSettingsMenuResult (920002);
    EXPECT_EQ (picks, juce::Array<int> ({ MenuBar::scale75, MenuBar::scale75 }));
    EXPECT_EQ (storedDefault(), "100") << "the default stays while Make Default is off";
    // While Make Default is off, a pick never creates the settings file.
    EXPECT_FALSE (settingsFile().exists());
}

TEST_F (SettingsMenuTest, WithMakeDefaultOnAPickIsStoredBeforeTheWindowResizes)
{
    bar.setAppInfo (AppInfo());
    bar.userPreferences.saveGuiScaleAutoSaveEnabled (true);
    listen();

    bar.handleSettingsMenuResult (920002);
    // The listener already sees "75" stored, so the write happens before the notification.
    EXPECT_EQ (storedWhenPicked, "75");
    EXPECT_EQ (storedDefault(), "75");
}

TEST_F (SettingsMenuTest, TurningMakeDefaultOnStoresTheShownSizeAndReopensTheMenu)
{
    juce::Component window;
    window.setBounds (100, 100, 1000, 641);
    window.addAndMakeVisible (bar);
    window.addToDesktop (0);

    bar.setAppInfo (AppInfo());
    listen();
    bar.currentGuiScalePreset = MenuBar::scale125;

    // A reopened menu is built afresh, which sets the popup sizes from the bar
    // again; that is what shows the reopening, since a bare X server may take a
    // shown menu away again before the test looks.
    auto toggleAndWaitForReopen = [this]
    {
        // Building the menu again resets the item height to 21 for a 64-pixel bar. Staying at 99
        // just after the handler shows the reopening is deferred; reaching 21 later shows it
        // happened.
        bar.menuLookAndFeel.itemHeight = 99;
        bar.handleSettingsMenuResult (MenuBar::makeDefaultId);
        EXPECT_EQ (bar.menuLookAndFeel.itemHeight, 99) << "reopened later, not from inside the handler";
        return pumpMessagesUntil ([this] { return bar.menuLookAndFeel.itemHeight == 21; });
    };

    EXPECT_TRUE (toggleAndWaitForReopen()) << "the menu reopens";
    EXPECT_TRUE (bar.userPreferences.isGuiScaleAutoSaveEnabled());
    EXPECT_EQ (storedDefault(), "125");
    // Toggling the switch stores the current size, here 125, without reporting a pick.
    EXPECT_TRUE (picks.isEmpty());
    EXPECT_TRUE (describeMenu (bar.createSettingsMenu()).contains ("920007 Make Default [ticked]"));
    EXPECT_TRUE (describeMenu (bar.createSettingsMenu()).contains ("920004 125% [ticked]"));
    DialogDriver::closeAll();

    // The current size changes before the switch is turned off. The stored "125" then shows that
    // turning the switch off writes no size.
    bar.currentGuiScalePreset = MenuBar::scale50;
    EXPECT_TRUE (toggleAndWaitForReopen()) << "the menu reopens";
    EXPECT_FALSE (bar.userPreferences.isGuiScaleAutoSaveEnabled());
    EXPECT_EQ (storedDefault(), "125") << "turning the switch off keeps the stored default";
    EXPECT_TRUE (describeMenu (bar.createSettingsMenu()).contains ("920007 Make Default"));
}

TEST_F (SettingsMenuTest, OtherResultsChangeNothing)
{
    bar.setAppInfo (AppInfo());
    listen();

    // 920000, 920006 and 920008 lie beside the used ids, and 1000 is a preset-menu id. None of
    // them notifies, writes, or reopens the menu.
    for (int result : { 0, 920000, 920006, 920008, 1000, -1 })
        bar.handleSettingsMenuResult (result);

    EXPECT_TRUE (picks.isEmpty());
    EXPECT_EQ (bar.currentGuiScalePreset, MenuBar::scale100);
    EXPECT_FALSE (settingsFile().exists());
    pumpMessagesFor (20);
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
}

TEST_F (SettingsMenuTest, WithoutPreferencesMakeDefaultOnlyReopensTheMenu)
{
    listen(); // no setAppInfo: the preferences are not available
    // Without preferences the switch cannot be stored, so no file appears, yet a size pick still
    // reaches the listener.
    bar.handleSettingsMenuResult (MenuBar::makeDefaultId);
    EXPECT_FALSE (bar.userPreferences.isGuiScaleAutoSaveEnabled());
    EXPECT_FALSE (settingsFile().exists());

    bar.handleSettingsMenuResult (920005);
    EXPECT_EQ (picks, juce::Array<int> ({ MenuBar::scale150 }));
}
