#pragma once

#include "FastMath.h"
#include <algorithm>

namespace kelvor
{
/** The gain computer's coefficients for one block. */
struct GainComputerCoefficients
{
    float grAttackExponent = 0.0f;
    float slope            = 0.0f;

    static GainComputerCoefficients compute (float attackMs, float ratioValue, float fs) noexcept
    {
        return { -1.0f / std::max (attackMs * fs * 0.001f, 1.0f), 1.0f - 1.0f / ratioValue };
    }
};

namespace gain
{
    /** Detector level after stereo linking, lifted by 1e-6 so that silence has a finite level. */
    template <typename F>
    KELVOR_INLINE F linkedLevel (F level, F maxLevel, float linkAmount) noexcept
    {
        return level + linkAmount * (maxLevel - level) + 0.000001f;
    }

    /** Target gain reduction in dB for a level overshoot in dB: a 6 dB soft knee around the threshold. */
    template <typename F>
    KELVOR_INLINE F targetReduction (F over, float slope) noexcept
    {
        const F knee = slope * (over + 3.0f) * (over + 3.0f) / 12.0f;
        return lanes::select (over <= -3.0f, F {}, lanes::select (over >= 3.0f, over * slope, knee));
    }

    /** Target gain reduction for a linked level. */
    template <typename F>
    KELVOR_INLINE F targetForLevel (F linked, float thresholdDb, float slope) noexcept
    {
        return targetReduction (fastmath::gainToDecibels (linked, -96.0f) - thresholdDb, slope);
    }

    /** Release time factor: with auto release fully on, 0.65 (no reduction) up to 1.8 (14 dB or more). */
    KELVOR_INLINE float releaseScale (float gainReduction, float autoReleaseBlend) noexcept
    {
        const float g = gainReduction / 14.0f;
        return 1.0f + autoReleaseBlend * (0.65f + 1.15f * (g < 0.0f ? 0.0f : (1.0f < g ? 1.0f : g)) - 1.0f);
    }

    KELVOR_INLINE float releaseExponent (float releaseScaleValue, float releaseMs, float fs) noexcept
    {
        return -1.0f / std::max (releaseScaleValue * releaseMs * fs * 0.001f, 1.0f);
    }

    /** One smoothing step of the gain reduction towards target, with coefficient exp(exponent). */
    KELVOR_INLINE float smooth (float target, float previous, float coefficient) noexcept
    {
        return target + coefficient * (previous - target);
    }

    /** Gain reduction scaled to 0..1, reaching 1 at 18 dB. */
    template <typename F>
    KELVOR_INLINE F normalisedReduction (F gainReductionDb) noexcept
    {
        return lanes::clampTo (gainReductionDb / 18.0f, 0.0f, 1.0f);
    }

    /** The reduced sample, with auto make-up gain returning 0.33 of the reduction when fully on. */
    template <typename F>
    KELVOR_INLINE F applyReduction (F pre, F gainReductionDb, F autoGainBlend) noexcept
    {
        return pre * fastmath::decibelsToGain (-gainReductionDb)
                   * fastmath::decibelsToGain (0.33f * gainReductionDb * autoGainBlend);
    }

    /** applyReduction while auto gain is exactly 0: its make-up factor is then exactly 1. */
    template <typename F>
    KELVOR_INLINE F applyReductionWithoutMakeUp (F pre, F gainReductionDb) noexcept
    {
        return pre * fastmath::decibelsToGain (-gainReductionDb);
    }
} // namespace gain
} // namespace kelvor
