/*
 * Checks the processor's full state in two directions: the binary blob the host stores, which must
 * match the framework's own binary XML writer byte for byte, and the restore path from a tree back
 * into parameters, preset name and window size. Blobs go out through blobOf and come back through
 * restore, while restoreFullState is also driven directly with trees built by stateWith; its
 * second argument chooses whether the preset fields are read. A Fixture leaves one undo step and
 * an open gesture behind. That shows each unreadable blob leaves values, history and gesture
 * alone, while a blob that applies empties the history.
 */
#include "StateTestSupport.h"
#include "support/TestHost.h"

#include <cmath>
#include <set>

using namespace StateTest;
namespace id = ParameterIDs;

namespace
{
    // Skips the eight-byte header (magic, then stored length) and the final zero byte, so a blob
    // of 1009 bytes yields 1000 bytes of text.
    juce::String textOf (const juce::MemoryBlock& blob)
    {
        return juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, (int) blob.getSize() - 9);
    }

    // Reads four bytes at the offset as a little-endian unsigned int; offset 4 is the stored text
    // length.
    juce::uint32 u32At (const juce::MemoryBlock& blob, size_t offset)
    {
        return juce::ByteOrder::littleEndianInt (static_cast<const char*> (blob.getData()) + offset);
    }
}

TEST (FullState, FreshBlobHoldsTheFrameworkBinaryXmlFormat)
{
    KelvorCompressorAudioProcessor processor;
    const auto blob = blobOf (processor);

    // At least the 8-byte header plus the trailing zero, so the byte reads below stay inside the
    // block.
    ASSERT_GT (blob.getSize(), 9u);
    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());
    // The four magic bytes the framework's writer puts first, checked in storage order.
    EXPECT_EQ (bytes[0], 0x56);
    EXPECT_EQ (bytes[1], 0x43);
    EXPECT_EQ (bytes[2], 0x32);
    EXPECT_EQ (bytes[3], 0x21);
    // The stored length counts only the text: the total minus 8 header bytes and 1 trailing zero.
    EXPECT_EQ (u32At (blob, 4), (juce::uint32) blob.getSize() - 9);
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);

    const auto text = textOf (blob);
    // The text is written as a single line, with no line breaks and no embedded zero.
    EXPECT_FALSE (text.containsChar ('\n'));
    EXPECT_FALSE (text.containsChar ('\r'));
    EXPECT_FALSE (text.containsChar (0));
    // A fresh instance carries the six ui properties with their defaults, in this order, ahead of
    // the first PARAM child.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS uiCurrentPresetName=\"Presets\" "
                                  "uiCurrentPresetIsUser=\"0\" uiCurrentPresetModified=\"0\" uiSavedWindowWidth=\"500.0\" "
                                  "uiSavedWindowHeight=\"500.0\" uiSavedWindowSizeSet=\"0\"><PARAM id="))
        << text;
    EXPECT_TRUE (text.endsWith ("</PARAMETERS>"));

    // Byte for byte what the framework's own writer makes of the same tree.
    juce::MemoryBlock reference;
    // The same tree passed through the framework writer must give identical bytes, so
    // getStateInformation adds or drops nothing around it.
    juce::AudioProcessor::copyXmlToBinary (*processor.createFullState().createXml(), reference);
    EXPECT_EQ (blob, reference);

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMETERS");
    // Six ui attributes on the root, and one PARAM child per parameter.
    EXPECT_EQ (xml->getNumAttributes(), 6);
    EXPECT_EQ (xml->getNumChildElements(), 18);

    std::set<juce::String> seen;
    for (auto* child : xml->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "PARAM");
        // Each child holds exactly id and value, and a fresh instance stores every default.
        EXPECT_EQ (child->getNumAttributes(), 2);
        const auto paramId = child->getStringAttribute ("id");
        seen.insert (paramId);
        EXPECT_FLOAT_EQ ((float) child->getDoubleAttribute ("value"), defaultOf (processor, paramId.toRawUTF8()))
            << paramId;
    }
    // Eighteen distinct ids across eighteen children means no parameter is written twice.
    EXPECT_EQ (seen.size(), 18u);
}

TEST (FullState, BlobReplacesTheDestinationContent)
{
    KelvorCompressorAudioProcessor processor;
    // The block starts with 14 stray bytes; the state must replace them, not be appended after
    // them.
    juce::MemoryBlock blob ("leftover bytes", 14);
    processor.getStateInformation (blob);
    EXPECT_EQ (blob, blobOf (processor));
}

TEST (FullState, RoundTripIntoAnotherInstance)
{
    KelvorCompressorAudioProcessor source;
    makeDistinctive (source);
    const auto expected = observe (source);

    KelvorCompressorAudioProcessor target;
    restore (target, blobOf (source));

    EXPECT_EQ (observe (target), expected);
    // The distinctive state carries a modified user preset, so the restored display name keeps the
    // " *" mark.
    EXPECT_EQ (target.getCurrentPresetDisplayName(), "Night Bus *");
    EXPECT_TRUE (target.isCurrentPresetUser());

    // And the restored instance writes the same blob back.
    EXPECT_EQ (blobOf (target), blobOf (source));
}

TEST (FullState, RoundTripThroughTheTestHost)
{
    // The second host receives only classInfo before restoring, so the saved state must travel in
    // it.
    TestHost host;
    makeDistinctive (host.processor());
    host.saveState();
    const auto expected = observe (host.processor());

    TestHost other;
    other.classInfo = host.classInfo;
    ASSERT_TRUE (other.restoreState());
    EXPECT_EQ (observe (other.processor()), expected);
}

TEST (FullState, ParameterChangesMarkThePresetModifiedUnlessTheProcessorApplies)
{
    KelvorCompressorAudioProcessor processor;
    processor.setCurrentPresetInfo ("Drum Glue", false, false);

    for (auto* paramId : ParameterIDs::all)
    {
        // Reset to unmodified before each flip, so every parameter has to set the mark on its own.
        processor.setCurrentPresetInfo ("Drum Glue", false, false);
        auto* parameter = processor.parameterTree.getParameter (paramId);
        // Jumping to the far end of the normalised range forces a real change: 0.7 goes to 0, 0.3
        // goes to 1.
        parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.0f : 1.0f);
        EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Drum Glue *") << paramId;
    }

    // An empty name is stored as "Presets"; only the empty string is replaced.
    processor.setCurrentPresetInfo ("", true, false);
    EXPECT_EQ (processor.getCurrentPresetName(), "Presets");
    processor.setCurrentPresetInfo (" ", true, false);
    EXPECT_EQ (processor.getCurrentPresetName(), " ");
}

//==============================================================================
namespace
{
    // A void id or value leaves that property off the child, so children missing either one can be
    // built.
    juce::ValueTree stateWith (std::initializer_list<std::pair<const char*, juce::var>> rootProperties,
                               std::initializer_list<std::pair<juce::var, juce::var>> params)
    {
        juce::ValueTree state ("PARAMETERS");
        for (const auto& [name, value] : rootProperties)
            state.setProperty (name, value, nullptr);

        for (const auto& [paramId, value] : params)
        {
            juce::ValueTree child ("PARAM");
            if (! paramId.isVoid())
                child.setProperty ("id", paramId, nullptr);
            if (! value.isVoid())
                child.setProperty ("value", value, nullptr);
            state.appendChild (child, nullptr);
        }
        return state;
    }
}

TEST (FullState, RestoreWithoutUiPropertiesResetsThePresetAndKeepsTheSize)
{
    KelvorCompressorAudioProcessor processor;
    makeDistinctive (processor);
    auto before = observe (processor);

    // Passing true reads the preset fields; with no ui properties the preset falls back to
    // "Presets", not user and not modified, while the window size stays as it was.
    processor.restoreFullState (stateWith ({}, { { "input", 2.0 }, { "externalSidechain", 1.0 } }), true);

    auto expected = before;
    expected.parameters["input"] = 2.0f;
    expected.presetName = "Presets";
    expected.presetIsUser = false;
    expected.displayName = "Presets";
    EXPECT_EQ (observe (processor), expected);
}

TEST (FullState, RestoreFollowsTheUiProperties)
{
    struct Case
    {
        const char* name;
        juce::ValueTree state;
        juce::String presetName, displayName;
        bool isUser;
        float width, height;
        bool sizeSet;
    };

    // Each case starts from makeDistinctive's state, whose size is 812 by 521 with the flag set,
    // so expecting those numbers means the case left the size alone. A false size flag keeps width
    // and height even when both are given, text such as "1" or "700" is parsed, and NaN or a value
    // beyond float range is dropped.
    const Case cases[] = {
        { "all six", stateWith ({ { "uiCurrentPresetName", "Lead" }, { "uiCurrentPresetIsUser", true },
                                  { "uiCurrentPresetModified", true }, { "uiSavedWindowWidth", 1000.5 },
                                  { "uiSavedWindowHeight", 640.0 }, { "uiSavedWindowSizeSet", true } }, {}),
          "Lead", "Lead *", true, 1000.5f, 640.0f, true },
        { "size flag false keeps width and height",
          stateWith ({ { "uiSavedWindowWidth", 1000.0 }, { "uiSavedWindowHeight", 640.0 }, { "uiSavedWindowSizeSet", false } }, {}),
          "Presets", "Presets", false, 812.0f, 521.0f, false },
        { "empty name", stateWith ({ { "uiCurrentPresetName", "" }, { "uiCurrentPresetModified", true } }, {}),
          "Presets", "Presets *", false, 812.0f, 521.0f, true },
        { "values written as text", stateWith ({ { "uiCurrentPresetIsUser", "1" }, { "uiSavedWindowWidth", "700" },
                                                 { "uiSavedWindowSizeSet", "1" } }, {}),
          "Presets", "Presets", true, 700.0f, 521.0f, true },
        { "sizes that are no usable number are ignored",
          stateWith ({ { "uiSavedWindowWidth", "nan" }, { "uiSavedWindowHeight", "1e300" }, { "uiSavedWindowSizeSet", true } }, {}),
          "Presets", "Presets", false, 812.0f, 521.0f, true },
    };

    for (const auto& c : cases)
    {
        KelvorCompressorAudioProcessor processor;
        makeDistinctive (processor);
        processor.restoreFullState (c.state, true);

        EXPECT_EQ (processor.getCurrentPresetName(), c.presetName) << c.name;
        EXPECT_EQ (processor.getCurrentPresetDisplayName(), c.displayName) << c.name;
        EXPECT_EQ (processor.isCurrentPresetUser(), c.isUser) << c.name;
        EXPECT_EQ (processor.savedWindowWidth.load(), c.width) << c.name;
        EXPECT_EQ (processor.savedWindowHeight.load(), c.height) << c.name;
        EXPECT_EQ (processor.savedWindowSizeSet.load(), c.sizeSet) << c.name;
    }
}

TEST (FullState, RestoreWithoutPresetInfoLeavesThePresetButAppliesTheSize)
{
    KelvorCompressorAudioProcessor processor;
    makeDistinctive (processor);
    // With false only the size fields are read: the name "Other" is ignored while the false size
    // flag is applied.
    processor.restoreFullState (stateWith ({ { "uiCurrentPresetName", "Other" }, { "uiSavedWindowSizeSet", false } }, {}),
                                false);

    // The restore changed "externalSidechain", yet the preset is neither renamed nor re-marked.
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Night Bus *");
    EXPECT_TRUE (processor.isCurrentPresetUser());
    EXPECT_FALSE (processor.savedWindowSizeSet.load());
}

TEST (FullState, RestoreOfParameterChildren)
{
    KelvorCompressorAudioProcessor processor;
    makeDistinctive (processor);
    auto expected = parameterValues (processor);

    // Child values are read in each parameter's own units; an unusable number falls back to the
    // default, not to the current value.
    processor.restoreFullState (stateWith ({ { "uiCurrentPresetModified", false } },
                                           { { "threshold", -12.0 },          // applied
                                             { "ratio", juce::var() },        // no value: default
                                             { "mix", "nan" },                // unusable: default
                                             { "attack", "-inf" },            // unusable: default
                                             { "release", 1.0e300 },          // beyond float: default
                                             { "tubeDrive", "abc" },          // text reads as 0
                                             { "noSuchParameter", 3.0 },      // ignored
                                             { juce::var(), 5.0 },            // no id: ignored
                                             { "input", 1000.0 } }),          // clamped into range
                                true);

    expected["threshold"] = -12.0f;
    expected["ratio"] = defaultOf (processor, id::ratio);
    expected["mix"] = defaultOf (processor, id::mix);
    expected["attack"] = defaultOf (processor, id::attack);
    expected["release"] = defaultOf (processor, id::release);
    expected["tubeDrive"] = 0.0f;
    // 1000 lands on the top of input's range, 36.
    expected["input"] = 36.0f;
    expected["externalSidechain"] = 0.0f; // the state has no child for it

    // 1e-3 absorbs float rounding of the stored values.
    const auto actual = parameterValues (processor);
    for (const auto& [paramId, value] : expected)
        EXPECT_NEAR (actual.at (paramId), value, 1.0e-3f) << paramId;

    // Applying changed parameters, but the preset is marked only as the state says.
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Presets");
}

TEST (FullState, RestoreKeepsOtherRootPropertiesForLaterStates)
{
    KelvorCompressorAudioProcessor processor;
    // A root property the processor does not use ("extra") must survive the restore.
    processor.restoreFullState (stateWith ({ { "uiCurrentPresetName", "Kept" }, { "extra", 42 } }, {}), true);

    const auto state = processor.createFullState();
    EXPECT_EQ ((int) state.getProperty ("extra"), 42);
    EXPECT_EQ (state.getProperty ("uiCurrentPresetName").toString(), "Kept");
    // The restored properties also land on the parameter tree's own state, not only in the tree
    // createFullState builds.
    EXPECT_EQ (processor.parameterTree.copyState().getProperty ("uiCurrentPresetName").toString(), "Kept");

    // The six ui properties are overwritten in place by the live values.
    processor.setCurrentPresetInfo ("Later", false, false);
    const auto later = processor.createFullState();
    // Properties keep their position: uiCurrentPresetName stays first because it came first in the
    // restored tree, and the count is the six ui properties plus extra.
    EXPECT_EQ (later.getPropertyName (0).toString(), "uiCurrentPresetName");
    EXPECT_EQ (later.getProperty ("uiCurrentPresetName").toString(), "Later");
    EXPECT_EQ (later.getNumProperties(), 7);
}

//==============================================================================
// Blobs that must change nothing, and the two odd ones that must apply.
namespace
{
    // Each instance starts distinctive, with one undoable edit of input to 9 and a second gesture
    // opened but not committed; before records the state at that point.
    struct Fixture
    {
        Fixture()
        {
            makeDistinctive (processor);
            // One recorded step, and a gesture left open.
            processor.beginUndoTransaction ("Edit Kelvor");
            setPlain (processor, id::input, 9.0f);
            processor.commitUndoTransactionIfNeeded();
            processor.beginUndoTransaction ("Edit Kelvor");
            before = observe (processor);
        }

        // True when the gesture opened above is still open: a change committed now
        // becomes a step that undoes back to the state at its beginning.
        bool gestureStillOpen()
        {
            const auto snapshot = observe (processor);
            setPlain (processor, id::stereoLink, 3.0f);
            processor.commitUndoTransactionIfNeeded();
            // Once the history has been emptied there is nothing to undo, so the gesture counts as
            // closed.
            if (! processor.canUndo())
                return false;
            processor.performUndo();
            return observe (processor) == snapshot;
        }

        KelvorCompressorAudioProcessor processor;
        Observed before;
    };
}

TEST (FullState, UnreadableBlobsChangeNothing)
{
    KelvorCompressorAudioProcessor reference;
    const auto valid = blobOf (reference);

    struct Case
    {
        juce::String name;
        juce::MemoryBlock blob;
    };
    std::vector<Case> cases;

    // Cuts of 0 to 8 bytes stop at or inside the header, so no text follows it.
    for (size_t size = 0; size <= 8; ++size)
        cases.push_back ({ "first " + juce::String ((int) size) + " bytes", juce::MemoryBlock (valid.getData(), size) });

    const auto text = textOf (valid);
    // Magic off by one in its lowest byte.
    cases.push_back ({ "wrong magic", makeBlob (text, -1, 0x21324357) });
    // The right four bytes, stored in reversed order.
    cases.push_back ({ "magic in big-endian order", makeBlob (text, -1, 0x56433221) });
    cases.push_back ({ "stored length 0", makeBlob (text, 0) });
    // 0x80000000 is negative when read as a signed 32-bit length.
    cases.push_back ({ "negative stored length", makeBlob (text, 0x80000000ll) });
    cases.push_back ({ "no root element", makeBlob ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> just text") });
    cases.push_back ({ "declaration only", makeBlob ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") });
    cases.push_back ({ "empty text", makeBlob ("", 1) });
    // Half the text leaves the root element unclosed.
    cases.push_back ({ "cut inside the root", makeBlob (text.substring (0, text.length() / 2)) });
    {
        // The text ends at the first zero byte, even when the stored length goes on.
        juce::MemoryOutputStream out;
        // sizeof minus 1 leaves out the literal's own terminator, so the stored length covers both
        // parts and the zero between them; writeInt stores the magic little-endian, giving the
        // same four bytes checked in the first test.
        const char bytes[] = "<?xml version=\"1.0\"?>\0<PARAMETERS uiCurrentPresetName=\"X\"/>";
        out.writeInt (0x21324356);
        out.writeInt ((int) sizeof (bytes) - 1);
        out.write (bytes, sizeof (bytes) - 1);
        // The trailing zero the format ends with.
        out.writeByte (0);
        cases.push_back ({ "zero byte before the root", out.getMemoryBlock() });
    }

    for (const auto& c : cases)
    {
        Fixture f;
        restore (f.processor, c.blob);
        // Nothing moved, the open gesture survives and the earlier step is still undoable.
        EXPECT_EQ (observe (f.processor), f.before) << c.name;
        EXPECT_TRUE (f.gestureStillOpen()) << c.name;
        EXPECT_TRUE (f.processor.canUndo()) << c.name;
    }
}

TEST (FullState, StoredLengthPastTheEndIsCutToTheBytesPresent)
{
    KelvorCompressorAudioProcessor source;
    makeDistinctive (source);
    auto blob = blobOf (source);
    // Overwrites the length field at bytes 4 to 7, stored little-endian, with a value 1000 past
    // the block's end.
    static_cast<juce::uint32*> (blob.getData())[1] = juce::ByteOrder::swapIfBigEndian ((juce::uint32) blob.getSize() + 1000);

    Fixture f;
    restore (f.processor, blob);
    // The text is read only up to the bytes present, so the whole state applies; applying empties
    // the history and closes the gesture.
    EXPECT_EQ (observe (f.processor), observe (source));
    EXPECT_FALSE (f.processor.canUndo());
    EXPECT_FALSE (f.gestureStillOpen());
}

TEST (FullState, RootWithoutChildrenResetsPresetTurnsExternalSidechainOffAndEmptiesHistory)
{
    Fixture f;
    // The root tag is not checked: a childless root of any name applies, resets the preset and
    // sets externalSidechain to 0, the only parameter a missing child changes here.
    restore (f.processor, makeBlob ("<Anything/>"));

    auto expected = f.before;
    expected.parameters["externalSidechain"] = 0.0f;
    expected.presetName = "Presets";
    expected.presetIsUser = false;
    expected.displayName = "Presets";
    EXPECT_EQ (observe (f.processor), expected);
    EXPECT_FALSE (f.processor.canUndo());
    EXPECT_FALSE (f.processor.canRedo());
    EXPECT_FALSE (f.gestureStillOpen());
}
