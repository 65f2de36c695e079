#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

#include "state/UntrustedXml.h"

namespace
{
    juce::String nested (int depth)
    {
        return juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth);
    }
}

TEST (UntrustedXml, AcceptsEverythingTheFrameworkWritesForAValueTree)
{
    const juce::String awkward[] = {
        "plain", "", " lead and trail ", "quote \" apostrophe ' amp & lt < gt >", "tab\tnewline\nreturn\r",
        juce::String::fromUTF8 ("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\x9b"), juce::String::charToString (1),
        "]]> --> ?> <!-- <![CDATA[",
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

    for (const auto& format : { juce::XmlElement::TextFormat(), juce::XmlElement::TextFormat().singleLine() })
    {
        const auto text = root.createXml()->toString (format);
        const auto xml = UntrustedXml::parse (text);
        ASSERT_NE (xml, nullptr) << text;
        EXPECT_TRUE (juce::ValueTree::fromXml (*xml).isEquivalentTo (root));
    }
}

TEST (UntrustedXml, Limits)
{
    UntrustedXml::Limits limits;
    EXPECT_TRUE (UntrustedXml::isSafeToParse (nested (limits.maxDepth)));
    EXPECT_FALSE (UntrustedXml::isSafeToParse (nested (limits.maxDepth + 1)));

    // Self-closing elements at the deepest level add no depth.
    EXPECT_TRUE (UntrustedXml::isSafeToParse (juce::String::repeatedString ("<a>", limits.maxDepth) + "<b/>"
                                              + juce::String::repeatedString ("</a>", limits.maxDepth)));

    limits.maxElements = 3;
    EXPECT_TRUE (UntrustedXml::isSafeToParse ("<a><b/><c/></a>", limits));
    EXPECT_FALSE (UntrustedXml::isSafeToParse ("<a><b/><c/><d/></a>", limits));

    limits.maxAttributesPerElement = 2;
    EXPECT_TRUE (UntrustedXml::isSafeToParse ("<a x='1' y='2'><b x='1' y='2'/></a>", limits));
    EXPECT_FALSE (UntrustedXml::isSafeToParse ("<a x='1' y='2' z='3'/>", limits));

    limits.maxTextBytes = 10;
    EXPECT_TRUE (UntrustedXml::isSafeToParse ("<a x='1'/>", limits));
    EXPECT_FALSE (UntrustedXml::isSafeToParse ("<a x='12'/>", limits));
}

TEST (UntrustedXml, AcceptsOrdinaryXmlAndStopsAfterTheRoot)
{
    const char* accepted[] = {
        "<a/>",
        "  \r\n<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- note --><?pi x?>\n<a/>",
        "<a x = 'single' y=\"double\"z=\"no space\"/>",
        "<a>text &amp; &LT; &#65; &#x1F39B; <![CDATA[<not an element>]]><!-- c --><?pi?> more</a >",
        "<a><b></b></a>trailing text the parser never reads <<<",
        "<ns:a.b-c_d/>",
        "\xc0\xbc" "a/>",                              // an overlong '<' is a '<' to the framework too
    };
    for (auto* text : accepted)
        EXPECT_TRUE (UntrustedXml::isSafeToParse (juce::String::fromUTF8 (text))) << text;
}

TEST (UntrustedXml, RefusesWhatTheFrameworkParsesUnsafelyOrUnexpectedly)
{
    const char* refused[] = {
        "", "   ", "text", "<?xml version=\"1.0\"?>",
        "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>",  // DTDs and their entities
        "<a>&e;</a>", "<a>&<b/>;</a>", "<a>&amp</a>", "<a>&#;</a>", "<a>&#x;</a>", "<a x='&#x41'/>",
        "<a x='&#x",                                   // the framework reads past the end here
        "<a>&#0;</a>", "<a>&#xD800;</a>", "<a>&#x110000;</a>", "<a>&#1234567890123;</a>", "<a>&#x123456789;</a>",
        "<a>", "<a><b></a>", "<a></b>", "<a x='1>", "<a x=1/>", "<a x/>", "< a/>", "<a / >",
        "<a <!-- c --> x='1'/>", "<a><!-- open</a>", "<a><![CDATA[open</a>", "<a><?open</a>", "<a><!x></a>",
        "\xc3\xa9<a/>", "<a\xc3\xa9/>", "<a\xc2\xa0/>", "<a x\xc3\xa9='1'/>",
    };
    for (auto* text : refused)
        EXPECT_FALSE (UntrustedXml::isSafeToParse (juce::String::fromUTF8 (text))) << text;

    // An overlong '<' inside text starts an element for the framework: counted as one.
    const auto overlong = juce::String (juce::CharPointer_UTF8 ("<a>\xc0\xbc" "b></a>"));
    EXPECT_FALSE (UntrustedXml::isSafeToParse (overlong));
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

    const auto noZero = blob (0x21324356, 1000, "<a/>", 4); // length past the end, no trailing zero
    EXPECT_NE (UntrustedXml::parseStateBlob (noZero.getData(), (int) noZero.getSize()), nullptr);

    const auto shortLength = blob (0x21324356, 3, "<a/>", 5); // "<a/" only
    EXPECT_EQ (UntrustedXml::parseStateBlob (shortLength.getData(), (int) shortLength.getSize()), nullptr);

    const auto negative = blob (0x21324356, -1, "<a/>", 5);
    EXPECT_EQ (UntrustedXml::parseStateBlob (negative.getData(), (int) negative.getSize()), nullptr);
}
