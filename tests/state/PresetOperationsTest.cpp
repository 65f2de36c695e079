/*
 * Tests the processor's preset operations: applying factory presets by exact name, and saving,
 * loading, deleting and renaming user presets in a fresh user folder. Each test gets a new
 * processor and an empty presets folder from the fixture. Files are written straight into that
 * folder to stand for presets made elsewhere. The checks cover the parameters, the current-preset
 * name and its " *" modified mark, and the undo history. Loads must keep the output level, undo in
 * one step, change nothing when the file cannot be used, and render silence while parameters move.
 */
#include "StateTestSupport.h"
#include "state/FactoryPresets.h"
#include "support/TestHost.h"

#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

using namespace StateTest;
namespace id = ParameterIDs;

namespace
{
    // The folder is declared before the processor, so it is constructed before it and destroyed
    // after it.
    class PresetOperations : public ::testing::Test
    {
    protected:
        void writePresetFile (const juce::String& fileName, const juce::String& content)
        {
            // The presets folder does not exist in a fresh user folder, so it is created before
            // the first write. A failing ASSERT here only leaves this helper, not the test.
            folder.presetsFolder().createDirectory();
            ASSERT_TRUE (folder.presetsFolder().getChildFile (fileName).replaceWithText (content));
        }

        // A preset file as another program might write it: the given parameters only.
        static juce::String presetText (std::initializer_list<std::pair<const char*, double>> params,
                                        const juce::String& rootAttributes = {})
        {
            // With no root attributes this gives "<PARAMETERS >", which is still valid XML. Each
            // pair becomes one PARAM element, in the order given.
            juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PARAMETERS " + rootAttributes + ">\n";
            for (const auto& [paramId, value] : params)
                text << "  <PARAM id=\"" << paramId << "\" value=\"" << value << "\"/>\n";
            return text + "</PARAMETERS>\n";
        }

        FreshUserFolder folder;
        KelvorCompressorAudioProcessor processor;
    };

    // Checks all 18 parameters against a factory row. Power and the detector sidechain are
    // expected on and the external sidechain off, whatever they were before. The output level is
    // passed in because applying a preset keeps the one already set.
    void expectPresetValues (KelvorCompressorAudioProcessor& p, const FactoryPreset& preset, float output)
    {
        const std::pair<const char*, float> expected[] = {
            { id::power, 1.0f },
            { id::input, preset.input },
            { id::threshold, preset.threshold },
            { id::ratio, preset.ratio },
            { id::attack, preset.attack },
            { id::release, preset.release },
            { id::mix, preset.mix },
            { id::output, output },
            { id::tubeDrive, preset.tubeDrive },
            { id::tubeCharacter, (float) preset.tubeCharacter },
            { id::sidechainOn, 1.0f },
            { id::externalSidechain, 0.0f },
            { id::sidechainHPF, preset.sidechainHPF },
            { id::stereoLink, preset.stereoLink },
            { id::autoGain, preset.autoGain ? 1.0f : 0.0f },
            { id::autoRelease, preset.autoRelease ? 1.0f : 0.0f },
            { id::transformer, preset.transformer ? 1.0f : 0.0f },
            { id::softClipper, preset.softClipper ? 1.0f : 0.0f },
        };

        // The failure message names both the preset and the parameter, so a single broken row is
        // easy to find.
        for (const auto& [paramId, value] : expected)
            EXPECT_NEAR (raw (p, paramId), value, 2.0e-3f) << preset.name << " " << paramId;
    }
}

//==============================================================================
TEST_F (PresetOperations, FactoryPresetNamesInMenuOrder)
{
    const auto names = processor.getFactoryPresetNames();
    ASSERT_EQ (names.size(), 12);
    EXPECT_EQ (names[0], "Vocal Glue");
    EXPECT_EQ (names[2], "Drum Smash");
    EXPECT_EQ (names[11], "Tube Density");
}

TEST_F (PresetOperations, EveryFactoryPresetSetsItsRowAndKeepsTheOutput)
{
    // Changing every one of these first shows that a preset really sets or resets each parameter.
    makeDistinctive (processor); // power off, detector HPF off, external sidechain on, output -3.25

    for (const auto& preset : FactoryPresets::all)
    {
        processor.applyFactoryPreset (preset.name);
        expectPresetValues (processor, preset, -3.25f);
        EXPECT_EQ (processor.getCurrentPresetName(), preset.name);
        EXPECT_EQ (processor.getCurrentPresetDisplayName(), preset.name);
        EXPECT_FALSE (processor.isCurrentPresetUser());
    }

    // The last preset applied is Tube Density, so moving one knob afterwards must add the " *"
    // mark to its name.
    setPlain (processor, id::attack, 50.0f);
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Tube Density *");
}

TEST_F (PresetOperations, UnknownFactoryPresetNameChangesNothing)
{
    makeDistinctive (processor);
    const auto before = observe (processor);
    processor.applyFactoryPreset ("drum smash"); // names match exactly
    EXPECT_EQ (observe (processor), before);
    // A name that matches no preset must not leave an empty step in the undo history.
    EXPECT_FALSE (processor.canUndo());
}

TEST_F (PresetOperations, ReapplyingAnUnmodifiedFactoryPresetRecordsNoStep)
{
    const auto initial = observe (processor);
    processor.applyFactoryPreset ("Drum Glue");
    // The second apply changes nothing, so a single undo must return to the initial state with
    // nothing left to undo.
    processor.applyFactoryPreset ("Drum Glue");

    processor.performUndo();
    EXPECT_EQ (observe (processor), initial);
    EXPECT_FALSE (processor.canUndo());
}

TEST_F (PresetOperations, ReapplyingAModifiedFactoryPresetIsAStepThatClearsTheMark)
{
    processor.applyFactoryPreset ("Drum Glue");
    // Drum Glue's ratio is 4, so setting 12 marks the preset as modified.
    setPlain (processor, id::ratio, 12.0f);
    const auto modified = observe (processor);
    ASSERT_EQ (modified.displayName, "Drum Glue *");

    processor.applyFactoryPreset ("Drum Glue");
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Drum Glue");
    EXPECT_NEAR (raw (processor, id::ratio), 4.0f, 2.0e-3f);

    // Undo must restore the modified values and the marked name together.
    processor.performUndo();
    EXPECT_EQ (observe (processor), modified);
}

//==============================================================================
TEST_F (PresetOperations, SaveMakesTheUserPresetCurrentAndWritesTheParameterTree)
{
    makeDistinctive (processor);
    // The name is stored as typed, but the file name drops the '!', so the file is Mix.xml and the
    // listed name is "Mix".
    ASSERT_TRUE (processor.saveUserPreset ("Mix!"));

    EXPECT_EQ (processor.getCurrentPresetName(), "Mix!"); // stored as typed
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Mix!");
    EXPECT_TRUE (processor.isCurrentPresetUser());
    EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("Mix"));
    // Saving writes a file but changes no parameter, so it adds no undo step.
    EXPECT_FALSE (processor.canUndo());

    const auto xml = juce::parseXML (folder.presetsFolder().getChildFile ("Mix.xml"));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMETERS");
    // 18 children means one PARAM element for each parameter. The missing UI attribute shows that
    // only the parameter tree is written.
    EXPECT_EQ (xml->getNumChildElements(), 18);
    EXPECT_FALSE (xml->hasAttribute ("uiCurrentPresetName")); // the parameter tree, not the full state

    // Saving again under the same name replaces the file.
    setPlain (processor, id::mix, 12.0f);
    ASSERT_TRUE (processor.saveUserPreset ("Mix"));
    EXPECT_TRUE (folder.presetsFolder().getChildFile ("Mix.xml").loadFileAsString().contains ("value=\"12.0\""));
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Mix");
}

TEST_F (PresetOperations, FailedSaveLeavesTheCurrentPreset)
{
    processor.applyFactoryPreset ("Vocal Glue");
    setPlain (processor, id::mix, 12.0f);
    // A plain file is put where the presets folder's parent directory should be. The folder can
    // then not be created, and the save must fail.
    folder.presetsFolder().getParentDirectory().getParentDirectory().createDirectory();
    ASSERT_TRUE (folder.presetsFolder().getParentDirectory().replaceWithText ("in the way"));

    EXPECT_FALSE (processor.saveUserPreset ("Lead"));
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Vocal Glue *");
    EXPECT_FALSE (processor.isCurrentPresetUser());
}

TEST_F (PresetOperations, LoadAppliesTheFileButKeepsOutputAndSwitchesOffAMissingExternalSidechain)
{
    makeDistinctive (processor); // output -3.25, external sidechain on
    // Starts from every current value, so parameters the file leaves out are expected to keep
    // their values.
    auto expected = parameterValues (processor);

    // The file sets output to 12, but the expected map keeps -3.25. The output level is not taken
    // from a preset.
    writePresetFile ("Lead.xml", presetText ({ { id::threshold, -10.0 }, { id::output, 12.0 }, { id::mix, 33.0 } },
                                             "uiCurrentPresetName=\"Something Else\" uiSavedWindowWidth=\"900.0\" "
                                             "uiSavedWindowHeight=\"577.0\" uiSavedWindowSizeSet=\"1\""));

    // The spaces do not stop Lead.xml from being found, yet the name given stays the current name.
    ASSERT_TRUE (processor.loadUserPreset ("  Lead  "));

    expected[id::threshold] = -10.0f;
    expected[id::mix] = 33.0f;
    // The external sidechain is expected off even though the file does not set it.
    expected[id::externalSidechain] = 0.0f;
    const auto actual = parameterValues (processor);
    for (const auto& [paramId, value] : expected)
        EXPECT_NEAR (actual.at (paramId), value, 1.0e-3f) << paramId;

    // Current under the name as passed, not the file's own properties.
    EXPECT_EQ (processor.getCurrentPresetName(), "  Lead  ");
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "  Lead  ");
    EXPECT_TRUE (processor.isCurrentPresetUser());
    // The window size is taken from the root attributes of the file, while its uiCurrentPresetName
    // is not.
    EXPECT_EQ (processor.savedWindowWidth.load(), 900.0f);
    EXPECT_EQ (processor.savedWindowHeight.load(), 577.0f);
    EXPECT_TRUE (processor.savedWindowSizeSet.load());
    EXPECT_FALSE (processor.isSuspended());
}

TEST_F (PresetOperations, SavedPresetLoadsBackIntoAnotherInstance)
{
    makeDistinctive (processor);
    ASSERT_TRUE (processor.saveUserPreset ("Round Trip"));

    // The second instance reads the file the first one wrote into the same presets folder.
    KelvorCompressorAudioProcessor other;
    ASSERT_TRUE (other.loadUserPreset ("Round Trip"));
    auto expected = parameterValues (processor);
    // Output is the only value not compared, because loading keeps whatever output the loading
    // instance had.
    expected[id::output] = raw (other, id::output); // the output level is the loader's own
    EXPECT_EQ (parameterValues (other), expected);
    EXPECT_EQ (other.getCurrentPresetDisplayName(), "Round Trip");
}

TEST_F (PresetOperations, UndoOfALoadBringsEverythingBackInOneStep)
{
    makeDistinctive (processor);
    const auto before = observe (processor);
    writePresetFile ("Lead.xml", presetText ({ { id::ratio, 20.0 }, { id::externalSidechain, 1.0 } },
                                             "uiSavedWindowWidth=\"900.0\" uiSavedWindowHeight=\"577.0\" "
                                             "uiSavedWindowSizeSet=\"1\""));

    ASSERT_TRUE (processor.loadUserPreset ("Lead"));
    const auto loaded = observe (processor);
    // Guards the undo check below, since equal states would make it pass trivially.
    ASSERT_FALSE (loaded == before);

    processor.performUndo();
    EXPECT_EQ (observe (processor), before);
    // The whole load, including parameters and window size, must come back in a single undo step.
    EXPECT_FALSE (processor.canUndo());

    processor.performRedo();
    EXPECT_EQ (observe (processor), loaded);
}

TEST_F (PresetOperations, LoadsThatFailChangeNothing)
{
    makeDistinctive (processor);
    // Records one undo step, so the test can later show that failed loads neither add steps nor
    // drop this one.
    processor.beginUndoTransaction ("Edit Kelvor");
    setPlain (processor, id::input, 1.0f);
    processor.commitUndoTransactionIfNeeded();
    const auto before = observe (processor);

    // Each file below is unusable in its own way: cut-off XML, plain text, an empty file, nesting
    // 100000 deep, and a 5 MB attribute.
    writePresetFile ("Broken.xml", "<PARAMETERS><PARAM id=\"input\" value=\"3\"");
    writePresetFile ("Text.xml", "plain text, no XML here");
    writePresetFile ("Empty.xml", "");
    writePresetFile ("Deep.xml", juce::String::repeatedString ("<a>", 100000));
    writePresetFile ("Huge.xml", "<PARAMETERS big=\"" + juce::String::repeatedString ("x", 5 * 1024 * 1024) + "\"/>");
    folder.presetsFolder().getChildFile ("Folder.xml").createDirectory();
    // A link to /dev/zero is a file that never ends, and a named pipe would block a plain read.
    // Loading must fail on both without hanging.
    ASSERT_EQ (symlink ("/dev/zero", folder.presetsFolder().getChildFile ("Zero.xml").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (mkfifo (folder.presetsFolder().getChildFile ("Pipe.xml").getFullPathName().toRawUTF8(), 0600), 0);

    // "Missing" has no file at all.
    for (auto* name : { "Missing", "Broken", "Text", "Empty", "Deep", "Huge", "Folder", "Zero", "Pipe" })
    {
        EXPECT_FALSE (processor.loadUserPreset (name)) << name;
        EXPECT_EQ (observe (processor), before) << name;
        EXPECT_FALSE (processor.isSuspended()) << name;
    }

    // The history is as it was: one step back to before the knob move, nothing to redo.
    EXPECT_FALSE (processor.canRedo());
    processor.performUndo();
    EXPECT_FALSE (processor.canUndo());
    // 5.5 is the input value from before setPlain moved it to 1.0, so this undo is the recorded
    // knob move.
    EXPECT_NEAR (raw (processor, id::input), 5.5f, 1.0e-3f);
}

TEST_F (PresetOperations, FileFromAnotherProgramWithAnyRootTagLoads)
{
    // Has a non-PARAMETERS root, a comment, CRLF line ends, a lower-case "Param" tag and text
    // inside an element. Both values must still load.
    writePresetFile ("Foreign.xml", "<?xml version=\"1.0\"?>\r\n<!-- hand made -->\r\n<Preset>\r\n"
                                    "  <Param id=\"ratio\" value=\"2.5\"/>\r\n  <PARAM id=\"mix\" value=\"40\">text</PARAM>\r\n"
                                    "</Preset>\r\n");
    ASSERT_TRUE (processor.loadUserPreset ("Foreign"));
    EXPECT_NEAR (raw (processor, id::ratio), 2.5f, 1.0e-3f);
    EXPECT_NEAR (raw (processor, id::mix), 40.0f, 1.0e-3f);
}

TEST_F (PresetOperations, BlocksRenderedDuringALoadAreSilent)
{
    TestHost host (std::make_unique<KelvorCompressorAudioProcessor>());
    auto& p = host.processor();
    // Prepared at 48 kHz with 256-sample blocks, which matches the block size renderPeak builds.
    host.prepare (48000.0, 256);

    auto renderPeak = [&host]
    {
        // A stereo sine of amplitude 0.5 at 0.05 radians per sample. It returns the largest
        // absolute sample after processing.
        std::vector<std::vector<float>> block (2, std::vector<float> (256));
        for (size_t i = 0; i < 256; ++i)
            block[0][i] = block[1][i] = 0.5f * std::sin (0.05f * (float) i);
        host.render (block);
        float peak = 0.0f;
        for (const auto& channel : block)
            for (auto s : channel)
                peak = std::max (peak, std::abs (s));
        return peak;
    };

    // Renders a block whenever a parameter changes, so blocks fall inside the load.
    struct RenderOnChange : juce::AudioProcessorValueTreeState::Listener
    {
        std::function<float()> render;
        std::vector<float> peaks;
        void parameterChanged (const juce::String&, float) override { peaks.push_back (render()); }
    } during;
    during.render = renderPeak;

    writePresetFile ("Loud.xml", presetText ({ { id::input, 6.0 }, { id::output, 6.0 } }));

    // The plug-in passes audible signal before the load, so the silent blocks during the load mean
    // something.
    EXPECT_GT (renderPeak(), 0.01f);
    p.parameterTree.addParameterListener (id::input, &during);
    p.parameterTree.addParameterListener (id::output, &during);
    ASSERT_TRUE (p.loadUserPreset ("Loud"));
    p.parameterTree.removeParameterListener (id::input, &during);
    p.parameterTree.removeParameterListener (id::output, &during);

    // "input" changed once, "output" went to the file's value and back.
    ASSERT_EQ (during.peaks.size(), 3u);
    // Exactly zero, not just quiet: audio must be muted while parameters change during a load.
    for (auto peak : during.peaks)
        EXPECT_EQ (peak, 0.0f);
    // Muting ends once the load is done.
    EXPECT_GT (renderPeak(), 0.01f);
}

//==============================================================================
TEST_F (PresetOperations, DeletingTheCurrentUserPresetResetsTheCurrentPreset)
{
    ASSERT_TRUE (processor.saveUserPreset ("Lead"));
    ASSERT_TRUE (processor.saveUserPreset ("Bass"));
    setPlain (processor, id::mix, 10.0f);

    // Lead is not the current preset, so the current Bass keeps its " *" mark.
    EXPECT_TRUE (processor.deleteUserPreset ("Lead"));   // another preset: current stays
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Bass *");
    EXPECT_FALSE (processor.deleteUserPreset ("Lead"));  // already gone
    // "Presets" is the display name used when no preset is current, and it is not a user preset
    // here.
    EXPECT_FALSE (processor.deleteUserPreset ("Presets"));
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Bass *");

    // Where the file system tells cases apart, BASS is a preset of its own: deleting it
    // leaves the current one, which goes with its own file.
    writePresetFile ("BASS.xml", presetText ({}));
    EXPECT_TRUE (processor.deleteUserPreset ("BASS"));
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Bass *");
    EXPECT_TRUE (processor.deleteUserPreset ("Bass"));
    // Deleting the current user preset drops its name and the mark, and falls back to "Presets".
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Presets");
    EXPECT_FALSE (processor.isCurrentPresetUser());
    EXPECT_TRUE (processor.getUserPresetNames().isEmpty());
    // Deleting changes no parameter, so the undo history stays empty.
    EXPECT_FALSE (processor.canUndo());
}

TEST_F (PresetOperations, DeletingAFactoryNamedFileKeepsTheFactoryPreset)
{
    writePresetFile ("Drum Glue.xml", presetText ({}));
    processor.applyFactoryPreset ("Drum Glue");
    // Only the user file is removed. The current factory preset of the same name is not reset.
    EXPECT_TRUE (processor.deleteUserPreset ("Drum Glue"));
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Drum Glue");
}

TEST_F (PresetOperations, RenamingTheCurrentUserPresetFollowsItAndClearsTheMark)
{
    ASSERT_TRUE (processor.saveUserPreset ("Lead"));
    setPlain (processor, id::mix, 10.0f);
    ASSERT_EQ (processor.getCurrentPresetDisplayName(), "Lead *");

    // Where the file system tells cases apart, lead is a preset of its own.
    writePresetFile ("lead.xml", presetText ({}));
    // Renaming another preset leaves the current name and its mark as they were.
    EXPECT_TRUE (processor.renameUserPreset ("lead", "Keys"));
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Lead *");

    EXPECT_TRUE (processor.renameUserPreset ("Lead", "Solo"));
    // Renaming the current preset follows it to the new name, and the mark is cleared.
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Solo");
    EXPECT_TRUE (processor.isCurrentPresetUser());
    EXPECT_FALSE (processor.canUndo());

    // A name of only spaces is refused, and the current name stays.
    EXPECT_FALSE (processor.renameUserPreset ("Solo", "   "));
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Solo");
}

TEST_F (PresetOperations, RenamingAUserPresetNamedLikeTheCurrentFactoryPresetLeavesIt)
{
    writePresetFile ("Drum Glue.xml", presetText ({}));
    processor.applyFactoryPreset ("Drum Glue");
    setPlain (processor, id::mix, 10.0f);

    // The user file named "Drum Glue" is renamed, but the current preset is the factory one, so
    // its name and mark stay.
    EXPECT_TRUE (processor.renameUserPreset ("Drum Glue", "My Glue"));
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Drum Glue *");
    EXPECT_FALSE (processor.isCurrentPresetUser());
}
