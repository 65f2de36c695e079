#pragma once

#include "TubeStage.h"

namespace kelvor::output
{
/** The transformer's low-pass: a fixed 0.075 per sample at every rate. Runs whether or not the stage is on. */
KELVOR_INLINE float transformerLowpassStep (float& lowpass, float y) noexcept
{
    lowpass = lowpass + 0.075f * (y - lowpass);
    return lowpass;
}

/** Transformer saturation, blended in by transformerBlend; lp is this sample's low-pass value. */
template <typename F>
KELVOR_INLINE F transformer (F y, F n, F lp, F transformerBlend) noexcept
{
    const F yT = y + (0.18f * n + 0.1f) * (fastmath::tanh ((0.6f * n + 1.0f) * ((0.1f * n + 0.1f) * lp + y)) - y);
    return y + transformerBlend * (yT - y);
}

/** Wet share w2 of the second tube stage, growing with the reduction n and never above 0.9. */
template <typename F>
KELVOR_INLINE F secondStageWet (F n, float stage2WetBase, F charWet) noexcept
{
    return lanes::clampTo ((0.22f * n + stage2WetBase) * charWet, 0.0f, 0.9f);
}

/** The second tube stage: pushes harder, saturates more and gets wetter as the reduction n grows. */
template <typename F>
KELVOR_INLINE F secondTubeStage (F y1, F n, F charDrive, F charWet, F charBias, F tanhOfBias, const TubeDrive& d) noexcept
{
    const F post = (0.5f * n + 0.36f) * d.drive + 1.0f;
    const F u = y1 * post;
    const F k2 = (1.2f * n + 2.3f) * d.drive2 * charDrive + 1.0f;
    const F w2 = secondStageWet (n, d.stage2WetBase, charWet);
    return tube::stage (u, k2, w2, charBias, tanhOfBias) / post * d.driveCompensation;
}

template <typename F>
KELVOR_INLINE F softClipper (F y2, F softClipBlend) noexcept
{
    return y2 + softClipBlend * (0.96f * fastmath::tanh (1.16f * y2) - y2);
}

/** dcCoef for the DC blocker's 7 Hz corner. */
inline float dcBlockerCoefficient (float dt) noexcept
{
    return 0.022736419f / (0.022736419f + dt);
}

/** One sample of the DC blocker (one-pole high-pass). */
KELVOR_INLINE float dcBlockerStep (float y3, float dcCoef, float& dcPrevInput, float& dcPrevOutput) noexcept
{
    const float h = dcCoef * (dcPrevOutput + y3 - dcPrevInput);
    dcPrevInput = y3;
    dcPrevOutput = h;
    return h;
}

/** Dry/wet mix of the arriving sample xs with the processed h, then the output gain. */
template <typename F>
KELVOR_INLINE F mixAndGain (F h, F xs, float mixAmount, float outputGain) noexcept
{
    return outputGain * (xs + mixAmount * (h - xs));
}

/** Crossfade between the arriving sample and the processed output by the ramped power switch. */
template <typename F>
KELVOR_INLINE F powerCrossfade (F o, F xs, F powerBlend) noexcept
{
    return xs + powerBlend * (o - xs);
}
} // namespace kelvor::output
