/*
 * Checks that what the plug-in writes, UntrustedXml reads back. blobStaysReadable writes the full
 * state as single-line XML into a stream capped at the text limit. It adds each root and parameter
 * value's shortfall from the allowance, checks that sum plus the reserve against the limit, then
 * parses the kept text and compares trees. readablePresetFile applies the same read-back test to a
 * preset file's bytes. withoutNonXmlCharacters strips the characters the reader would refuse.
 */
#include "StateBudget.h"
#include "ByteCountingStream.h"

namespace StateBudget
{
namespace
{
    // How far the values of one element fall short of the allowance, in characters.
    size_t shortfall (const juce::ValueTree& element)
    {
        size_t missing = 0;

        for (int i = 0; i < element.getNumProperties(); ++i)
        {
            const auto length = element.getProperty (element.getPropertyName (i)).toString().length();
            // With the allowance of 32, a value "0.5" adds 29; a 40-character value adds nothing,
            // as jmax clamps the negative difference to 0.
            missing += (size_t) juce::jmax (0, valueAllowance - length);
        }

        return missing;
    }

    bool readsBackAs (const juce::XmlElement& original, const std::unique_ptr<juce::XmlElement>& read)
    {
        return read != nullptr && read->isEquivalentTo (&original, false);
    }
}

bool blobStaysReadable (const juce::ValueTree& fullState, const UntrustedXml::Limits& limits)
{
    if (! fullState.isValid())
        return false;

    const auto xml = fullState.createXml();
    ByteCountingStream text (limits.maxTextBytes);
    xml->writeTo (text, juce::XmlElement::TextFormat().singleLine()); // as the blob holds it

    auto measure = (size_t) text.getPosition() + shortfall (fullState);
    // Only the root and its direct children get the allowance; deeper elements count by their
    // written size alone.
    for (const auto& parameter : fullState)
        measure += shortfall (parameter);

    if (measure + reserveBytes > limits.maxTextBytes)
        return false;

    const auto& kept = text.getKept();
    return readsBackAs (*xml, UntrustedXml::parseText (kept.getData(), kept.getDataSize(), limits));
}

juce::String withoutNonXmlCharacters (const juce::String& text)
{
    auto isXmlCharacter = [] (juce::juce_wchar c)
    {
        return c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c <= 0xd7ff) || (c >= 0xe000 && c <= 0xfffd)
            || (c >= 0x10000 && c <= 0x10ffff);
    };

    auto p = text.getCharPointer();
    // Text with no character to drop is returned as it is.
    while (! p.isEmpty() && isXmlCharacter (*p))
        ++p;

    if (p.isEmpty())
        return text;

    // Appending to a juce::String one character at a time is quadratic; a stream is not.
    juce::MemoryOutputStream kept;
    // The clean prefix goes over whole; only the rest is filtered character by character.
    kept << juce::String (text.getCharPointer(), p);

    for (; ! p.isEmpty(); ++p)
        if (isXmlCharacter (*p))
            kept.appendUTF8Char (*p);

    return kept.toUTF8();
}

std::optional<juce::MemoryBlock> readablePresetFile (const juce::XmlElement& preset, const UntrustedXml::Limits& limits)
{
    ByteCountingStream file (limits.maxTextBytes);
    preset.writeTo (file, {});
    const auto& kept = file.getKept();

    // Refused when the stream did not keep the whole file, or when the reader's tree differs from
    // the element.
    if (! file.keptAll() || ! readsBackAs (preset, UntrustedXml::parsePresetText (kept.getData(), kept.getDataSize(), limits)))
        return std::nullopt;

    return kept.getMemoryBlock();
}
}
