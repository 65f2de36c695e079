#pragma once

#include <array>

// One factory preset: a row of parameter values in each parameter's own units
// (dB, ms, percent, Hz; the tube character as its choice index). Every factory
// preset also turns "power" and "sidechainOn" on and "externalSidechain" off, and
// none sets "output", so applying one keeps the output level.
struct FactoryPreset
{
    const char* name;
    float input, threshold, ratio, attack, release, mix, tubeDrive;
    int tubeCharacter;
    float sidechainHPF, stereoLink;
    bool autoGain, autoRelease, transformer, softClipper;
};

namespace FactoryPresets
{
    // The twelve presets in menu order.
    extern const std::array<FactoryPreset, 12> all;

    // The preset of that exact (case-sensitive) name, or nullptr.
    const FactoryPreset* find (const char* name) noexcept;
}
