#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

#include "UntrustedXml.h"

// What the plug-in writes, it must read back. So a restore is taken only if the blob
// of the full state it produces is read back by UntrustedXml as the same tree, and a
// preset file is written only if it is. Beyond that the state may still grow: a
// restore adds the state's root properties to those already kept, and the plug-in
// adds its own preset information and a value for every parameter later. So the blob
// must also stay within the reader's size by a measure that the plug-in's own later
// changes never raise: a value on the root or on a parameter (the only places the
// plug-in writes) counts as at least `valueAllowance` characters, which any number or
// flag it writes fits in, and `reserveBytes` stay free for a preset name chosen later.
namespace StateBudget
{
    constexpr int valueAllowance = 32;
    constexpr size_t reserveBytes = 64 * 1024;

    // True when parseStateBlob reads the blob of this full state back as the same tree,
    // and its size leaves room for root or parameter values of up to `valueAllowance`
    // characters and the reserve.
    bool blobStaysReadable (const juce::ValueTree& fullState, const UntrustedXml::Limits& limits = {});

    // The text without the characters that XML cannot carry (most control characters,
    // U+FFFE, U+FFFF, lone surrogates), which the framework writes as character
    // references that the reader refuses.
    juce::String withoutNonXmlCharacters (const juce::String& text);

    // The preset file of this element, written in the framework's default text format,
    // if parsePresetText reads it back as the same element; nothing otherwise.
    std::optional<juce::MemoryBlock> readablePresetFile (const juce::XmlElement& preset,
                                                         const UntrustedXml::Limits& limits = {});
}
