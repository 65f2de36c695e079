#pragma once

#include <juce_core/juce_core.h>
#include <memory>

// Reading XML that came from outside the plug-in: a host's state blob or a preset
// file that may be truncated, hand-edited or hostile.
//
// The bytes go to expat, which checks well-formedness and the encoding as it goes,
// never recurses and expands no entity but the five predefined ones and character
// references; a document type declaration is refused outright. The element tree is
// built from expat's events on a stack of our own. The framework's code that works
// on the tree afterwards (ValueTree conversion, copying, writing) recurses over the
// nesting and is quadratic in the attributes of one element, so documents beyond
// the limits below are refused too. A refused document reads as "no root element",
// which callers treat like any other unreadable input.
namespace UntrustedXml
{
    struct Limits
    {
        size_t maxTextBytes = 4 * 1024 * 1024;
        int maxDepth = 64;
        int maxAttributesPerElement = 1024;
    };

    // The root element of UTF-8 text that ends at its first zero byte, or nullptr.
    // Reading stops after the root element, as the framework's parser does; character
    // data is dropped, since a ValueTree has no place for it.
    std::unique_ptr<juce::XmlElement> parseText (const void* utf8, size_t numBytes, const Limits& limits = {});

    // The XML of a host state blob (magic number, 32-bit length, UTF-8 text, zero
    // byte), read by the same header rules as the framework's getXmlFromBinary.
    std::unique_ptr<juce::XmlElement> parseStateBlob (const void* data, int sizeInBytes, const Limits& limits = {});

    // The bytes of a preset file as one XML document, with the framework's handling of
    // byte-order marks: UTF-16 after a 16-bit mark (an odd last byte is ignored), read
    // as the same text in UTF-8 would be; otherwise UTF-8 with or without its mark.
    // More bytes than the text limit yield nullptr.
    std::unique_ptr<juce::XmlElement> parsePresetText (const void* data, size_t numBytes, const Limits& limits = {});

    // A preset file, read as parsePresetText reads its bytes. Anything but a regular
    // file yields nullptr.
    std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, const Limits& limits = {});
}
