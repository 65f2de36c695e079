#include "StateBudget.h"
#include "ByteCountingStream.h"

#include <utility>
#include <vector>

namespace StateBudget
{
namespace
{
    // Nesting and attribute counts within the reader's limits, walked without recursion.
    // `Node` is a handle to an element: a ValueTree or a pointer to an XmlElement.
    template <typename Node, typename NumAttributes, typename ForEachChild>
    bool shapeFits (Node root, const UntrustedXml::Limits& limits, NumAttributes numAttributes, ForEachChild forEachChild)
    {
        std::vector<std::pair<Node, int>> pending { { root, 1 } };

        while (! pending.empty())
        {
            const auto [node, depth] = pending.back();
            pending.pop_back();

            if (depth > limits.maxDepth || numAttributes (node) > limits.maxAttributesPerElement)
                return false;

            forEachChild (node, [&pending, childDepth = depth + 1] (Node child) { pending.push_back ({ child, childDepth }); });
        }

        return true;
    }

    // How far the values of one element fall short of the allowance, in characters.
    size_t shortfall (const juce::ValueTree& element)
    {
        size_t missing = 0;

        for (int i = 0; i < element.getNumProperties(); ++i)
        {
            const auto length = element.getProperty (element.getPropertyName (i)).toString().length();
            missing += (size_t) juce::jmax (0, valueAllowance - length);
        }

        return missing;
    }

    juce::int64 writtenSize (const juce::XmlElement& xml, const juce::XmlElement::TextFormat& format)
    {
        ByteCountingStream counter;
        xml.writeTo (counter, format);
        return counter.getPosition();
    }
}

bool blobStaysReadable (const juce::ValueTree& fullState, const UntrustedXml::Limits& limits)
{
    if (! fullState.isValid())
        return false;

    const auto fits = shapeFits (fullState, limits,
                                 [] (const juce::ValueTree& v) { return v.getNumProperties(); },
                                 [] (const juce::ValueTree& v, auto&& visit)
                                 {
                                     for (const auto& child : v)
                                         visit (child);
                                 });
    if (! fits)
        return false;

    auto measure = shortfall (fullState);
    for (const auto& parameter : fullState)
        measure += shortfall (parameter);

    const auto xml = fullState.createXml();
    measure += (size_t) writtenSize (*xml, juce::XmlElement::TextFormat().singleLine());

    return measure + reserveBytes <= limits.maxTextBytes;
}

juce::String withoutNonXmlCharacters (const juce::String& text)
{
    auto isXmlCharacter = [] (juce::juce_wchar c)
    {
        return c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c <= 0xd7ff) || (c >= 0xe000 && c <= 0xfffd)
            || (c >= 0x10000 && c <= 0x10ffff);
    };

    auto p = text.getCharPointer();
    while (! p.isEmpty() && isXmlCharacter (*p))
        ++p;

    if (p.isEmpty())
        return text;

    // Appending to a juce::String one character at a time is quadratic; a stream is not.
    juce::MemoryOutputStream kept;
    kept << juce::String (text.getCharPointer(), p);

    for (; ! p.isEmpty(); ++p)
        if (isXmlCharacter (*p))
            kept.appendUTF8Char (*p);

    return kept.toUTF8();
}

bool presetStaysReadable (const juce::XmlElement& preset, const UntrustedXml::Limits& limits)
{
    const auto fits = shapeFits (&preset, limits,
                                 [] (const juce::XmlElement* e) { return e->getNumAttributes(); },
                                 [] (const juce::XmlElement* e, auto&& visit)
                                 {
                                     for (const auto* child : e->getChildIterator())
                                         visit (child);
                                 });

    return fits && (juce::uint64) writtenSize (preset, {}) <= (juce::uint64) limits.maxTextBytes;
}
}
