#pragma once

#include <cmath>

namespace kelvor
{
/** The tube character at a (possibly fractional) position between "Clean" (0) and "Hot" (3): each of
    the three character tables read with linear interpolation between neighbouring columns. */
struct CharacterBlend
{
    float charDrive = 0.0f;
    float charBias  = 0.0f;
    float charWet   = 0.0f;

    static constexpr float driveScaleTable[4] = { 0.9f, 1.0f, 1.12f, 1.28f };
    static constexpr float biasTable[4]       = { 0.008f, 0.03f, 0.055f, 0.085f };
    static constexpr float wetTable[4]        = { 0.16f, 0.3f, 0.44f, 0.58f };

    static CharacterBlend at (float characterPosition) noexcept
    {
        float p = characterPosition < 0.0f ? 0.0f : (3.0f < characterPosition ? 3.0f : characterPosition);

        if (p != p)   // a NaN position must not reach the integer conversion below
            p = 0.0f;

        const int f = (int) std::floor (p);
        const int i0 = f < 0 ? 0 : (3 < f ? 3 : f);
        const int i1 = (f < 0 ? 0 : (2 < f ? 2 : f)) + 1;
        const float t = p - (float) i0;

        const auto blend = [i0, i1, t] (const float* table) { return table[i0] + t * (table[i1] - table[i0]); };
        return { blend (driveScaleTable), blend (biasTable), blend (wetTable) };
    }
};
} // namespace kelvor
