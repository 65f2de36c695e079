/*
 * Checks UserPreferences, which keeps a default display-size text and an auto-save switch as VALUE
 * name/val entries under PROPERTIES in a settings file. initialise reads the file once. Before
 * that, reads give "100" and off, and saves write nothing. Size texts are trimmed and kept only if
 * they are one of 50, 75, 100, 125 or 150; anything else becomes "100". The switch is read by its
 * leading integer and written as 1 or 0.
 */
#include "TemporarySettingsFolder.h"

#include "editor/UserPreferences.h"

using UserPreferencesTest = TemporarySettingsFolder;

TEST_F (UserPreferencesTest, WithoutAFileTheDefaultsHoldAndTheFirstSaveCreatesIt)
{
    UserPreferences prefs;
    prefs.initialise (AppInfo());

    EXPECT_EQ (prefs.getDefaultGuiScalePreset(), "100");
    EXPECT_FALSE (prefs.isGuiScaleAutoSaveEnabled());
    // Reading alone never creates the file. The first save creates it with exactly one entry.
    EXPECT_FALSE (settingsFile().exists());

    prefs.saveDefaultGuiScalePreset ("75");

    EXPECT_EQ (prefs.getSettingsFile(), settingsFile());
    auto xml = readSettings();
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");
    ASSERT_EQ (xml->getNumChildElements(), 1);
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("name"), "defaultGuiScalePreset");
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("val"), "75");
}

TEST_F (UserPreferencesTest, TheFileSitsBesideThePresetsUnderTheConfigurationFolder)
{
    UserPreferences prefs;
    prefs.initialise (AppInfo());
    prefs.saveGuiScaleAutoSaveEnabled (true);

    EXPECT_TRUE (settingsFile().existsAsFile());
    PresetManager presets;
    presets.setAppInfo (AppInfo());
    // The settings file and the presets folder share the preset manager's base folder.
    EXPECT_EQ (prefs.getSettingsFile().getParentDirectory(), presets.getBaseDirectory());
    EXPECT_EQ (presets.getPresetsDirectory().getParentDirectory(), presets.getBaseDirectory());
    // Nothing is written directly under the home folder, neither a Library folder nor a maker
    // folder.
    EXPECT_FALSE (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Library").exists());
    EXPECT_FALSE (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("OrvaneAudio").exists());
}

TEST_F (UserPreferencesTest, AStoredSizeWithBlanksIsReadAndRewrittenClean)
{
    writeSettings ("<VALUE name=\"defaultGuiScalePreset\" val=\" 150 \"/>");

    UserPreferences prefs;
    prefs.initialise (AppInfo());
    // " 150 " trims to "150", and saving it again writes the trimmed text.
    EXPECT_EQ (prefs.getDefaultGuiScalePreset(), "150");

    prefs.saveDefaultGuiScalePreset (prefs.getDefaultGuiScalePreset());
    EXPECT_EQ (readSettings()->getChildByAttribute ("name", "defaultGuiScalePreset")->getStringAttribute ("val"), "150");
}

TEST_F (UserPreferencesTest, StoredSizesOutsideTheFiveTextsReadAs100)
{
    // "150%", "200" and "-50" are not among the five texts, so each reads as "100". So does the
    // empty text.
    for (auto* stored : { "150%", "huge", "", "200", "-50" })
    {
        writeSettings ("<VALUE name=\"defaultGuiScalePreset\" val=\"" + juce::String (stored) + "\"/>");
        UserPreferences prefs;
        prefs.initialise (AppInfo());
        EXPECT_EQ (prefs.getDefaultGuiScalePreset(), "100") << stored;
    }
}

TEST_F (UserPreferencesTest, SavingAnUnknownSizeStores100)
{
    UserPreferences prefs;
    prefs.initialise (AppInfo());
    prefs.saveDefaultGuiScalePreset ("150");
    // The earlier "150" is replaced. An unknown size does not leave the old value in place; it
    // stores "100".
    prefs.saveDefaultGuiScalePreset ("120");

    EXPECT_EQ (readSettings()->getChildByAttribute ("name", "defaultGuiScalePreset")->getStringAttribute ("val"), "100");
}

TEST_F (UserPreferencesTest, TheSwitchReadsItsLeadingInteger)
{
    struct Case { const char* stored; bool on; };
    // Only the leading integer counts: "2" is nonzero and reads as on, while "word" and "" read as
    // 0, which is off.
    for (const auto& c : { Case { "0", false }, Case { "word", false }, Case { "", false }, Case { "1", true },
                           Case { "2", true } })
    {
        writeSettings ("<VALUE name=\"guiScaleAutoSaveEnabled\" val=\"" + juce::String (c.stored) + "\"/>");
        UserPreferences prefs;
        prefs.initialise (AppInfo());
        EXPECT_EQ (prefs.isGuiScaleAutoSaveEnabled(), c.on) << c.stored;
    }
}

TEST_F (UserPreferencesTest, TheSwitchIsStoredAsOneOrZero)
{
    UserPreferences prefs;
    prefs.initialise (AppInfo());

    prefs.saveGuiScaleAutoSaveEnabled (true);
    EXPECT_EQ (readSettings()->getChildByAttribute ("name", "guiScaleAutoSaveEnabled")->getStringAttribute ("val"), "1");
    EXPECT_TRUE (prefs.isGuiScaleAutoSaveEnabled());

    prefs.saveGuiScaleAutoSaveEnabled (false);
    EXPECT_EQ (readSettings()->getChildByAttribute ("name", "guiScaleAutoSaveEnabled")->getStringAttribute ("val"), "0");
    EXPECT_FALSE (prefs.isGuiScaleAutoSaveEnabled());
}

TEST_F (UserPreferencesTest, KeysAreCaseSensitive)
{
    // Keys that differ only in case are ignored, so both defaults hold.
    writeSettings ("<VALUE name=\"DefaultGuiScalePreset\" val=\"50\"/><VALUE name=\"guiscaleautosaveenabled\" val=\"1\"/>");

    UserPreferences prefs;
    prefs.initialise (AppInfo());
    EXPECT_EQ (prefs.getDefaultGuiScalePreset(), "100");
    EXPECT_FALSE (prefs.isGuiScaleAutoSaveEnabled());
}

TEST_F (UserPreferencesTest, BeforeInitialiseReadsGiveDefaultsAndSavesDoNothing)
{
    writeSettings ("<VALUE name=\"defaultGuiScalePreset\" val=\"50\"/>");

    UserPreferences prefs;
    EXPECT_EQ (prefs.getDefaultGuiScalePreset(), "100");
    EXPECT_FALSE (prefs.isGuiScaleAutoSaveEnabled());

    prefs.saveDefaultGuiScalePreset ("150");
    prefs.saveGuiScaleAutoSaveEnabled (true);
    // The file still holds its single "50" entry, which shows the two saves before initialise
    // wrote nothing.
    EXPECT_EQ (readSettings()->getNumChildElements(), 1);
    EXPECT_EQ (readSettings()->getChildElement (0)->getStringAttribute ("val"), "50");
}

TEST_F (UserPreferencesTest, TheFileIsReadOncePerHolder)
{
    UserPreferences prefs;
    prefs.initialise (AppInfo());
    EXPECT_EQ (prefs.getDefaultGuiScalePreset(), "100");

    // Another editor's write does not reach a holder that has already read the file...
    writeSettings ("<VALUE name=\"defaultGuiScalePreset\" val=\"50\"/>");
    // The holder keeps the value it read at initialise and does not notice later writes.
    EXPECT_EQ (prefs.getDefaultGuiScalePreset(), "100");

    // ...but the next holder sees it.
    UserPreferences next;
    next.initialise (AppInfo());
    EXPECT_EQ (next.getDefaultGuiScalePreset(), "50");
}

TEST (UserPreferencesSanitize, KeepsOnlyTheFiveSizeTexts)
{
    struct Case { const char* in; const char* out; };
    const Case cases[] = { { "50", "50" }, { " 75\t", "75" }, { "100", "100" }, { "125 ", "125" }, { "150", "150" },
                           { "", "100" }, { "abc", "100" }, { "75%", "100" }, { "0", "100" }, { "1500", "100" } };

    // The sanitizer needs no initialise and works on a const holder. "0" and "1500" are numbers
    // but not among the five sizes, so both give "100".
    const UserPreferences prefs;
    for (const auto& c : cases)
        EXPECT_EQ (prefs.sanitizeGuiScalePreset (c.in), c.out) << "'" << c.in << "'";
}
