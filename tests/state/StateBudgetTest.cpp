#include "StateTestSupport.h"

#include "state/StateBudget.h"

#include <string>
#include <utility>
#include <vector>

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

TEST (StateBudget, PresetsAreReadBackAsWritten)
{
    auto xml = freshFullState().createXml();
    const auto text = xml->toString(); // the framework's default text format
    const auto size = (size_t) text.getNumBytesAsUTF8();

    const auto file = StateBudget::readablePresetFile (*xml);
    ASSERT_TRUE (file.has_value());
    EXPECT_EQ (file->toString(), text);

    UntrustedXml::Limits limits;
    limits.maxTextBytes = size;
    EXPECT_TRUE (StateBudget::readablePresetFile (*xml, limits).has_value());
    limits.maxTextBytes = size - 1;
    EXPECT_FALSE (StateBudget::readablePresetFile (*xml, limits).has_value());

    limits = {};
    limits.maxAttributesPerElement = 6;
    EXPECT_TRUE (StateBudget::readablePresetFile (*xml, limits).has_value());
    xml->setAttribute ("seventh", 7);
    EXPECT_FALSE (StateBudget::readablePresetFile (*xml, limits).has_value());

    limits = {};
    limits.maxDepth = 2;
    EXPECT_TRUE (StateBudget::readablePresetFile (*xml, limits).has_value());
    xml->getChildElement (0)->createNewChildElement ("third");
    EXPECT_FALSE (StateBudget::readablePresetFile (*xml, limits).has_value());
}

namespace
{
    // Names the reader refuses in UTF-8 (U+00AA, U+00B5 and U+00BA are name characters
    // only to expat's UTF-16 reading), or in any encoding.
    const char* const namesNotReadBack[] = { "x\xc2\xaa", "x\xc2\xb5y", "\xc2\xba", "1x", "a b", "x=" };

    // A full state carrying a name in each place a restore keeps one: a root property,
    // a property and an element inside a parameter (copied with it).
    std::vector<std::pair<const char*, juce::ValueTree>> statesNaming (const juce::String& name)
    {
        auto inRoot = freshFullState();
        inRoot.setProperty (name, 1, nullptr);

        auto onParameter = freshFullState();
        onParameter.getChildWithProperty ("id", "mix").setProperty (name, 1, nullptr);

        auto insideParameter = freshFullState();
        insideParameter.getChildWithProperty ("id", "mix").appendChild (juce::ValueTree (name), nullptr);

        return { { "root property", inRoot }, { "parameter property", onParameter }, { "element in a parameter", insideParameter } };
    }
}

TEST (StateBudget, AStateIsTakenOnlyIfItsBlobReadsBackWhateverItsSize)
{
    for (const auto* name : namesNotReadBack)
    {
        for (const auto& [place, state] : statesNaming (juce::String::fromUTF8 (name)))
        {
            SCOPED_TRACE (std::string (name) + " as " + place);
            EXPECT_FALSE (StateBudget::blobStaysReadable (state));

            // Undo and redo restore states that no parser made: refused as a whole.
            KelvorCompressorAudioProcessor processor;
            makeDistinctive (processor);
            const auto before = observe (processor);
            const auto treeBefore = processor.parameterTree.copyState();

            EXPECT_FALSE (processor.restoreFullState (state, true));
            EXPECT_EQ (observe (processor), before);
            EXPECT_TRUE (processor.parameterTree.copyState().isEquivalentTo (treeBefore));
        }
    }

    EXPECT_TRUE (StateBudget::blobStaysReadable (statesNaming ("fine").front().second));
}

TEST (StateBudget, APresetFileThatWouldNotReadBackIsNotWritten)
{
    for (const auto* name : namesNotReadBack)
    {
        SCOPED_TRACE (name);
        auto preset = freshFullState();
        preset.getChildWithProperty ("id", "mix").appendChild (juce::ValueTree (juce::String::fromUTF8 (name)), nullptr);
        EXPECT_FALSE (StateBudget::readablePresetFile (*preset.createXml()).has_value());
    }
}

// Found by fuzzing: expat reads U+00AA as a name character in a UTF-16 document and not
// in UTF-8. A 16-bit preset file with such a name loaded, and the plug-in then wrote
// its state as UTF-8 that every later instance refused: a reopened project came back
// at the defaults. Whatever the encoding, the file is now refused with nothing changed.
TEST (StateBudget, APresetWithANameOnlyUtf16WouldAcceptIsRefusedInEveryEncoding)
{
    const FreshUserFolder folder;
    folder.presetsFolder().createDirectory();

    const char* documents[] = {
        "<PARAMETERS x\xc2\xaa=\"1\"/>",                                                       // the smallest
        "<PARAMETERS><PARAM id=\"mix\" value=\"50\"><b\xc2\xb5/></PARAM></PARAMETERS>",           // an element kept with a parameter
        "<PARAMETERS><P\xc2\xbaRAM id=\"mix\" value=\"50\"/></PARAMETERS>",                      // a parameter element's own name
        "<PARAMETERS><PARAM id=\"mix\" value=\"50\" v\xc2\xaa=\"1\"/></PARAMETERS>",              // a parameter's attribute
    };

    for (const auto* document : documents)
    {
        const auto text = juce::String::fromUTF8 (document);
        const std::pair<const char*, std::string> files[] = {
            { "UTF-16LE", utf16File (text, false) },
            { "UTF-16BE", utf16File (text, true) },
            { "UTF-8 with a mark", "\xef\xbb\xbf" + text.toStdString() },
        };

        for (const auto& [encoding, bytes] : files)
        {
            SCOPED_TRACE (std::string (encoding) + ": " + document);
            ASSERT_TRUE (folder.presetsFolder().getChildFile ("Odd.xml").replaceWithData (bytes.data(), bytes.size()));

            KelvorCompressorAudioProcessor processor;
            makeDistinctive (processor);
            const auto before = observe (processor);

            EXPECT_FALSE (processor.loadUserPreset ("Odd"));
            EXPECT_EQ (observe (processor), before);
            EXPECT_FALSE (processor.canUndo());
            expectWritesReadBack (processor);
        }
    }
}
