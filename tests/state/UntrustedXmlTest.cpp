#include "StateTestSupport.h"

#include "state/UntrustedXml.h"

#include <string>
#include <vector>

using namespace StateTest;

namespace
{
    using Bytes = std::string;

    Bytes bytesOf (const juce::String& text) { return Bytes (text.toRawUTF8(), text.getNumBytesAsUTF8()); }

    Bytes bytesOf (const juce::MemoryBlock& block) { return Bytes (static_cast<const char*> (block.getData()), block.getSize()); }

    // The framework reads a 16-bit file unit by unit, so characters beyond U+FFFF come
    // apart there; only files without them read the same.
    bool fitsInSixteenBits (const juce::String& text)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
            if (*p > 0xffff)
                return false;
        return true;
    }

    Bytes blobAround (const Bytes& text)
    {
        return bytesOf (makeBlob (juce::String::fromUTF8 (text.data(), (int) text.size())));
    }

    // A file of exactly these bytes, for as long as the object lives.
    struct FileOf
    {
        explicit FileOf (const Bytes& bytes) { file.getFile().replaceWithData (bytes.data(), bytes.size()); }
        const juce::File& get() const { return file.getFile(); }
        juce::TemporaryFile file { ".xml" };
    };

    std::unique_ptr<juce::XmlElement> readFile (const Bytes& bytes, const UntrustedXml::Limits& limits = {})
    {
        return UntrustedXml::parseFile (FileOf (bytes).get(), limits);
    }

    std::unique_ptr<juce::XmlElement> readText (const Bytes& text, const UntrustedXml::Limits& limits = {})
    {
        return UntrustedXml::parseText (text.data(), text.size(), limits);
    }

    // The framework's parser keeps text elements; a ValueTree has no place for them.
    void removeTextElements (juce::XmlElement& element)
    {
        element.deleteAllTextElements();
        for (auto* child : element.getChildIterator())
            removeTextElements (*child);
    }

    void expectSameTree (std::unique_ptr<juce::XmlElement> ours, std::unique_ptr<juce::XmlElement> framework)
    {
        ASSERT_NE (framework, nullptr);
        ASSERT_NE (ours, nullptr);
        removeTextElements (*framework);
        EXPECT_TRUE (ours->isEquivalentTo (framework.get(), false))
            << ours->toString() << "\n---\n" << framework->toString();
    }

    // Trees whose XML holds everything the framework's writer escapes or wraps.
    std::vector<juce::ValueTree> awkwardTrees()
    {
        const juce::String awkward[] = {
            "plain", "", " lead and trail ", "quote \" apostrophe ' amp & lt < gt >", "tab\tnewline\nreturn\r\nend",
            juce::String::fromUTF8 ("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\x9b \xef\xbf\xbd"),
            "]]> --> ?> <!-- <![CDATA[ &amp; &#65;", juce::String::repeatedString ("long value ", 40),
        };

        juce::ValueTree root ("PARAMETERS");
        int n = 0;
        for (const auto& text : awkward)
        {
            root.setProperty ("p" + juce::String (n++), text, nullptr);
            juce::ValueTree child ("PARAM");
            child.setProperty ("id", text, nullptr);
            child.setProperty ("value", -1.0e-7 * n, nullptr);
            child.appendChild (juce::ValueTree ("inner").setProperty ("x", text, nullptr), nullptr);
            root.appendChild (child, nullptr);
        }
        root.setProperty ("data", juce::var (juce::MemoryBlock ("\0\1\2binary", 9)), nullptr);

        KelvorCompressorAudioProcessor processor;
        makeDistinctive (processor);
        processor.setCurrentPresetInfo (juce::String::fromUTF8 ("Caf\xc3\xa9 & <Bus> \"1\""), true, false);

        return { root, juce::ValueTree ("empty"), processor.createFullState(), processor.parameterTree.copyState() };
    }
}

TEST (UntrustedXml, ReadsWhatTheFrameworkWritesAsTheFrameworkDoes)
{
    for (const auto& tree : awkwardTrees())
    {
        const auto xml = tree.createXml();
        SCOPED_TRACE (tree.getType().toString().toStdString());

        // State blobs, as the plug-in writes them, against the framework's blob reader.
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary (*xml, blob);
        expectSameTree (UntrustedXml::parseStateBlob (blob.getData(), (int) blob.getSize()),
                        juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize()));

        // Preset files in the default format (CRLF, indented, wrapped) and others the
        // framework writes, in UTF-8 with and without a mark and in both UTF-16 orders.
        auto lfOnly = juce::XmlElement::TextFormat();
        lfOnly.newLineChars = "\n";
        for (const auto& format : { juce::XmlElement::TextFormat(), juce::XmlElement::TextFormat().singleLine(),
                                    juce::XmlElement::TextFormat().withoutHeader(), lfOnly })
        {
            const auto text = xml->toString (format);
            std::vector<Bytes> files { bytesOf (text), "\xef\xbb\xbf" + bytesOf (text) };
            if (fitsInSixteenBits (text))
                files.insert (files.end(), { utf16File (text, false), utf16File (text, true) });

            for (const auto& file : files)
            {
                const FileOf written (file);
                expectSameTree (UntrustedXml::parseFile (written.get()), juce::parseXML (written.get()));
            }
        }
    }
}

TEST (UntrustedXml, KeepsElementsAndAttributesOnlyAndStopsAfterTheRoot)
{
    const auto xml = readText ("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><!-- c -->\n"
                               "<a x='1' y=\"&lt;\xc3\xa9&#x1F39B;\"> text <b/><![CDATA[<c/>]]><?pi?><!-- d --></a>"
                               "junk after the root <<< \xff");
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "a");
    EXPECT_EQ (xml->getNumAttributes(), 2);
    EXPECT_EQ (xml->getStringAttribute ("y"), juce::String::fromUTF8 ("<\xc3\xa9\xf0\x9f\x8e\x9b")); // declared encoding ignored
    ASSERT_EQ (xml->getNumChildElements(), 1);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "b");
    EXPECT_EQ (xml->getChildElement (0)->getNumChildElements(), 0);

    // Text ends at the first zero byte, wherever the document stands then.
    EXPECT_NE (readText (Bytes ("<a/>\0<", 6)), nullptr);
    EXPECT_EQ (readText (Bytes ("<a>\0</a>", 8)), nullptr);
}

TEST (UntrustedXml, Utf16FilesAreReadWholeUpToAZeroUnitAndAnOddByteIsIgnored)
{
    const auto text = juce::String::fromUTF8 ("<a v=\"\xf0\x9f\x8e\x9b \xc3\xa9\"/>");

    for (bool bigEndian : { false, true })
    {
        const auto file = utf16File (text, bigEndian);

        // A character outside the 16-bit range arrives whole, not as two halves.
        const auto xml = readFile (file);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getStringAttribute ("v"), juce::String::fromUTF8 ("\xf0\x9f\x8e\x9b \xc3\xa9"));

        EXPECT_NE (readFile (file + "x"), nullptr);
        EXPECT_NE (readFile (file + Bytes ("\0\0<", 3)), nullptr);
        EXPECT_EQ (readFile (file.substr (0, file.size() - 3)), nullptr); // cut inside the last character
    }
}

TEST (UntrustedXml, EveryCharacterReadsAlikeInUtf8AndInBothUtf16Orders)
{
    // One reading for every way in: a 16-bit preset file is taken exactly when the same
    // text in UTF-8, as a blob holds it, is, and gives the same tree. Each character is
    // tried where the rules for it differ: starting a name, inside one, in a value. All
    // of them up to U+07FF (where expat's two readings part), then a stride that meets
    // every low bit pattern, and the edges of each UTF-8 length and of the surrogates.
    const juce::String templates[] = { "<a x@='1'/>", "<a><@b/></a>", "<a><b x='1'><c@/></b></a>", "<a x='@'>@</a>" };

    std::vector<juce::juce_wchar> characters { 0x7ff, 0x800, 0xd7ff, 0xe000, 0xfffd, 0xfffe, 0xffff, 0x10000, 0x10ffff };
    for (juce::juce_wchar c = 1; c < 0x10ffff; c += (c < 0x800 ? 1 : c < 0x10000 ? 17 : 4093))
        if (c < 0xd800 || c > 0xdfff) // no character: lone surrogates are refused on their own
            characters.push_back (c);

    int accepted = 0, refused = 0;

    for (const auto c : characters)
    {
        const auto character = juce::String::charToString (c);

        for (const auto& pattern : templates)
        {
            const auto text = pattern.replace ("@", character);
            const auto utf8 = bytesOf (text);
            const auto reference = readText (utf8);
            (reference != nullptr ? accepted : refused)++;

            for (const auto& file : { utf16File (text, false), utf16File (text, true), "\xef\xbb\xbf" + utf8 })
            {
                const auto read = UntrustedXml::parsePresetText (file.data(), file.size());
                const auto same = reference == nullptr ? read == nullptr
                                                       : read != nullptr && read->isEquivalentTo (reference.get(), false);
                if (! same)
                    FAIL() << "U+" << juce::String::toHexString ((int) c).toStdString() << " in " << pattern
                           << (reference == nullptr ? " is refused in UTF-8 but not in " : " reads otherwise in ")
                           << juce::String::toHexString (file.data(), 2, 0).toStdString();
            }
        }
    }

    // Both verdicts occur, so the comparison means something.
    EXPECT_GT (accepted, 10000);
    EXPECT_GT (refused, 1000);
}

TEST (UntrustedXml, Limits)
{
    auto nested = [] (int depth)
    {
        return bytesOf (juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth));
    };

    auto withAttributes = [] (int count)
    {
        Bytes text ("<a");
        for (int i = 0; i < count; ++i)
            text += " n" + std::to_string (i) + "=''";
        return text + "/>";
    };

    const UntrustedXml::Limits limits;
    EXPECT_NE (readText (nested (limits.maxDepth)), nullptr);
    EXPECT_EQ (readText (nested (limits.maxDepth + 1)), nullptr);
    EXPECT_NE (readText (withAttributes (limits.maxAttributesPerElement)), nullptr);
    EXPECT_EQ (readText (withAttributes (limits.maxAttributesPerElement + 1)), nullptr);

    // Any number of elements within the size: the tree is built in linear time.
    Bytes manySiblings ("<a>");
    for (int i = 0; i < 200000; ++i)
        manySiblings += "<b/>";
    const auto wide = readText (manySiblings + "</a>");
    ASSERT_NE (wide, nullptr);
    EXPECT_EQ (wide->getNumChildElements(), 200000);

    UntrustedXml::Limits small;
    small.maxTextBytes = 10;
    EXPECT_NE (readText ("<a x='1'/>", small), nullptr);
    EXPECT_EQ (readText ("<a x='12'/>", small), nullptr);
    EXPECT_NE (readText (Bytes ("<a x='1'/>\0 and more", 20), small), nullptr);
    EXPECT_NE (readFile ("<a x='1'/>", small), nullptr);
    EXPECT_EQ (readFile ("<a x='1'/> ", small), nullptr); // a file counts whole
    EXPECT_EQ (UntrustedXml::parseStateBlob (makeBlob ("<a x='12'/>").getData(), 20, small), nullptr);
}

TEST (UntrustedXml, RefusesBadInputWithoutReadingPastIt)
{
    using namespace std::string_literals;
    const Bytes refused[] = {
        ""s, "   "s, "text"s, "<?xml version=\"1.0\"?>"s, "<a>"s, "<a><b></a>"s, "<a></b>"s, "< a/>"s, "<a x=1/>"s,
        "<a x/>"s, "<a x='1' x='2'/>"s, "<a x='<'/>"s, "<a>&</a>"s, "<a>&e;</a>"s, "<a>&AMP;</a>"s, "<a>&#0;</a>"s,
        "<a>&#1;</a>"s, "<a>&#xD800;</a>"s, "<a>&#x110000;</a>"s, "<a>&#xFFFE;</a>"s, "<a x='&#x"s, "<a x='&#x41'/>"s,
        "  <?xml version=\"1.0\"?><a/>"s,                      // the declaration must come first
        // Document type declarations, with or without entities: none is accepted.
        "<!DOCTYPE a><a/>"s,
        "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>"s,
        "<!DOCTYPE a [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;\">]><a x='&d;&d;&d;&d;'>&d;&d;&d;&d;</a>"s,
        "<!DOCTYPE a SYSTEM \"/dev/zero\"><a/>"s,
        "<!DOCTYPE a [<!ENTITY e SYSTEM \"/etc/passwd\">]><a>&e;</a>"s,
        "<!DOCTYPE a [<!ENTITY % p SYSTEM \"/etc/passwd\"> %p;]><a/>"s,
        "<!DOCTYPE a [<!ATTLIST a x CDATA \"added\">]><a/>"s,
        // Broken UTF-8: bad lead bytes, cut sequences, overlong forms, surrogates, beyond U+10FFFF.
        "<a x='\xff'/>"s, "<a x='\xfc\x80\x80\x80\x80\x80'/>"s, "<a\xff/>"s, "<?xml version=\"1.0\" \xff?><a/>"s,
        "<a x='\xe2\x82'/>"s, "<a x='\xe2\x82"s, "<a>\xc3"s, "\xc0\xbc" "a/>"s, "<a x='\xc0\xbc'/>"s, "<a x='\xe0\x80\xbc'/>"s,
        "<a x='\xed\xa0\x80'/>"s, "<a x='\xed\xbf\xbf'/>"s, "<a x='\xf4\x90\x80\x80'/>"s,
        "<a x='\x01'/>"s, "<\xc3\xa9/\xc3>"s,
    };

    for (const auto& text : refused)
    {
        SCOPED_TRACE (juce::String::fromUTF8 (text.data(), (int) text.size()).toStdString());
        EXPECT_EQ (readText (text), nullptr);
        EXPECT_EQ (readFile (text), nullptr);
        const auto blob = blobAround (text);
        EXPECT_EQ (UntrustedXml::parseStateBlob (blob.data(), (int) blob.size()), nullptr);
    }

    // 16-bit files: odd lengths, lone surrogates, a cut pair, a mark and nothing more.
    const Bytes refusedFiles[] = {
        "\xff\xfe"s, "\xfe\xff"s, "\xff\xfe<"s, "\xfe\xff\x00"s,
        "\xff\xfe<\0a\0 \0x\0=\0'\0\x00\xd8'\0/\0>\0"s,                 // lone high surrogate
        "\xfe\xff\0<\0a\0 \0x\0=\0'\xdc\x00\0'\0/\0>"s,                 // lone low surrogate
        "\xff\xfe<\0a\0 \0x\0=\0'\0\x3c\xd8"s,                          // file ends inside a pair
        "\xff\xfe\x00\x00<\0a\0/\0>\0"s,                                // zero unit first: nothing left
    };
    for (const auto& file : refusedFiles)
        EXPECT_EQ (readFile (file), nullptr) << juce::String::toHexString (file.data(), (int) file.size());

    // Not a regular file, or none at all.
    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    EXPECT_EQ (UntrustedXml::parseFile (folder), nullptr);
    EXPECT_EQ (UntrustedXml::parseFile (juce::File ("/dev/zero")), nullptr);
    EXPECT_EQ (UntrustedXml::parseFile (folder.getChildFile ("no such file.xml")), nullptr);
}

TEST (UntrustedXml, FuzzFindingsAreRefused)
{
    // Inputs on which the framework's own parser read past the end of the text; the
    // first byte says which reader the fuzzer fed (even: blob, odd: preset file).
    const auto folder = juce::File (__FILE__).getParentDirectory().getSiblingFile ("fuzz").getChildFile ("regressions");
    int checked = 0;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*-overread*.bin"))
    {
        juce::MemoryBlock input;
        ASSERT_TRUE (file.loadFileAsData (input));
        ASSERT_GT (input.getSize(), 1u);
        const Bytes payload (static_cast<const char*> (input.getData()) + 1, input.getSize() - 1);
        SCOPED_TRACE (file.getFileName().toStdString());

        if ((static_cast<const juce::uint8*> (input.getData())[0] & 1) == 0)
            EXPECT_EQ (UntrustedXml::parseStateBlob (payload.data(), (int) payload.size()), nullptr);
        else
            EXPECT_EQ (readFile (payload), nullptr);
        ++checked;
    }

    EXPECT_EQ (checked, 4);
}

TEST (UntrustedXml, StateBlobHeader)
{
    auto blob = [] (juce::uint32 magic, juce::int64 length, const char* text, size_t textBytes)
    {
        juce::MemoryOutputStream out;
        out.writeInt ((int) magic);
        out.writeInt ((int) length);
        out.write (text, textBytes);
        return out.getMemoryBlock();
    };

    const auto good = blob (0x21324356, 4, "<a/>", 5);
    EXPECT_NE (UntrustedXml::parseStateBlob (good.getData(), (int) good.getSize()), nullptr);
    EXPECT_EQ (UntrustedXml::parseStateBlob (good.getData(), 8), nullptr);
    EXPECT_EQ (UntrustedXml::parseStateBlob (nullptr, 100), nullptr);

    const auto wrongMagic = blob (0x21324357, 4, "<a/>", 5);
    EXPECT_EQ (UntrustedXml::parseStateBlob (wrongMagic.getData(), (int) wrongMagic.getSize()), nullptr);

    const auto noZero = blob (0x21324356, 1000, "<a/>", 4); // length past the end, no trailing zero
    EXPECT_NE (UntrustedXml::parseStateBlob (noZero.getData(), (int) noZero.getSize()), nullptr);

    const auto shortLength = blob (0x21324356, 3, "<a/>", 5); // "<a/" only
    EXPECT_EQ (UntrustedXml::parseStateBlob (shortLength.getData(), (int) shortLength.getSize()), nullptr);

    const auto negative = blob (0x21324356, -1, "<a/>", 5);
    EXPECT_EQ (UntrustedXml::parseStateBlob (negative.getData(), (int) negative.getSize()), nullptr);
}
