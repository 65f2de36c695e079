#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "UntrustedXml.h"

// What the plug-in writes, it must read back. UntrustedXml refuses text beyond its
// limits, while the writer escapes ('"' becomes six characters) and the state grows:
// a restore adds the state's root properties to those already kept, and the plug-in
// adds its own preset information and a value for every parameter. So a restore is
// taken only if the blob of its full state stays within what the reader accepts, by
// a measure that the plug-in's own later changes never raise: a value on the root or
// on a parameter (the only places the plug-in writes) counts as at least
// `valueAllowance` characters, which any number or flag it writes fits in, and
// `reserveBytes` stay free for a preset name chosen later. Preset files are checked
// as they are written, where a failure can be reported.
namespace StateBudget
{
    constexpr int valueAllowance = 32;
    constexpr size_t reserveBytes = 64 * 1024;

    // True when parseStateBlob reads back the blob of this full state, and of any that
    // differs from it only in root or parameter values of up to `valueAllowance`
    // characters.
    bool blobStaysReadable (const juce::ValueTree& fullState, const UntrustedXml::Limits& limits = {});

    // The text without the characters that XML cannot carry (most control characters,
    // U+FFFE, U+FFFF, lone surrogates), which the framework writes as character
    // references that the reader refuses.
    juce::String withoutNonXmlCharacters (const juce::String& text);

    // True when parseFile reads this element back once it is written as a preset file
    // (the framework's default text format).
    bool presetStaysReadable (const juce::XmlElement& preset, const UntrustedXml::Limits& limits = {});
}
