#pragma once

#include <juce_core/juce_core.h>
#include <memory>

// Reading XML that came from outside the plug-in: a host's state blob or a preset
// file that may be truncated, hand-edited or hostile.
//
// The framework's XML parser is recursive and lenient: deeply nested elements
// exhaust the stack, a DTD can expand entities without end or read other files,
// a hexadecimal character reference at the very end of the text reads past it,
// and documents with hundreds of thousands of attributes take quadratic time to
// turn into a ValueTree. So before handing text to the framework, a flat scan
// walks it exactly as the framework's parser will (same characters, same rules
// for comments, processing instructions, CDATA, quotes and entities), and refuses
// anything outside a strict, ordinary subset of XML or beyond generous size limits.
// What passes is parsed by the framework itself; a refused text reads as "no root
// element", which callers treat like any other unreadable input.
namespace UntrustedXml
{
    struct Limits
    {
        size_t maxTextBytes = 4 * 1024 * 1024;
        int maxDepth = 64;
        int maxElements = 16384;
        int maxAttributesPerElement = 1024;
    };

    // True when the framework's parser can be trusted with this text.
    bool isSafeToParse (const juce::String& text, const Limits& limits = {});

    // The document's root element, or nullptr when the text is refused or yields none.
    // Text elements are removed, since a ValueTree has no place for them.
    std::unique_ptr<juce::XmlElement> parse (const juce::String& text, const Limits& limits = {});

    // The XML of a host state blob (magic number, 32-bit length, UTF-8 text, zero
    // byte), read by the same header rules as the framework's getXmlFromBinary.
    std::unique_ptr<juce::XmlElement> parseStateBlob (const void* data, int sizeInBytes, const Limits& limits = {});

    // The whole of a preset file as one XML document, with the framework's handling of
    // byte-order marks. Anything but a regular file, or one larger than the text
    // limit, yields nullptr.
    std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, const Limits& limits = {});
}
