#pragma once

#include "FastMath.h"

namespace kelvor
{
/** The drive values of both tube stages for one block, from the tube drive (0 to 1). */
struct TubeDrive
{
    float drive             = 0.0f;
    float drive1            = 0.0f;
    float stage1Drive       = 0.0f;
    float stage1Wet         = 0.0f;
    float drive2            = 0.0f;
    float stage2WetBase     = 0.0f;
    float driveCompensation = 1.0f;

    static TubeDrive fromDrive (float drive) noexcept
    {
        const auto clampDrive = [] (float v) { return v < 0.0f ? 0.0f : (1.65f < v ? 1.65f : v); };

        TubeDrive d;
        d.drive = drive;
        d.drive1 = clampDrive (drive);
        d.stage1Drive = 2.3f * d.drive1;
        d.stage1Wet = 0.92f * d.drive1 + 0.4f;
        d.drive2 = clampDrive ((0.9f * drive + 0.75f) * drive);
        d.stage2WetBase = 0.92f * d.drive2 + 0.4f;
        d.driveCompensation = fastmath::decibelsToGain (-2.0f * drive * drive);
        return d;
    }
};

namespace tube
{
    /** The biased tanh saturator with drive factor k and wet share w. Subtracting tanh(bias) keeps
        silence silent; the gain factor pulls the level back as the drive grows. tanhOfBias must be
        tanh(charBias), which callers hoist out of the sample loop when the character is steady. */
    template <typename F>
    KELVOR_INLINE F stage (F u, F k, F w, F charBias, F tanhOfBias) noexcept
    {
        return u + w * ((fastmath::tanh (k * u + charBias) - tanhOfBias) * 1.0f / (1.0f + 0.14f * (k - 1.0f)) - u);
    }

    /** Drive factor k1 of the first tube stage. */
    template <typename F>
    KELVOR_INLINE F firstStageDrive (F charDrive, float stage1Drive) noexcept
    {
        return charDrive * stage1Drive + 1.0f;
    }

    /** Wet share w1 of the first tube stage, never above 0.9. */
    template <typename F>
    KELVOR_INLINE F firstStageWet (F charWet, float stage1Wet) noexcept
    {
        return lanes::clampTo (charWet * stage1Wet, 0.0f, 0.9f);
    }
} // namespace tube
} // namespace kelvor
