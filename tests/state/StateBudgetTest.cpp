#include "StateTestSupport.h"

#include "state/StateBudget.h"

#include <string>

using namespace StateTest;

namespace
{
    juce::String rootWithAttributes (int count, const juce::String& value = "1")
    {
        std::string text ("<PARAMETERS");
        for (int i = 0; i < count; ++i)
            text += " x" + std::to_string (i) + "='" + value.toStdString() + "'";
        return juce::String (text) + "/>";
    }

    // Whatever the processor now writes, a new instance reads back unchanged: its blob,
    // and a preset saved from it unless saving refuses it.
    void expectWritesReadBack (KelvorCompressorAudioProcessor& processor)
    {
        const auto blob = blobOf (processor);
        ASSERT_NE (UntrustedXml::parseStateBlob (blob.getData(), (int) blob.getSize()), nullptr);

        KelvorCompressorAudioProcessor restored;
        restore (restored, blob);
        EXPECT_TRUE (restored.createFullState().isEquivalentTo (processor.createFullState()));

        if (processor.saveUserPreset ("Written"))
        {
            // Loading keeps the output level; all else comes from the file.
            KelvorCompressorAudioProcessor loaded;
            EXPECT_TRUE (loaded.loadUserPreset ("Written"));
            const auto tree = loaded.parameterTree.copyState();
            auto expected = processor.parameterTree.copyState();
            expected.getChildWithProperty ("id", "output").copyPropertiesFrom (tree.getChildWithProperty ("id", "output"), nullptr);
            EXPECT_TRUE (tree.isEquivalentTo (expected));
        }
    }

    juce::ValueTree freshFullState()
    {
        KelvorCompressorAudioProcessor processor;
        return processor.createFullState();
    }
}

TEST (StateBudget, RootAttributesCountWithThePresetInformationTheBlobAdds)
{
    const FreshUserFolder folder;

    // The blob adds the six preset and size properties: 1018 others fit in 1024.
    KelvorCompressorAudioProcessor accepted;
    restore (accepted, makeBlob (rootWithAttributes (1018)));
    EXPECT_EQ (accepted.parameterTree.copyState().getNumProperties(), 1018);
    expectWritesReadBack (accepted);

    KelvorCompressorAudioProcessor refused;
    makeDistinctive (refused);
    const auto before = observe (refused);
    restore (refused, makeBlob (rootWithAttributes (1019)));
    EXPECT_EQ (observe (refused), before);
    EXPECT_EQ (refused.parameterTree.copyState().getNumProperties(), 0);
    expectWritesReadBack (refused);
}

TEST (StateBudget, EscapingIsCountedBeforeARestore)
{
    const FreshUserFolder folder;

    // Each '"' is one byte in a single-quoted value and six once written.
    for (const auto& [quotes, fits] : { std::pair (600 * 1000, true), std::pair (700 * 1000, false) })
    {
        const auto text = "<PARAMETERS q='" + juce::String::repeatedString ("\"", quotes) + "'/>";
        ASSERT_NE (UntrustedXml::parseText (text.toRawUTF8(), text.getNumBytesAsUTF8()), nullptr);

        KelvorCompressorAudioProcessor processor;
        restore (processor, makeBlob (text));
        EXPECT_EQ (processor.parameterTree.copyState().hasProperty ("q"), fits) << quotes;
        expectWritesReadBack (processor);
    }
}

// A processor and a value half the size that a blob may have.
struct StateBudgetHalfFull : public ::testing::Test
{
    const FreshUserFolder folder;
    KelvorCompressorAudioProcessor processor;
    const juce::String twoMegabytes = juce::String::repeatedString ("a", 2 * 1024 * 1024);
};

TEST_F (StateBudgetHalfFull, RestoresThatAddUpBeyondTheLimitAreRefused)
{
    restore (processor, makeBlob ("<PARAMETERS first='" + twoMegabytes + "'/>"));
    ASSERT_TRUE (processor.parameterTree.copyState().hasProperty ("first"));

    // The root keeps the first state's property, so the second would double the blob.
    const auto before = processor.createFullState();
    restore (processor, makeBlob ("<PARAMETERS second='" + twoMegabytes + "'/>"));
    EXPECT_TRUE (processor.createFullState().isEquivalentTo (before));

    restore (processor, makeBlob ("<PARAMETERS third='small'/>"));
    EXPECT_TRUE (processor.parameterTree.copyState().hasProperty ("third"));
    expectWritesReadBack (processor);
}

TEST_F (StateBudgetHalfFull, AnUndoThatWouldExceedTheLimitChangesNothingAndEmptiesTheHistory)
{
    restore (processor, makeBlob ("<PARAMETERS x='" + twoMegabytes + "'/>"));
    folder.presetsFolder().createDirectory();
    ASSERT_TRUE (folder.presetsFolder().getChildFile ("Other.xml")
                     .replaceWithText ("<PARAMETERS x='short' y='" + twoMegabytes + "'/>"));

    // Loading shortens x and adds y; undoing would bring the long x back beside y.
    ASSERT_TRUE (processor.loadUserPreset ("Other"));
    ASSERT_TRUE (processor.canUndo());
    const auto loaded = processor.createFullState();

    processor.performUndo();
    EXPECT_TRUE (processor.createFullState().isEquivalentTo (loaded));
    EXPECT_FALSE (processor.canUndo());
    EXPECT_FALSE (processor.canRedo());
    expectWritesReadBack (processor);
}

TEST (StateBudget, APresetWhoseFileWouldNotLoadIsNotWritten)
{
    const FreshUserFolder folder;
    KelvorCompressorAudioProcessor processor;

    // A long tag name is written again on every wrapped attribute line of a preset
    // file: small in a blob, some 60 MB as a preset.
    std::string inner ("<" + std::string (60 * 1024, 't'));
    for (int i = 0; i < 1000; ++i)
        inner += " attribute" + std::to_string (i) + "='" + std::string (60, 'v') + "'";
    inner += "/>";
    restore (processor, makeBlob ("<PARAMETERS><PARAM id='input' value='1'>" + juce::String (inner) + "</PARAM></PARAMETERS>"));
    ASSERT_EQ (processor.parameterTree.copyState().getChildWithProperty ("id", "input").getNumChildren(), 1);

    processor.setCurrentPresetInfo ("Before", false, true);
    EXPECT_FALSE (processor.saveUserPreset ("Huge"));
    EXPECT_FALSE (folder.presetsFolder().getChildFile ("Huge.xml").exists());
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Before *");
    expectWritesReadBack (processor);
}

TEST (StateBudget, PresetNamesKeepOnlyCharactersXmlCanCarry)
{
    const FreshUserFolder folder;
    KelvorCompressorAudioProcessor processor;

    processor.setCurrentPresetInfo (juce::String::fromUTF8 ("a\x01" "b\x1f\xef\xbf\xbe\tc\xc3\xa9\xf0\x9f\x8e\x9b"), true, false);
    EXPECT_EQ (processor.getCurrentPresetName(), juce::String::fromUTF8 ("ab\tc\xc3\xa9\xf0\x9f\x8e\x9b"));
    expectWritesReadBack (processor);

    processor.setCurrentPresetInfo ("\x02\x03", true, false);
    EXPECT_EQ (processor.getCurrentPresetName(), "Presets");
}

TEST (StateBudget, ShortValuesCountAsTheAllowanceSoThePluginsOwnValuesNeverTipTheBalance)
{
    // The longest filler with which the fresh full state still fits.
    auto withFiller = [] (int length)
    {
        auto state = freshFullState();
        state.setProperty ("filler", juce::String::repeatedString ("f", length), nullptr);
        return state;
    };

    int fits = 0, tooLong = 4 * 1024 * 1024;
    while (tooLong - fits > 1)
    {
        const auto middle = (fits + tooLong) / 2;
        (StateBudget::blobStaysReadable (withFiller (middle)) ? fits : tooLong) = middle;
    }
    ASSERT_GT (fits, 3 * 1024 * 1024);

    // Every value the plug-in writes on the root or a parameter at the longest it gets.
    auto longest = withFiller (fits);
    const auto allowance = juce::String::repeatedString ("9", StateBudget::valueAllowance);
    for (int i = 0; i < longest.getNumProperties(); ++i)
        if (longest.getPropertyName (i) != juce::Identifier ("filler"))
            longest.setProperty (longest.getPropertyName (i), allowance, nullptr);
    for (auto parameter : longest)
        parameter.setProperty ("value", allowance, nullptr);

    EXPECT_TRUE (StateBudget::blobStaysReadable (longest));
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (*longest.createXml(), blob);
    EXPECT_NE (UntrustedXml::parseStateBlob (blob.getData(), (int) blob.getSize()), nullptr);
    EXPECT_LE (blob.getSize() + StateBudget::reserveBytes, UntrustedXml::Limits().maxTextBytes + 9);
}

TEST (StateBudget, PresetsAreMeasuredAsWritten)
{
    auto xml = freshFullState().createXml();
    const auto size = (size_t) xml->toString().getNumBytesAsUTF8();

    UntrustedXml::Limits limits;
    limits.maxTextBytes = size;
    EXPECT_TRUE (StateBudget::presetStaysReadable (*xml, limits));
    limits.maxTextBytes = size - 1;
    EXPECT_FALSE (StateBudget::presetStaysReadable (*xml, limits));

    limits = {};
    limits.maxAttributesPerElement = 6;
    EXPECT_TRUE (StateBudget::presetStaysReadable (*xml, limits));
    xml->setAttribute ("seventh", 7);
    EXPECT_FALSE (StateBudget::presetStaysReadable (*xml, limits));

    limits = {};
    limits.maxDepth = 2;
    EXPECT_TRUE (StateBudget::presetStaysReadable (*xml, limits));
    xml->getChildElement (0)->createNewChildElement ("third");
    EXPECT_FALSE (StateBudget::presetStaysReadable (*xml, limits));
}
