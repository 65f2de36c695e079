/*
 * Exercises the user preset files: where their folder lies, how a typed name becomes a file name,
 * and saving, listing and renaming. Each test gets a fresh user folder and a PresetManager given a
 * default AppInfo. The base folder is worked out again on each call, so changing XDG_CONFIG_HOME
 * between calls changes the answer. Typed names are mapped to file names inside the presets
 * folder, so two names may share one file, and the listing shows file names rather than typed
 * names.
 */
#include "StateTestSupport.h"
#include "state/PresetManager.h"

#include <random>

using namespace StateTest;

namespace
{
    class PresetFiles : public ::testing::Test
    {
    protected:
        PresetFiles() { manager.setAppInfo (AppInfo {}); }

        // A minimal PARAMETERS tree; marker tells one save from another when a later save replaces
        // a file.
        juce::ValueTree tree (const juce::String& marker = "x")
        {
            juce::ValueTree t ("PARAMETERS");
            t.setProperty ("marker", marker, nullptr);
            juce::ValueTree child ("PARAM");
            child.setProperty ("id", "input", nullptr);
            child.setProperty ("value", 1.5, nullptr);
            t.appendChild (child, nullptr);
            return t;
        }

        // Writes straight into the presets folder, bypassing the manager, to test what listing
        // picks up.
        void touch (const juce::String& fileName, const juce::String& content = "<PARAMETERS/>")
        {
            folder.presetsFolder().createDirectory();
            ASSERT_TRUE (folder.presetsFolder().getChildFile (fileName).replaceWithText (content));
        }

        FreshUserFolder folder;
        PresetManager manager;
    };
}

TEST_F (PresetFiles, BaseFolderIsUnderTheUserConfigurationFolder)
{
    // Without XDG_CONFIG_HOME the version folder sits under .config in the home folder.
    EXPECT_EQ (manager.getBaseDirectory(), folder.home.getChildFile (".config/OrvaneAudio/Kelvor Compressor/version_1.2.1"));
    EXPECT_EQ (manager.getPresetFile ("Lead").getParentDirectory(), folder.presetsFolder());
    // No folder named Library is used, either when asking or after saving.
    EXPECT_FALSE (manager.getBaseDirectory().getFullPathName().contains ("Library"));
    EXPECT_FALSE (manager.getBaseDirectory().exists()); // nothing is created by asking

    ASSERT_TRUE (manager.savePreset ("Lead", tree()));
    EXPECT_FALSE (folder.home.getChildFile ("Library").exists());
}

TEST_F (PresetFiles, BaseFolderFollowsXdgConfigHomeAndFallsBackToDotConfig)
{
    const auto elsewhere = folder.home.getChildFile ("elsewhere-config");
    // An absolute XDG_CONFIG_HOME replaces home/.config as the base.
    setenv ("XDG_CONFIG_HOME", elsewhere.getFullPathName().toRawUTF8(), 1);
    EXPECT_EQ (manager.getBaseDirectory(), elsewhere.getChildFile ("OrvaneAudio/Kelvor Compressor/version_1.2.1"));

    // A relative or empty value is not a usable XDG folder: the default applies.
    for (const char* unusable : { "relative/config", "" })
    {
        setenv ("XDG_CONFIG_HOME", unusable, 1);
        EXPECT_EQ (manager.getBaseDirectory(), folder.home.getChildFile (".config/OrvaneAudio/Kelvor Compressor/version_1.2.1"))
            << unusable;
    }

    // Unset again so later tests in the same process see the default.
    unsetenv ("XDG_CONFIG_HOME");
    EXPECT_EQ (manager.getBaseDirectory(), folder.home.getChildFile (".config/OrvaneAudio/Kelvor Compressor/version_1.2.1"));
}

TEST_F (PresetFiles, FileNameFromTypedName)
{
    // Names are trimmed, then every character other than ASCII letters, digits, space, underscore
    // and hyphen is dropped; if nothing remains the name becomes "Preset". Non-ASCII goes too, so
    // the accented letter and the dash vanish, and path parts such as "../" leave only their
    // letters.
    const std::pair<const char*, const char*> cases[] = {
        { "  Vocal Take 1  ", "Vocal Take 1.xml" },
        { "Drums/Vox", "DrumsVox.xml" },
        { "a.b", "ab.xml" },
        { "Mix!", "Mix.xml" },
        { "under_score-hyphen", "under_score-hyphen.xml" },
        { "a !", "a .xml" },        // not trimmed again after dropping
        { "!!!", "Preset.xml" },
        { "   ", "Preset.xml" },
        { "", "Preset.xml" },
        { "\t\n", "Preset.xml" },
        { "..", "Preset.xml" },
        { "../../../.bashrc", "bashrc.xml" },
        { "..\\..\\evil", "evil.xml" },
        { "~/x", "x.xml" },
        { "C:\\x", "Cx.xml" },
        { "/etc/passwd", "etcpasswd.xml" },
        { "\xc3\x9c" "ber \xe2\x80\x94 Bass", "ber  Bass.xml" },
    };

    for (const auto& [typed, expected] : cases)
    {
        const auto file = manager.getPresetFile (juce::String::fromUTF8 (typed));
        EXPECT_EQ (file.getFileName(), expected) << typed;
        EXPECT_EQ (file.getParentDirectory(), folder.presetsFolder()) << typed;
    }
}

TEST_F (PresetFiles, NoTypedNameReachesOutsideThePresetsFolder)
{
    // The fixed seed gives the same 2000 names on every run, each 0 to 23 characters drawn from
    // separators, wildcards, whitespace and non-ASCII.
    std::mt19937 random (1234);
    const juce::String alphabet = juce::String::fromUTF8 ("./\\~:*?\"<>| \t\n$%{}aZ09_-\xc3\xa9\xe2\x80\x8f");

    for (int i = 0; i < 2000; ++i)
    {
        juce::String name;
        const auto length = (int) (random() % 24);
        for (int k = 0; k < length; ++k)
            name += alphabet[(int) (random() % (unsigned) alphabet.length())];

        const auto file = manager.getPresetFile (name);
        ASSERT_EQ (file.getParentDirectory(), folder.presetsFolder()) << name;
        ASSERT_TRUE (file.getFileName().endsWith (".xml"));
        // Stripping the allowed characters must leave nothing, so no separator or dot reaches the
        // file name.
        ASSERT_EQ (file.getFileNameWithoutExtension().removeCharacters (
                       "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 _-"),
                   "")
            << name;
    }
}

TEST_F (PresetFiles, SaveCreatesTheFolderAndWritesTheFrameworkTextFormat)
{
    EXPECT_TRUE (manager.getUserPresetNames().isEmpty());
    ASSERT_TRUE (manager.savePreset ("Lead", tree()));

    const auto file = folder.presetsFolder().getChildFile ("Lead.xml");
    ASSERT_TRUE (file.existsAsFile());
    // The file is exactly the framework's default XmlElement text, which begins with the
    // declaration and a blank line in CRLF.
    EXPECT_EQ (file.loadFileAsString(), tree().createXml()->toString());
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PARAMETERS"));
    EXPECT_EQ (manager.getUserPresetNames(), juce::StringArray ("Lead"));
}

TEST_F (PresetFiles, SaveRefusesAnInvalidTreeAndReplacesAnExistingFile)
{
    // An invalid tree is refused before any file is written.
    EXPECT_FALSE (manager.savePreset ("Lead", juce::ValueTree()));
    EXPECT_FALSE (folder.presetsFolder().getChildFile ("Lead.xml").exists());

    // "Mix" and "Mix!" share one file: the second save replaces the first.
    ASSERT_TRUE (manager.savePreset ("Mix", tree ("first")));
    // Both names map to Mix.xml, so the listing holds one entry, and it carries the second tree.
    ASSERT_TRUE (manager.savePreset ("Mix!", tree ("second")));
    EXPECT_EQ (manager.getUserPresetNames(), juce::StringArray ("Mix"));
    EXPECT_TRUE (folder.presetsFolder().getChildFile ("Mix.xml").loadFileAsString().contains ("second"));
}

TEST_F (PresetFiles, SaveFailsWhenTheFolderCannotBeMade)
{
    // A file where the version folder should be.
    folder.presetsFolder().getParentDirectory().getParentDirectory().createDirectory();
    // The presets folder's parent is made a file, so the presets folder below it cannot be created
    // and save returns false.
    ASSERT_TRUE (folder.presetsFolder().getParentDirectory().replaceWithText ("in the way"));
    EXPECT_FALSE (manager.savePreset ("Lead", tree()));
    EXPECT_TRUE (manager.getUserPresetNames().isEmpty());
}

TEST_F (PresetFiles, ListingIsSortedIgnoringCaseAndShowsFileNames)
{
    touch ("lead.xml");
    touch ("Drums.xml");
    touch ("bass.xml");
    touch ("._Lead.xml");      // hidden files are listed too
    touch ("a.b.xml");         // listed as a.b, though that name maps to ab.xml
    touch ("notes.txt");
    touch ("Upper.XML");       // the framework's wildcard ignores case
    folder.presetsFolder().getChildFile ("Folder.xml").createDirectory();

    // Sorting ignores case; hidden files and .XML count, while the .txt file and the folder named
    // Folder.xml do not, and names come from the file names unchanged.
    EXPECT_EQ (manager.getUserPresetNames().joinIntoString ("|"), "._Lead|a.b|bass|Drums|lead|Upper");
    EXPECT_EQ (manager.getPresetFile ("a.b").getFileName(), "ab.xml");
}

TEST_F (PresetFiles, RenameMovesTheFileButNeverOverwrites)
{
    ASSERT_TRUE (manager.savePreset ("Lead", tree ("lead")));
    ASSERT_TRUE (manager.savePreset ("Bass", tree ("bass")));
    folder.presetsFolder().getChildFile ("Empty.xml").createDirectory();

    struct Case
    {
        const char* oldName;
        const char* newName;
        bool ok;
    };
    // Each refusal must leave both files and the folder as they were, which the checks below
    // confirm.
    const Case refused[] = {
        { "Lead", "Bass", false },     // target exists
        { "Lead", "Lead!", false },    // same file
        { "Lead", "   ", false },      // empty new name
        { "Lead", "", false },
        { "Missing", "Other", false }, // no source
        { "Lead", "Empty", false },    // a folder is in the way
    };

    for (const auto& c : refused)
        EXPECT_EQ (manager.renamePreset (c.oldName, c.newName), c.ok) << c.oldName << " -> " << c.newName;

    EXPECT_TRUE (folder.presetsFolder().getChildFile ("Lead.xml").loadFileAsString().contains ("lead"));
    EXPECT_TRUE (folder.presetsFolder().getChildFile ("Bass.xml").loadFileAsString().contains ("bass"));
    EXPECT_TRUE (folder.presetsFolder().getChildFile ("Empty.xml").isDirectory());

    // Both names pass through the same mapping: "  Lead " finds Lead.xml and "Solo/Lead" becomes
    // SoloLead.xml.
    EXPECT_TRUE (manager.renamePreset ("  Lead ", "Solo/Lead"));
    EXPECT_FALSE (folder.presetsFolder().getChildFile ("Lead.xml").exists());
    EXPECT_TRUE (folder.presetsFolder().getChildFile ("SoloLead.xml").loadFileAsString().contains ("lead"));
    EXPECT_EQ (manager.getUserPresetNames(), juce::StringArray ({ "Bass", "SoloLead" }));
}
