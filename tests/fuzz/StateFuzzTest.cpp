// Replays host blobs and preset files that are truncated, flipped, mis-sized, deeply
// nested, huge or mistyped through the fuzz entry point, which aborts the process
// on any unsound outcome. The corpus is generated from a fixed seed, so a failure
// reproduces; any input that ever failed is kept under regressions/ and replayed too,
// as is the corpus under corpus/ that scripts/fuzz grows.

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/ParameterIDs.h"
#include "engine/PluginProcessor.h"
#include "state/StateTestSupport.h"
#include "state/UntrustedXml.h"

// Defined in StateFuzzer.cpp and always returns 0: a failure aborts the process instead, so each
// test here passes just by reaching its end without an abort.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace
{
    using Bytes = std::vector<uint8_t>;
    // The entry point tests only the low bit of the first byte, so 0 takes the host-blob road and
    // 1 the preset-file road.
    constexpr uint8_t blobRoad = 0, fileRoad = 1;

    Bytes bytesOf (const juce::String& text)
    {
        const auto* p = text.toRawUTF8();
        return Bytes (p, p + text.getNumBytesAsUTF8());
    }

    Bytes bytesOf (const juce::MemoryBlock& block)
    {
        const auto* p = static_cast<const uint8_t*> (block.getData());
        return Bytes (p, p + block.getSize());
    }

    // Lays out a header word, a stored length, the text and a zero byte, the same shape Seeds
    // relies on when it drops 8 leading bytes and 1 trailing byte to get stateText.
    Bytes blobAround (const Bytes& text, int64_t storedLength = -1)
    {
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        // A negative storedLength means the true size; any other value lets the header lie. Values
        // past the int range, such as 0x80000000 or 0xffffffff, wrap to negative ints in the cast.
        out.writeInt ((int) (storedLength < 0 ? (int64_t) text.size() : storedLength));
        out.write (text.data(), text.size());
        // The trailing zero byte is not counted in the stored length.
        out.writeByte (0);
        return bytesOf (out.getMemoryBlock());
    }

    // Input is never empty, so the entry point's size < 1 guard never skips a fed payload, even an
    // empty one.
    void feed (uint8_t road, const Bytes& payload)
    {
        Bytes input;
        input.reserve (payload.size() + 1);
        input.push_back (road);
        input.insert (input.end(), payload.begin(), payload.end());
        LLVMFuzzerTestOneInput (input.data(), input.size());
    }

    // Feeds an XML text both ways: as a preset file and inside a blob.
    void feedXml (const Bytes& text)
    {
        feed (fileRoad, text);
        feed (blobRoad, blobAround (text));
    }

    void feedXml (const juce::String& text) { feedXml (bytesOf (text)); }

    // Builds one processor, saves its state, and keeps the bytes as blob, bare state text and
    // preset-file seeds that the tests then mutate.
    struct Seeds
    {
        Seeds()
        {
            KelvorCompressorAudioProcessor processor;
            // Puts the window-size flag in the state, so the seeds carry it set rather than at its
            // default.
            processor.restoreFullState (juce::ValueTree ("PARAMETERS").setProperty ("uiSavedWindowSizeSet", true, nullptr), true);
            // A preset name with a two-byte UTF-8 character and the XML specials & < > makes every
            // seed depend on escaping and decoding.
            processor.setCurrentPresetInfo (juce::String::fromUTF8 ("Caf\xc3\xa9 & <Bus>"), true, true);
            juce::MemoryBlock state;
            processor.getStateInformation (state);
            blob = bytesOf (state);
            // stateText assumes the blob is exactly header (8 bytes), XML and one trailing zero,
            // as blobAround writes it.
            stateText = Bytes (blob.begin() + 8, blob.end() - 1);
            // Holds only the parameter tree, not the full state the other preset files carry.
            presetFile = bytesOf (processor.parameterTree.copyState().createXml()->toString());

            // The whole full state as a preset file with Windows line ends, in each
            // encoding a file may come in.
            const auto wholeState = processor.createFullState().createXml()->toString();
            // Two UTF-16 forms, picked by the bool, and UTF-8 behind a byte-order mark.
            for (const auto& file : { StateTest::utf16File (wholeState, false), StateTest::utf16File (wholeState, true),
                                      "\xef\xbb\xbf" + wholeState.toStdString() })
                presetFiles.emplace_back (file.begin(), file.end());
            // Appended last, so presetFiles has four entries, which FlippedBytes cycles through.
            presetFiles.push_back (presetFile);
        }

        Bytes blob, stateText, presetFile;
        std::vector<Bytes> presetFiles;
    };
}

// The seeds must parse, or the mutation tests below would only ever test refusal.
TEST (StateFuzz, SeedsAreAcceptedAndRoundTrip)
{
    Seeds seeds;
    EXPECT_NE (UntrustedXml::parseStateBlob (seeds.blob.data(), (int) seeds.blob.size()), nullptr);
    feed (blobRoad, seeds.blob);
    for (const auto& file : seeds.presetFiles)
    {
        EXPECT_NE (UntrustedXml::parsePresetText (file.data(), file.size()), nullptr);
        feed (fileRoad, file);
    }
}

TEST (StateFuzz, TruncationsAndWrongLengths)
{
    Seeds seeds;
    // Every length up to 64, then every 7th. The full length is fed only when the size lands on
    // that step, but the test above already feeds the whole blob.
    for (size_t n = 0; n <= seeds.blob.size(); n += (n < 64 ? 1 : 7))
        feed (blobRoad, Bytes (seeds.blob.begin(), seeds.blob.begin() + (long) n));

    for (size_t n = 0; n <= seeds.presetFile.size(); n += 5)
        feed (fileRoad, Bytes (seeds.presetFile.begin(), seeds.presetFile.begin() + (long) n));

    // Off-by-one lengths around the true size, and values that wrap to negative once blobAround
    // casts them to int.
    const int64_t lengths[] = { 0, 1, 8, (int64_t) seeds.stateText.size() - 1, (int64_t) seeds.stateText.size() + 1,
                                 0x7fffffff, 0x80000000ll, 0xffffffffll };
    for (auto length : lengths)
        feed (blobRoad, blobAround (seeds.stateText, length));

    // A blob with no trailing zero that ends inside a multi-byte character.
    auto cut = blobAround (bytesOf (juce::String::fromUTF8 ("<a b=\"\xe2\x82\xac\"/>\xe2\x82")), 0x7fffffff);
    // Removes the trailing zero, so the data ends on the first two bytes of a three-byte sequence
    // while the header claims far more.
    cut.pop_back();
    feed (blobRoad, cut);
}

TEST (StateFuzz, FlippedBytes)
{
    Seeds seeds;
    // std::mt19937 output is fixed by the standard, so this sequence is the same on every
    // platform.
    std::mt19937 random (20240521);

    for (int i = 0; i < 1500; ++i)
    {
        const bool asBlob = (i % 2) == 0;
        // Even i mutate the blob. Odd i cycle through the preset files with i / 2 % 4, so i = 1,
        // 3, 5, 7 pick 0, 1, 2, 3 and i = 9 picks 0 again.
        auto mutated = asBlob ? seeds.blob : seeds.presetFiles[(size_t) i / 2 % seeds.presetFiles.size()];
        const auto flips = 1 + (int) (random() % 8);

        for (int f = 0; f < flips; ++f)
        {
            auto& b = mutated[random() % mutated.size()];
            switch (random() % 4)
            {
                // Case 0 flips one bit, case 1 writes a random byte, case 2 writes one of the 12
                // characters in the literal, an embedded zero among them, and the default writes a
                // byte with the high bit set to break UTF-8 sequences.
                case 0: b ^= (uint8_t) (1u << (random() % 8)); break;
                case 1: b = (uint8_t) random(); break;
                case 2: b = (uint8_t) "<>/\"'&=;#x\0 "[random() % 12]; break;
                default: b = 0x80 | (uint8_t) (random() % 0x80); break;
            }
        }

        // Flips in the header would mostly just be refused; keep it intact half the time.
        if (asBlob && (i % 4) == 0)
            std::copy (seeds.blob.begin(), seeds.blob.begin() + 8, mutated.begin());

        feed (asBlob ? blobRoad : fileRoad, mutated);
    }
}

TEST (StateFuzz, SplicedAndRepeatedPieces)
{
    Seeds seeds;
    std::mt19937 random (99);
    const auto& text = seeds.stateText;

    for (int i = 0; i < 600; ++i)
    {
        // When a equals b the range is empty, and the mutation leaves the text as it is.
        const auto a = random() % text.size(), b = random() % text.size();
        const auto from = std::min (a, b), to = std::max (a, b);
        Bytes mutated (text.begin(), text.end());

        switch (i % 3)
        {
            // Case 0 cuts the range out, case 1 doubles it in place, and the default copies it to
            // a random position, which can break tags apart.
            case 0: mutated.erase (mutated.begin() + (long) from, mutated.begin() + (long) to); break;
            case 1: mutated.insert (mutated.begin() + (long) from, text.begin() + (long) from, text.begin() + (long) to); break;
            default:
            {
                const auto at = random() % mutated.size();
                mutated.insert (mutated.begin() + (long) at, text.begin() + (long) from, text.begin() + (long) to);
                break;
            }
        }

        // Each mutation goes down both roads.
        feedXml (mutated);
    }
}

TEST (StateFuzz, DeepAndHugeXml)
{
    // The depths sit close on both sides of 64 and reach 200000, which checks that deep nesting
    // does not overflow the stack.
    for (int depth : { 10, 63, 64, 65, 200, 5000, 200000 })
    {
        feedXml (juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth));
        // Opened elements that are never closed.
        feedXml ("<PARAMETERS>" + juce::String::repeatedString ("<PARAM id=\"input\">", depth));
        // Nests comments and CDATA sections at each depth, none of them closed.
        feedXml (juce::String::repeatedString ("<a><!-- x --><![CDATA[y]]>", depth));
    }

    // Built as std::string: appending to a juce::String this often is quadratic.
    std::string manyAttributes ("<PARAMETERS");
    for (int i = 0; i < 200000; ++i)
        manyAttributes += " a" + std::to_string (i) + "=\"" + std::to_string (i) + "\"";
    manyAttributes += "/>";
    feedXml (Bytes (manyAttributes.begin(), manyAttributes.end()));

    std::string manyChildren ("<PARAMETERS>");
    for (int i = 0; i < 30000; ++i)
        manyChildren += std::string ("<PARAM id=\"") + ParameterIDs::all[i % 18] + "\" value=\"" + std::to_string (i % 7) + "\"/>";
    manyChildren += "</PARAMETERS>";
    feedXml (Bytes (manyChildren.begin(), manyChildren.end()));

    // Preset names of 3 MiB and then 5 MiB.
    feedXml ("<PARAMETERS uiCurrentPresetName=\"" + juce::String::repeatedString ("n", 3 * 1024 * 1024) + "\"/>");
    feedXml ("<PARAMETERS uiCurrentPresetName=\"" + juce::String::repeatedString ("n", 5 * 1024 * 1024) + "\"/>");
    feedXml ("<PARAMETERS>" + juce::String::repeatedString ("text ", 100000) + "</PARAMETERS>");
}

TEST (StateFuzz, WrongTypesInAttributes)
{
    // Empty and non-numeric text, every spelling of NaN and infinity, values past the float and
    // double ranges, exponents past 32-bit limits, hex, a decimal comma, padded text, entities and
    // a non-ASCII character.
    const char* values[] = { "", "abc", "nan", "NaN", "-nan", "inf", "-inf", "1e999", "-1e999", "1e38", "3.5e38",
                             "0x10", "1,5", " 7 ", "true", "false", "-0", "4.9e-324", "99999999999999999999",
                             "1e2147483648", "1E-00000000009999999999", "5e+4294967296",
                             "&#x1;", "&lt;&gt;", "\xc3\xa9" };
    // Real ids mixed with an empty one and an unknown one.
    const char* ids[] = { "input", "ratio", "tubeCharacter", "externalSidechain", "power", "", "noSuch" };
    const char* uiProperties[] = { "uiCurrentPresetName", "uiCurrentPresetIsUser", "uiCurrentPresetModified",
                                   "uiSavedWindowWidth", "uiSavedWindowHeight", "uiSavedWindowSizeSet" };

    for (auto* value : values)
    {
        const auto v = juce::String::fromUTF8 (value);
        for (auto* paramId : ids)
            feedXml ("<PARAMETERS><PARAM id=\"" + juce::String (paramId) + "\" value=\"" + v + "\"/></PARAMETERS>");

        juce::String root ("<PARAMETERS");
        for (auto* property : uiProperties)
            root << " " << property << "=\"" << v << "\"";
        feedXml (root + "/>");

        // Tries a base64-prefixed value attribute, and a PARAM whose id is the odd value itself
        // and which has no value.
        feedXml ("<PARAMETERS><PARAM id=\"mix\" base64:value=\"" + v + "\"/><PARAM id=\"" + v + "\"/></PARAMETERS>");
    }

    feedXml ("<PARAMETERS base64:uiSavedWindowWidth=\"AAAA\" uiSavedWindowSizeSet=\"1\"/>");
    // A repeated attribute, and a PARAM that carries a child element instead of a value.
    feedXml ("<PARAMETERS><PARAM id=\"input\" value=\"1\" value=\"2\"/><PARAM id=\"input\"><x/></PARAM></PARAMETERS>");
}

TEST (StateFuzz, HostileXmlConstructs)
{
    using namespace std::string_literals;
    const std::string texts[] = {
        "<a b=\"&#x"s,                                  // character reference at the very end
        "<a b=\"&#x41"s,
        "<a>&#x"s,
        "<a>&#1234567890123;</a>"s,
        "<a>&#0;</a>"s,
        "<a>&#xD800;</a>"s,
        "<a>&<b><c/></b>;</a>"s,                        // an unknown entity the framework would parse as elements
        "<!DOCTYPE a [<!ENTITY e \"&e;&e;\">]><a>&e;</a>"s,
        "<!DOCTYPE a SYSTEM \"/dev/zero\"><a>&e;</a>"s,
        "<!DOCTYPE a [<!ENTITY % p SYSTEM \"/etc/passwd\"> %p;]><a>&x;</a>"s,
        "<?xml version=\"1.0\"?><!-- unterminated"s,
        "<?xml"s,
        "<a><![CDATA[never closed</a>"s,
        "<a b='1' c=\"2\" d=3></a>"s,
        "< a/>"s,
        "<a\xc2\xa0" "b=\"1\"/>"s,
        "<\xc3\xa9/>"s,
        "\xef\xbb\xbf<PARAMETERS/>"s,
        "\xfe\xff\x00<\x00P\x00/\x00>"s,
        "\xff\xfe<\x00P\x00/\x00>\x00"s,
        "\xc0\xbc" "a>\xc0\xbc/a>"s,                    // overlong '<'
        "<a>\xc0\x80</a>"s,
        "<a></b>"s,
        "<a/>trailing <garbage"s,
    };

    for (const auto& text : texts)
        feedXml (Bytes (text.begin(), text.end()));
}

TEST (StateFuzz, RegressionsAndCorpus)
{
    // Every input that ever failed, and the corpus that scripts/fuzz keeps.
    for (const auto* folderName : { "regressions", "corpus" })
    {
        // Finds the folders from the compile-time source path, so the source tree must still be
        // there when the test runs.
        const auto folder = juce::File (__FILE__).getSiblingFile (folderName);
        // Stops this test when a folder is missing, instead of replaying nothing quietly.
        ASSERT_TRUE (folder.isDirectory()) << folderName;

        int replayed = 0;
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
        {
            juce::MemoryBlock input;
            ASSERT_TRUE (file.loadFileAsData (input));
            // Names the file in any gtest failure raised in this scope.
            SCOPED_TRACE (file.getFileName().toStdString());
            LLVMFuzzerTestOneInput (static_cast<const uint8_t*> (input.getData()), input.getSize());
            ++replayed;
        }
        // An empty folder counts as a failure, since it would mean nothing was replayed.
        EXPECT_GT (replayed, 0) << folderName;
    }
}
