#pragma once

#include "FastMath.h"
#include <algorithm>
#include <cmath>

namespace kelvor
{
/** The detector's one-pole coefficients for one block. Every time constant is at least one sample. */
struct DetectorCoefficients
{
    float hpfCoef         = 0.0f;
    float peakAttackCoef  = 0.0f;
    float peakReleaseCoef = 0.0f;
    float rmsCoef         = 0.0f;

    static DetectorCoefficients compute (float hpfHz, float attackMs, float releaseMs, float fs, float dt) noexcept
    {
        const auto onePole = [fs] (float timeMs) { return fastmath::exp (-1.0f / std::max (timeMs * fs * 0.001f, 1.0f)); };
        const float rc = 1.0f / (std::max (hpfHz, 20.0f) * 6.2831855f);

        DetectorCoefficients c;
        c.hpfCoef = rc / (rc + dt);
        c.peakAttackCoef = onePole (std::max (0.22f * attackMs, 0.05f));
        c.peakReleaseCoef = onePole (std::max (0.48f * releaseMs, 8.0f));
        c.rmsCoef = onePole (std::max (0.75f * attackMs, 3.0f));
        return c;
    }
};

namespace detector
{
    /** The detector's source: the internal signal crossfaded to the sidechain sample. */
    KELVOR_INLINE float source (float pre, float e, float externalBlend) noexcept
    {
        return pre + externalBlend * (e - pre);
    }

    /** One sample of one state slot from its source d: high-pass (always running, blended in by
        hpfBlend), peak and mean-square envelopes. */
    KELVOR_INLINE void stepFromSource (float d, float hpfBlend, const DetectorCoefficients& c,
                                       float& hpfPrevInput, float& hpfPrevOutput, float& peakEnvelope, float& meanSquare) noexcept
    {
        const float h = c.hpfCoef * (hpfPrevOutput + d - hpfPrevInput);
        hpfPrevInput = d;
        hpfPrevOutput = h;

        const float det = d + hpfBlend * (h - d);
        const float r = std::fabs (det);
        const float coef = lanes::chooseIfGreater (r, peakEnvelope, c.peakAttackCoef, c.peakReleaseCoef);
        peakEnvelope = r + coef * (peakEnvelope - r);

        const float q = det * det;
        meanSquare = q + c.rmsCoef * (meanSquare - q);
    }

    /** One sample of one state slot: source crossfade, then the filter and envelopes. */
    KELVOR_INLINE void step (float pre, float e, float externalBlend, float hpfBlend, const DetectorCoefficients& c,
                             float& hpfPrevInput, float& hpfPrevOutput, float& peakEnvelope, float& meanSquare) noexcept
    {
        stepFromSource (source (pre, e, externalBlend), hpfBlend, c, hpfPrevInput, hpfPrevOutput, peakEnvelope, meanSquare);
    }

    /** The detector level: a weighted sum of the peak envelope and the RMS. */
    template <typename F>
    KELVOR_INLINE F level (F peakEnvelope, F meanSquare) noexcept
    {
        return 0.42f * peakEnvelope + 0.58f * lanes::sqrtOf (lanes::maxOf (meanSquare, F {}));
    }
} // namespace detector
} // namespace kelvor
