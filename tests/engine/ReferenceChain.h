/*
 * Evaluates the compressor one sample at a time, keeping filter, envelope and gain-reduction state
 * in two slots and using eight linear ramps for the switch-like parameters and the tube character.
 * prepare sets the rate, the ramp lengths and their starting values and clears all state; process
 * then moves the ramps toward each block's targets. Every sample runs a detector pass over all
 * main channels first, then a gain and output pass that reads both slots' detector levels, so
 * stereo link compares levels from the same sample. The M policy, FastFunctions or
 * LibraryFunctions, supplies every tanh, exp and decibel conversion.
 */
#pragma once

// A deliberately plain, sample-by-sample evaluation of the compressor's signal chain, written straight
// from the formulas with no hoisting, no passes and no skipped stages. The optimised SignalChain must give
// the same samples. The math functions are a policy, so the same reference can run on our fast functions
// (for bit-exact comparison) or on the C library and juce::Decibels (for a tolerance comparison).

#include "engine/ChainParameters.h"
#include "engine/FastMath.h"
#include "engine/SignalChain.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

struct FastFunctions
{
    static float tanh (float x)  { return kelvor::fastmath::tanh (x); }
    static float exp (float x)   { return kelvor::fastmath::exp (x); }
    // Anything at or below -100 dB becomes exactly 0 gain. Above it the result is 10^(d/20), so -6
    // dB gives about 0.501.
    static float decibelsToGain (float d) { return d > -100.0f ? kelvor::fastmath::exp10 (d * 0.05f) : 0.0f; }
    static float gainToDecibels (float g, float floorDb)
    {
        // Zero or negative gain returns the floor directly. Otherwise 20·log10(g) is raised to the
        // floor, so 1e-6 gives -120 dB and comes back as -96 with the floor used below.
        return g > 0.0f ? std::max (floorDb, kelvor::fastmath::log10 (g) * 20.0f) : floorDb;
    }
};

struct LibraryFunctions
{
    static float tanh (float x)  { return std::tanh (x); }
    static float exp (float x)   { return std::exp (x); }
    static float decibelsToGain (float d) { return juce::Decibels::decibelsToGain (d); }
    static float gainToDecibels (float g, float floorDb) { return juce::Decibels::gainToDecibels (g, floorDb); }
};

template <typename M>
class ReferenceChain
{
public:
    using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    double sampleRate = 44100.0;
    // Slot 0 belongs to channel 0. Slot 1 is shared by channel 1 and any higher channel, for state
    // and for peaks alike.
    float peakEnvelope[2] {}, meanSquare[2] {}, gainReductionDb[2] {}, hpfPrevInput[2] {}, hpfPrevOutput[2] {},
          transformerLowpass[2] {}, dcPrevInput[2] {}, dcPrevOutput[2] {};
    Ramp powerSmoothed, tubeCharacterSmoothed, sidechainOnSmoothed, externalSidechainSmoothed,
         autoGainSmoothed, autoReleaseSmoothed, transformerSmoothed, softClipperSmoothed;

    // Thresholds a normalised switch at 0.5, so the switch ramps only ever aim at exactly 0 or 1.
    static float onOff (float raw) { return raw >= 0.5f ? 1.0f : 0.0f; }
    static float clampf (float v, float lo, float hi) { return std::clamp (v, lo, hi); }

    void prepare (double rate, const ChainParameters& p)
    {
        sampleRate = rate;
        // The switches ramp over 20 ms (882 samples at 44100 Hz) and the character over 30 ms.
        powerSmoothed.reset (rate, 0.02);
        tubeCharacterSmoothed.reset (rate, 0.03);
        sidechainOnSmoothed.reset (rate, 0.02);
        externalSidechainSmoothed.reset (rate, 0.02);
        autoGainSmoothed.reset (rate, 0.02);
        autoReleaseSmoothed.reset (rate, 0.02);
        transformerSmoothed.reset (rate, 0.02);
        softClipperSmoothed.reset (rate, 0.02);

        // Values are set without a ramp, so the first block after prepare runs at the prepared
        // parameters from its first sample.
        powerSmoothed.setCurrentAndTargetValue (onOff (p.power));
        tubeCharacterSmoothed.setCurrentAndTargetValue (p.tubeCharacter);
        sidechainOnSmoothed.setCurrentAndTargetValue (onOff (p.sidechainOn));
        externalSidechainSmoothed.setCurrentAndTargetValue (onOff (p.externalSidechain));
        autoGainSmoothed.setCurrentAndTargetValue (onOff (p.autoGain));
        autoReleaseSmoothed.setCurrentAndTargetValue (onOff (p.autoRelease));
        transformerSmoothed.setCurrentAndTargetValue (onOff (p.transformer));
        softClipperSmoothed.setCurrentAndTargetValue (onOff (p.softClipper));

        for (auto* a : { peakEnvelope, meanSquare, gainReductionDb, hpfPrevInput, hpfPrevOutput,
                         transformerLowpass, dcPrevInput, dcPrevOutput })
            a[0] = a[1] = 0.0f;
    }

    BlockPeaks process (float* const* main, int nMain, const float* const* side, int nSidechain,
                        int numSamples, const ChainParameters& p)
    {
        // The early return skips the setTargetValue calls below, so a call with no main channel
        // leaves every ramp alone.
        BlockPeaks peaks {};

        if (nMain < 1)
            return peaks;

        const float inputGain = M::decibelsToGain (p.input);
        const float thresholdDb = p.threshold;
        const float ratioValue = p.ratio;
        const float attackMs = p.attack;
        const float releaseMs = p.release;
        const float mixAmount = p.mix * 0.01f;
        const float outputGain = M::decibelsToGain (p.output);
        const float drive = p.tubeDrive * 0.01f;
        const float hpfHz = p.sidechainHPF;
        const float linkAmount = p.stereoLink * 0.01f;

        // A changed target starts a fresh ramp from the current value, while an unchanged one lets
        // a running ramp continue. With numSamples 0 the loop never runs, so the fade begins with
        // the next block's first sample.
        powerSmoothed.setTargetValue (onOff (p.power));
        tubeCharacterSmoothed.setTargetValue (p.tubeCharacter);
        sidechainOnSmoothed.setTargetValue (onOff (p.sidechainOn));
        externalSidechainSmoothed.setTargetValue (onOff (p.externalSidechain));
        autoGainSmoothed.setTargetValue (onOff (p.autoGain));
        autoReleaseSmoothed.setTargetValue (onOff (p.autoRelease));
        transformerSmoothed.setTargetValue (onOff (p.transformer));
        softClipperSmoothed.setTargetValue (onOff (p.softClipper));

        const float fs = (float) sampleRate;
        const float dt = (float) (1.0 / std::max (sampleRate, 1.0));
        const bool monoPicksLouder = nMain == 1 && nSidechain != 1;

        // One-pole detector high-pass with a cutoff of at least 20 Hz. At 100 Hz and 48 kHz, rc is
        // 0.0015915 s and hpfCoef is about 0.98709.
        const float rc = 1.0f / (std::max (hpfHz, 20.0f) * 6.2831855f);
        const float hpfCoef = rc / (rc + dt);
        // The peak attack uses 22 % of the attack time, the peak release 48 % of the release time
        // and the mean square 75 % of the attack time, each with a floor and at least one sample.
        // With attack 10 ms at 48 kHz these come to 105.6 and 360 samples.
        const float peakAttackCoef = M::exp (-1.0f / std::max (std::max (0.22f * attackMs, 0.05f) * fs * 0.001f, 1.0f));
        const float peakReleaseCoef = M::exp (-1.0f / std::max (std::max (0.48f * releaseMs, 8.0f) * fs * 0.001f, 1.0f));
        const float rmsCoef = M::exp (-1.0f / std::max (std::max (0.75f * attackMs, 3.0f) * fs * 0.001f, 1.0f));
        // Kept as an exponent because the release exponent is rebuilt per sample from the current
        // reduction. Attack 10 ms at 48 kHz gives -1/480.
        const float grAttackExponent = -1.0f / std::max (attackMs * fs * 0.001f, 1.0f);
        const float slope = 1.0f - 1.0f / ratioValue;

        // The second stage drives along a steeper curve than the first: drive 0.8 gives (0.72 +
        // 0.75) · 0.8 = 1.176, and both are clamped to 1.65. The compensation removes 2·drive² dB,
        // which is 2 dB at full drive.
        const float drive1 = clampf (drive, 0.0f, 1.65f);
        const float stage1Drive = 2.3f * drive1;
        const float stage1Wet = 0.92f * drive1 + 0.4f;
        const float drive2 = clampf ((0.9f * drive + 0.75f) * drive, 0.0f, 1.65f);
        const float stage2WetBase = 0.92f * drive2 + 0.4f;
        const float driveCompensation = M::decibelsToGain (-2.0f * drive * drive);
        const float dcCoef = 0.022736419f / (0.022736419f + dt);

        static constexpr float driveTable[4] = { 0.9f, 1.0f, 1.12f, 1.28f };
        static constexpr float biasTable[4] = { 0.008f, 0.03f, 0.055f, 0.085f };
        static constexpr float wetTable[4] = { 0.16f, 0.3f, 0.44f, 0.58f };

        for (int i = 0; i < numSamples; ++i)
        {
            const float powerBlend = powerSmoothed.getNextValue();
            const float characterPosition = tubeCharacterSmoothed.getNextValue();
            const float hpfBlend = sidechainOnSmoothed.getNextValue();
            const float externalBlend = externalSidechainSmoothed.getNextValue();
            const float autoGainBlend = autoGainSmoothed.getNextValue();
            const float autoReleaseBlend = autoReleaseSmoothed.getNextValue();
            const float transformerBlend = transformerSmoothed.getNextValue();
            const float softClipBlend = softClipperSmoothed.getNextValue();

            // Character blend.
            const float cp = clampf (characterPosition, 0.0f, 3.0f);
            // i0 and i1 bracket the position. At 3.0 both are 3 and t is 0, so no index passes the
            // end of the table. At 1.5, i0 = 1, i1 = 2, t = 0.5 and charDrive is 1.06.
            const int f = (int) std::floor (cp);
            const int i0 = std::clamp (f, 0, 3);
            const int i1 = std::clamp (f, 0, 2) + 1;
            const float t = cp - (float) i0;
            const float charDrive = driveTable[i0] + t * (driveTable[i1] - driveTable[i0]);
            const float charBias = biasTable[i0] + t * (biasTable[i1] - biasTable[i0]);
            const float charWet = wetTable[i0] + t * (wetTable[i1] - wetTable[i0]);

            // Subtracting tanh(bias) keeps an input of 0 at 0, and dividing by 1 + 0.14(k - 1)
            // tempers the level rise as k grows.
            const auto tube = [charBias] (float u, float k, float w)
            {
                return u + w * ((M::tanh (k * u + charBias) - M::tanh (charBias)) * 1.0f / (1.0f + 0.14f * (k - 1.0f)) - u);
            };

            // Detector pass. Each channel keeps its own dry and first-stage samples for its output.
            float detectorLevel[2] {};
            float pre[16] {};

            for (int ch = 0; ch < nMain; ++ch)
            {
                const int s = std::min (ch, 1);
                const float x = main[ch][i];
                const float xIn = inputGain * x;
                peaks.in[s] = std::max (peaks.in[s], std::fabs (xIn));

                const float k1 = charDrive * stage1Drive + 1.0f;
                const float w1 = clampf (charWet * stage1Wet, 0.0f, 0.9f);
                pre[ch] = tube (xIn, k1, w1);

                float e = 0.0f;

                // A mono main with two or more sidechain channels hears the larger magnitude of
                // channels 0 and 1, with channel 0 winning ties. Otherwise channel ch reads
                // sidechain ch, or the last sidechain channel, so a mono sidechain feeds every
                // detector. With no sidechain e stays 0.
                if (nSidechain > 0)
                {
                    if (monoPicksLouder)
                        e = std::fabs (side[1][i]) > std::fabs (side[0][i]) ? side[1][i] : side[0][i];
                    else
                        e = side[std::min (ch, nSidechain - 1)][i];
                }

                // At full external blend with no sidechain, d is pre - pre = 0 exactly, so the
                // detector hears silence.
                const float d = pre[ch] + externalBlend * (e - pre[ch]);
                const float h = hpfCoef * (hpfPrevOutput[s] + d - hpfPrevInput[s]);
                hpfPrevInput[s] = d;
                hpfPrevOutput[s] = h;
                const float det = d + hpfBlend * (h - d);
                const float r = std::fabs (det);
                const float c = r > peakEnvelope[s] ? peakAttackCoef : peakReleaseCoef;
                peakEnvelope[s] = r + c * (peakEnvelope[s] - r);
                const float q = det * det;
                meanSquare[s] = q + rmsCoef * (meanSquare[s] - q);

                // The level is 42 % peak envelope plus 58 % RMS. The max keeps sqrt away from a
                // slightly negative mean square.
                detectorLevel[s] = 0.42f * peakEnvelope[s] + 0.58f * std::sqrt (std::max (meanSquare[s], 0.0f));
            }

            // A mono main copies its level into slot 1, so the link maximum below equals its own
            // level.
            if (nMain == 1)
                detectorLevel[1] = detectorLevel[0];

            // Gain pass.
            for (int ch = 0; ch < nMain; ++ch)
            {
                const int s = std::min (ch, 1);
                const float level = detectorLevel[s];
                const float maxLevel = std::max (detectorLevel[0], detectorLevel[1]);
                // Link pulls each slot toward the louder level. The 1e-6 keeps the argument
                // positive: silence gives -120 dB, which is raised to -96.
                const float L = level + linkAmount * (maxLevel - level) + 0.000001f;
                const float levelDb = M::gainToDecibels (L, -96.0f);
                const float over = levelDb - thresholdDb;

                float target;
                // The 6 dB soft knee meets 0 at over = -3 and slope·3 at over = 3, joining both
                // straight sections. Ratio 4 with over = 4.694 dB gives a target of 3.520 dB.
                if (over <= -3.0f)     target = 0.0f;
                else if (over >= 3.0f) target = over * slope;
                else                   target = slope * (over + 3.0f) * (over + 3.0f) / 12.0f;

                const float g = gainReductionDb[s];
                // Auto release scales the release time from 0.65 with no reduction up to 1.8 at 14
                // dB or more, so heavy reduction recovers more slowly.
                const float releaseScale = 1.0f + autoReleaseBlend * (0.65f + 1.15f * clampf (g / 14.0f, 0.0f, 1.0f) - 1.0f);
                const float exponent = target > g ? grAttackExponent
                                                  : -1.0f / std::max (releaseScale * releaseMs * fs * 0.001f, 1.0f);
                const float gr = target + M::exp (exponent) * (g - target);
                gainReductionDb[s] = gr;
                const float n = clampf (gr / 18.0f, 0.0f, 1.0f);
                // Auto gain returns a third of the reduction: 6 dB of reduction with auto gain on
                // leaves about 4.02 dB.
                const float y = pre[ch] * M::decibelsToGain (-gr) * M::decibelsToGain (0.33f * gr * autoGainBlend);

                // Output stages.
                const float xs = main[ch][i];
                const float lp = transformerLowpass[s] + 0.075f * (y - transformerLowpass[s]);
                transformerLowpass[s] = lp;
                const float yT = y + (0.18f * n + 0.1f) * (M::tanh ((0.6f * n + 1.0f) * ((0.1f * n + 0.1f) * lp + y)) - y);
                const float y1 = y + transformerBlend * (yT - y);

                // The second stage runs on the signal scaled by post and divides post out
                // afterwards, so drive mostly changes the shape rather than the level.
                const float post = (0.5f * n + 0.36f) * drive + 1.0f;
                const float u = y1 * post;
                const float k2 = (1.2f * n + 2.3f) * drive2 * charDrive + 1.0f;
                const float w2 = clampf ((0.22f * n + stage2WetBase) * charWet, 0.0f, 0.9f);
                const float y2 = tube (u, k2, w2) / post * driveCompensation;

                const float y3 = y2 + softClipBlend * (0.96f * M::tanh (1.16f * y2) - y2);

                const float hd = dcCoef * (dcPrevOutput[s] + y3 - dcPrevInput[s]);
                dcPrevInput[s] = y3;
                dcPrevOutput[s] = hd;

                // With power fully off, out is xs exactly, however the processed path ran.
                const float o = outputGain * (xs + mixAmount * (hd - xs));
                const float out = xs + powerBlend * (o - xs);

                main[ch][i] = out;
                peaks.out[s] = std::max (peaks.out[s], std::fabs (out));
            }
        }

        return peaks;
    }
};
