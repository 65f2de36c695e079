// Presets whose names differ only in case are different files where the file system tells cases
// apart (Linux does; a user can copy both in). Every flow of the menu bar, run against the real
// processor, replaces, renames or deletes only the preset the user named and confirmed.

#include "DialogDriver.h"
#include "TemporarySettingsFolder.h"

#include "editor/PluginEditor.h"
#include "engine/PluginProcessor.h"

#include <map>

namespace
{
    using Files = std::map<juce::String, int>;   // preset file name -> the "mix" value it holds
}

class PresetSpellingTest : public TemporarySettingsFolder
{
protected:
    void SetUp() override
    {
        TemporarySettingsFolder::SetUp();
        window.setBounds (100, 100, 1200, 800);
        window.addAndMakeVisible (editor);
        window.addToDesktop (0);
    }

    void TearDown() override
    {
        DialogDriver::closeAll();
        TemporarySettingsFolder::TearDown();
    }

    static juce::File presetsFolder() { return versionFolder().getChildFile ("Presets"); }

    // Replaces whatever the folder holds with one file per entry, each holding its own "mix" value.
    static void writeFiles (const Files& files)
    {
        presetsFolder().deleteRecursively();
        ASSERT_TRUE (presetsFolder().createDirectory().wasOk());

        for (const auto& [name, mix] : files)
            ASSERT_TRUE (presetsFolder().getChildFile (name).replaceWithText (
                "<PARAMETERS><PARAM id=\"mix\" value=\"" + juce::String (mix) + "\"/></PARAMETERS>"));
    }

    static Files filesOnDisk()
    {
        Files files;
        for (const auto& file : presetsFolder().findChildFiles (juce::File::findFiles, false, "*.xml"))
        {
            int mix = -1;
            if (const auto xml = juce::parseXML (file))
                if (auto* param = xml->getChildByAttribute ("id", "mix"))
                    mix = param->getIntAttribute ("value", -1);
            files[file.getFileName()] = mix;
        }
        return files;
    }

    void setMix (float value)
    {
        auto* mix = processor.parameterTree.getParameter ("mix");
        mix->setValueNotifyingHost (mix->convertTo0to1 (value));
    }

    // Answers the question a flow asks, and the success notice that may follow it.
    static void answer (const juce::String& title, bool confirm)
    {
        auto* question = DialogDriver::waitFor (title);
        ASSERT_NE (question, nullptr) << "expected the question " << title;
        ASSERT_TRUE (confirm ? DialogDriver::pressReturn (*question) : DialogDriver::pressEscape (*question));
        DialogDriver::closeAll();
    }

    juce::Component window;
    KelvorCompressorAudioProcessor processor;
    KelvorCompressorAudioProcessorEditor editor { processor };
    MenuBar& bar = editor.getMenuBar();
};

//==============================================================================
TEST_F (PresetSpellingTest, EachFlowTouchesOnlyThePresetTheUserNamed)
{
    enum class Flow { save, rename, remove };

    struct Case
    {
        const char* what;
        Flow flow;
        const char* name;
        const char* newName;     // rename only
        Files expected;
    };

    // lead.xml holds mix 11, Lead.xml 22 and Keys.xml 33; a save writes mix 77.
    const Files onDisk { { "lead.xml", 11 }, { "Lead.xml", 22 }, { "Keys.xml", 33 } };

    const Case cases[] = {
        { "saving over Lead", Flow::save, "Lead", "",
          { { "lead.xml", 11 }, { "Lead.xml", 77 }, { "Keys.xml", 33 } } },
        { "saving over lead", Flow::save, "lead", "",
          { { "lead.xml", 77 }, { "Lead.xml", 22 }, { "Keys.xml", 33 } } },
        { "saving a third spelling names neither", Flow::save, "LEAD", "",
          { { "lead.xml", 11 }, { "Lead.xml", 22 }, { "LEAD.xml", 77 }, { "Keys.xml", 33 } } },
        { "renaming over Lead", Flow::rename, "Keys", "Lead",
          { { "lead.xml", 11 }, { "Lead.xml", 33 } } },
        { "renaming over lead", Flow::rename, "Keys", "lead",
          { { "lead.xml", 33 }, { "Lead.xml", 22 } } },
        { "renaming to a third spelling", Flow::rename, "Keys", "LEAD",
          { { "lead.xml", 11 }, { "Lead.xml", 22 }, { "LEAD.xml", 33 } } },
        { "renaming lead into the file of Lead", Flow::rename, "lead", "Lead!",
          { { "Lead.xml", 11 }, { "Keys.xml", 33 } } },
        { "deleting lead", Flow::remove, "lead", "",
          { { "Lead.xml", 22 }, { "Keys.xml", 33 } } },
        { "deleting Lead", Flow::remove, "Lead", "",
          { { "lead.xml", 11 }, { "Keys.xml", 33 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        writeFiles (onDisk);
        setMix (77.0f);

        switch (c.flow)
        {
            case Flow::save:   bar.saveUserPresetWithOverwritePrompt (c.name); break;
            case Flow::rename: bar.renamePresetWithOverwritePrompt (c.name, c.newName); break;
            case Flow::remove: bar.confirmDeletePreset (c.name); break;
        }

        answer (c.flow == Flow::remove ? "Delete Preset?" : "Overwrite Preset?", true);
        EXPECT_EQ (filesOnDisk(), c.expected);
    }
}

TEST_F (PresetSpellingTest, SavingTheCurrentPresetThroughTheDialogReplacesOnlyItsOwnFile)
{
    writeFiles ({ { "lead.xml", 11 }, { "Lead.xml", 22 } });
    ASSERT_TRUE (processor.loadUserPreset ("Lead"));
    setMix (77.0f);

    bar.saveButton.onClick();
    auto* dialog = DialogDriver::waitFor ("Save Preset");
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getTextEditorContents ("presetName"), "Lead");
    ASSERT_TRUE (DialogDriver::pressReturn (*dialog));
    answer ("Overwrite Preset?", true);

    EXPECT_EQ (filesOnDisk(), (Files { { "lead.xml", 11 }, { "Lead.xml", 77 } }));
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Lead");
    EXPECT_TRUE (processor.isCurrentPresetUser());
}

TEST_F (PresetSpellingTest, DecliningLeavesEverySpelling)
{
    const Files onDisk { { "lead.xml", 11 }, { "Lead.xml", 22 }, { "Keys.xml", 33 } };
    writeFiles (onDisk);

    bar.saveUserPresetWithOverwritePrompt ("Lead");
    answer ("Overwrite Preset?", false);
    bar.renamePresetWithOverwritePrompt ("Keys", "lead");
    answer ("Overwrite Preset?", false);
    bar.confirmDeletePreset ("Lead");
    answer ("Delete Preset?", false);

    EXPECT_EQ (filesOnDisk(), onDisk);
}

//==============================================================================
// The processor's current preset follows its own file only.
TEST_F (PresetSpellingTest, TheCurrentPresetIsTheFileItWasLoadedFrom)
{
    struct Case
    {
        const char* what;
        const char* current;       // loaded, then saved under this name
        bool rename;               // else delete
        const char* name;
        const char* expectedCurrent;
    };

    const Case cases[] = {
        { "deleting another spelling", "Lead", false, "lead", "Lead" },
        { "deleting its own file", "Lead", false, "Lead", "Presets" },
        { "renaming another spelling", "lead", true, "Lead", "lead" },
        { "renaming its own file", "lead", true, "lead", "Solo" },
        // Saved as "Mix!", it lives in Mix.xml, listed as Mix.
        { "deleting the file it was saved in", "Mix!", false, "Mix", "Presets" },
        { "renaming the file it was saved in", "Mix!", true, "Mix", "Solo" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        writeFiles ({ { "lead.xml", 11 }, { "Lead.xml", 22 } });
        ASSERT_TRUE (processor.saveUserPreset (c.current));

        EXPECT_TRUE (c.rename ? processor.renameUserPreset (c.name, "Solo") : processor.deleteUserPreset (c.name));
        EXPECT_EQ (processor.getCurrentPresetName(), c.expectedCurrent);
    }
}

//==============================================================================
// A file copied in as "Lead (old).xml" is listed as "Lead (old)", a name whose own file would be
// "Lead old.xml": acting on it through its listed name would load, rename or delete that other preset.
TEST_F (PresetSpellingTest, AListedNameThatMapsToAnotherFileReachesNoOtherPreset)
{
    const Files onDisk { { "Lead (old).xml", 11 }, { "Lead old.xml", 22 } };

    struct Case
    {
        const char* what;
        int baseId;
        const char* dialogTitle;
    };

    const Case cases[] = {
        { "load", MenuBar::loadUserPresetBaseId, "" },
        { "rename", MenuBar::renameUserPresetBaseId, "Rename Preset" },
        { "delete", MenuBar::deleteUserPresetBaseId, "Delete Preset?" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        writeFiles (onDisk);
        setMix (77.0f);

        const auto index = processor.getUserPresetNames().indexOf ("Lead (old)");
        ASSERT_GE (index, 0);
        bar.handlePresetMenuResult (c.baseId + index);

        EXPECT_EQ (DialogDriver::waitFor (c.dialogTitle, 300), nullptr);
        DialogDriver::closeAll();
        EXPECT_EQ (filesOnDisk(), onDisk);
        EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Presets *");
        EXPECT_EQ (processor.parameterTree.getRawParameterValue ("mix")->load(), 77.0f);
    }

    // Typed in another case, the name matches both listed presets: the save replaces neither.
    writeFiles (onDisk);
    bar.saveUserPresetWithOverwritePrompt ("lead (old)");
    answer ("Overwrite Preset?", true);
    EXPECT_EQ (filesOnDisk(), (Files { { "Lead (old).xml", 11 }, { "Lead old.xml", 22 }, { "lead old.xml", 77 } }));
}
