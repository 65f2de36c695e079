// The sample-level steps of the chain, one at a time: character blend, tube stages, detector, gain
// computer and output stages.

#include <gtest/gtest.h>

#include "engine/CharacterBlend.h"
#include "engine/Detector.h"
#include "engine/GainComputer.h"
#include "engine/OutputStages.h"
#include "engine/TubeStage.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

using namespace kelvor;

namespace
{
// One row of expected values: a character position and the drive, bias and wet amounts
// CharacterBlend::at should return for it.
struct BlendCase { float position, drive, bias, wet; };

TEST (CharacterBlend, ColumnsAtWholePositionsAndMidpointsBetween)
{
    // Whole positions 0 to 3 are the four columns and the halves are their averages: 1.5 gives
    // (1.0 + 1.12) / 2 = 1.06, (0.03 + 0.055) / 2 = 0.0425 and (0.3 + 0.44) / 2 = 0.37. Positions
    // -2 and 7 expect the first and last column, so positions outside 0 to 3 are held at the ends.
    const BlendCase cases[] = {
        { 0.0f, 0.9f, 0.008f, 0.16f },    { 1.0f, 1.0f, 0.03f, 0.3f },      { 2.0f, 1.12f, 0.055f, 0.44f },
        { 3.0f, 1.28f, 0.085f, 0.58f },   { 1.5f, 1.06f, 0.0425f, 0.37f },  { 0.5f, 0.95f, 0.019f, 0.23f },
        { 2.5f, 1.2f, 0.07f, 0.51f },     { -2.0f, 0.9f, 0.008f, 0.16f },   { 7.0f, 1.28f, 0.085f, 0.58f },
    };

    for (const auto& c : cases)
    {
        const auto b = CharacterBlend::at (c.position);
        EXPECT_NEAR (b.charDrive, c.drive, 1.0e-6f) << c.position;
        // Bias values are about ten times smaller than drive and wet, so their tolerance is
        // tighter.
        EXPECT_NEAR (b.charBias, c.bias, 1.0e-7f) << c.position;
        EXPECT_NEAR (b.charWet, c.wet, 1.0e-6f) << c.position;
    }

    // At the ends the blend is exactly the column, not an interpolation landing next to it.
    EXPECT_EQ (CharacterBlend::at (3.0f).charWet, 0.58f);
    EXPECT_EQ (CharacterBlend::at (0.0f).charBias, 0.008f);
    // A NaN position expects the first column's drive, so a non-number character value lands on a
    // column instead of reaching the tube stages as NaN.
    EXPECT_EQ (CharacterBlend::at (std::nanf ("")).charDrive, 0.9f);
}

TEST (CharacterBlend, TheCharacterRampGlidesThroughWarmAndRich)
{
    // The chain's character ramp: linear, 0.03 s, from "Clean" to "Hot".
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> ramp;
    // With a 0.03 s ramp at 44100 Hz the linear smoother takes 44100 × 0.03 = 1323 steps, the
    // count checked below.
    ramp.reset (44100.0, 0.03);
    ramp.setCurrentAndTargetValue (0.0f);
    ramp.setTargetValue (3.0f);

    bool passedWarm = false, passedRich = false;
    float previous = 0.0f;
    int steps = 0;

    // Each step must rise strictly, and somewhere on the way the blend must come within a small
    // tolerance of the second and third columns, so the glide passes through them.
    while (ramp.isSmoothing())
    {
        const float p = ramp.getNextValue();
        ++steps;
        EXPECT_GT (p, previous);
        previous = p;

        const auto b = CharacterBlend::at (p);
        // Wet and bias must both match at the same step, since one alone could match at a point
        // between columns.
        passedWarm = passedWarm || (std::fabs (b.charWet - 0.3f) < 0.001f && std::fabs (b.charBias - 0.03f) < 0.0002f);
        passedRich = passedRich || (std::fabs (b.charWet - 0.44f) < 0.001f && std::fabs (b.charBias - 0.055f) < 0.0002f);
    }

    // The last value must be exactly the target 3.0, so the ramp ends on the last column itself.
    EXPECT_EQ (steps, 1323);
    EXPECT_EQ (previous, 3.0f);
    EXPECT_TRUE (passedWarm);
    EXPECT_TRUE (passedRich);
}

TEST (TubeStage, SilenceStaysSilentForEveryCharacterAndDrive)
{
    // Steps of 0.25 and 0.125 are exact in binary, so both sweeps reach their ends 3.0 and 1.0
    // without drift.
    for (float position = 0.0f; position <= 3.0f; position += 0.25f)
        for (float drive = 0.0f; drive <= 1.0f; drive += 0.125f)
        {
            const auto c = CharacterBlend::at (position);
            const auto d = TubeDrive::fromDrive (drive);
            // The tanh of the bias is computed once and passed in; at drive 0 the stage formula
            // checked further down subtracts it, which is what makes zero input give exactly zero.
            const float tb = fastmath::tanh (c.charBias);
            const float k1 = tube::firstStageDrive (c.charDrive, d.stage1Drive);
            const float w1 = tube::firstStageWet (c.charWet, d.stage1Wet);
            // EXPECT_EQ, not a tolerance: silence must stay exactly zero for every blend and
            // drive, and in the inner loop for every value of the second stage's n argument from 0
            // to 1.
            EXPECT_EQ (tube::stage (0.0f, k1, w1, c.charBias, tb), 0.0f);

            for (float n = 0.0f; n <= 1.0f; n += 0.5f)
                EXPECT_EQ (output::secondTubeStage (0.0f, n, c.charDrive, c.charWet, c.charBias, tb, d), 0.0f);
        }

    // The transformer and the soft clipper must also map zero to zero.
    EXPECT_EQ (output::transformer (0.0f, 0.7f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ (output::softClipper (0.0f, 1.0f), 0.0f);
}

TEST (TubeStage, WetAmountsNeverExceedPointNine)
{
    for (float position = 0.0f; position <= 3.0f; position += 0.1f)
        for (float drive = 0.0f; drive <= 1.0f; drive += 0.01f)
        {
            const auto c = CharacterBlend::at (position);
            const auto d = TubeDrive::fromDrive (drive);
            // Neither stage's wet amount may exceed 0.9 anywhere in the dense sweep, which would
            // catch a clamp that fails only between grid points.
            EXPECT_LE (tube::firstStageWet (c.charWet, d.stage1Wet), 0.9f);

            for (float n = 0.0f; n <= 1.0f; n += 0.05f)
                EXPECT_LE (output::secondStageWet (n, d.stage2WetBase, c.charWet), 0.9f);
        }

    // "Hot" at full drive and full reduction is where the clamp bites.
    const auto d = TubeDrive::fromDrive (1.0f);
    // Last column's wet 0.58, full drive and n at 1 push the value to the limit, so it must equal
    // 0.9 exactly.
    EXPECT_EQ (output::secondStageWet (1.0f, d.stage2WetBase, 0.58f), 0.9f);
}

TEST (TubeStage, DriveValuesAtTheEndsOfTheDriveRange)
{
    // At drive 0 both drive amounts are zero and the compensation is unity, so the lowest drive
    // setting adds nothing.
    const auto none = TubeDrive::fromDrive (0.0f);
    EXPECT_EQ (none.drive1, 0.0f);
    EXPECT_EQ (none.drive2, 0.0f);
    EXPECT_EQ (none.stage1Wet, 0.4f);
    EXPECT_EQ (none.driveCompensation, 1.0f);
    // Even the highest character drive 1.28 gives a first-stage drive of exactly 1 at drive 0, so
    // there the column sets only bias and wet.
    EXPECT_EQ (tube::firstStageDrive (1.28f, none.stage1Drive), 1.0f);

    // At drive 0 the stage reduces to u + w * (tanh(u + bias) - tanh(bias) - u).
    const float u = 0.6f, w = 0.4f * 0.3f, bias = 0.03f;
    // Worked case: u = 0.6, w = 0.4 × 0.3 = 0.12 (the drive-0 first-stage wet times the second
    // column's wet), bias 0.03; subtracting tanh(bias) makes u = 0 give exactly 0.
    EXPECT_FLOAT_EQ (tube::stage (u, 1.0f, w, bias, std::tanh (bias)), u + w * (std::tanh (u + bias) - std::tanh (bias) - u));

    const auto full = TubeDrive::fromDrive (1.0f);
    EXPECT_EQ (full.drive1, 1.0f);
    EXPECT_FLOAT_EQ (full.drive2, 1.65f);
    // Full drive gives drive2 1.65 and a compensation of 10^-0.1, about 0.794 or -2 dB.
    EXPECT_FLOAT_EQ (full.driveCompensation, std::pow (10.0f, -0.1f));
}

TEST (GainComputer, KneeMeetsBothStraightParts)
{
    // Ratios near the bottom, middle and top of the range, so the knee is checked for shallow and
    // steep slopes alike.
    for (const float ratio : { 1.5f, 4.0f, 50.0f })
    {
        const float slope = GainComputerCoefficients::compute (10.0f, ratio, 48000.0f).slope;
        // The knee runs from 3 below to 3 above the threshold: no reduction at -3 and under, the
        // straight line over × slope from +3 on, and slope × 9 / 12 at the threshold, which is
        // what slope × (over + 3)² / 12 gives at 0.
        EXPECT_EQ (gain::targetReduction (-3.0f, slope), 0.0f);
        EXPECT_EQ (gain::targetReduction (-10.0f, slope), 0.0f);
        EXPECT_FLOAT_EQ (gain::targetReduction (3.0f, slope), 3.0f * slope);
        // Just inside each end the curve must be close to the straight part, so the knee joins
        // both lines without a step.
        EXPECT_NEAR (gain::targetReduction (-3.0f + 1.0e-3f, slope), 0.0f, 1.0e-6f);
        EXPECT_NEAR (gain::targetReduction (3.0f - 1.0e-3f, slope), 3.0f * slope, 1.0e-3f);
        EXPECT_FLOAT_EQ (gain::targetReduction (0.0f, slope), slope * 9.0f / 12.0f);

        // Monotonic through the knee.
        float previous = 0.0f;
        // In steps of 0.01 through the knee and beyond, each target must be no lower than the one
        // before.
        for (float over = -3.0f; over <= 6.0f; over += 0.01f)
        {
            const float t = gain::targetReduction (over, slope);
            EXPECT_GE (t, previous);
            previous = t;
        }
    }
}

TEST (GainComputer, RatioOneNeverReducesAndFiftyHasSlopePointNineEight)
{
    // Ratio 1 gives a slope of exactly 0 and ratio 50 gives 0.98; both fit 1 − 1/ratio.
    EXPECT_EQ (GainComputerCoefficients::compute (18.0f, 1.0f, 48000.0f).slope, 0.0f);
    EXPECT_FLOAT_EQ (GainComputerCoefficients::compute (18.0f, 50.0f, 48000.0f).slope, 0.98f);

    // With slope 0 no level over the threshold, however far, gives any reduction.
    for (float over = -100.0f; over < 200.0f; over += 0.5f)
        EXPECT_EQ (gain::targetReduction (over, 0.0f), 0.0f);
}

TEST (GainComputer, SilenceReadsAsMinus96AndGivesNoTarget)
{
    // Silent channels at full link leave only the 0.000001 added to every linked level, keeping it
    // above zero before it goes to decibels.
    const float linked = gain::linkedLevel (0.0f, 0.0f, 1.0f);
    EXPECT_EQ (linked, 0.000001f);
    // 0.000001 is -120 dB, below the -96 dB floor, so silence reads exactly -96.
    EXPECT_EQ (fastmath::gainToDecibels (linked, -96.0f), -96.0f);

    // Every threshold from -40 to 0 lies above -96, so silence is never over it and the target
    // stays 0.
    for (float threshold = -40.0f; threshold <= 0.0f; threshold += 1.0f)
        EXPECT_EQ (gain::targetForLevel (linked, threshold, 0.98f), 0.0f);
}

TEST (GainComputer, StereoLinkBetweenOwnAndLouderLevel)
{
    // The level moves linearly from the channel's own level at link 0 to the louder one at link 1:
    // at 0.5, 0.2 + 0.5 × (0.8 − 0.2) = 0.5, each plus the 0.000001 offset.
    EXPECT_FLOAT_EQ (gain::linkedLevel (0.2f, 0.8f, 1.0f), 0.8f + 0.000001f);
    EXPECT_FLOAT_EQ (gain::linkedLevel (0.2f, 0.8f, 0.0f), 0.2f + 0.000001f);
    EXPECT_FLOAT_EQ (gain::linkedLevel (0.2f, 0.8f, 0.5f), 0.5f + 0.000001f);
}

TEST (GainComputer, ReleaseScaleRunsFromPointSixFiveToOnePointEight)
{
    // With the second argument at 0 the scale is 1 whatever the first.
    EXPECT_EQ (gain::releaseScale (5.0f, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ (gain::releaseScale (0.0f, 1.0f), 0.65f);
    EXPECT_FLOAT_EQ (gain::releaseScale (14.0f, 1.0f), 1.8f);
    EXPECT_FLOAT_EQ (gain::releaseScale (40.0f, 1.0f), 1.8f);
    // At full amount the scale is linear from 0.65 at 0 to 1.8 at 14 and held there above: at 7,
    // 0.65 + (1.8 − 0.65) × 7 / 14 = 1.225.
    EXPECT_FLOAT_EQ (gain::releaseScale (7.0f, 1.0f), 1.225f);
}

TEST (GainComputer, EqualTargetUsesTheReleaseCoefficientAndAutoGainGivesBackAThird)
{
    // The third argument is chosen only when the first is strictly greater than the second; equal
    // values take the fourth, the release side in the test's name.
    EXPECT_EQ (lanes::chooseIfGreater (2.0f, 2.0f, 0.1f, 0.9f), 0.9f);
    EXPECT_EQ (lanes::chooseIfGreater (2.5f, 2.0f, 0.1f, 0.9f), 0.1f);
    EXPECT_EQ (lanes::chooseIfGreater (1.5f, 2.0f, 0.1f, 0.9f), 0.9f);

    // No reduction maps to 0, 9 dB to 0.5 and 30 dB to 1, the top of the range.
    EXPECT_EQ (gain::normalisedReduction (0.0f), 0.0f);
    EXPECT_FLOAT_EQ (gain::normalisedReduction (9.0f), 0.5f);
    EXPECT_EQ (gain::normalisedReduction (30.0f), 1.0f);

    EXPECT_FLOAT_EQ (gain::applyReduction (1.0f, 6.0f, 0.0f), std::pow (10.0f, -0.3f));
    // Auto gain gives back 1.98 dB of the 6 dB reduction, that is 0.33 × 6, so the gain is
    // 10^(−0.3 + 0.099).
    EXPECT_FLOAT_EQ (gain::applyReduction (1.0f, 6.0f, 1.0f), std::pow (10.0f, -0.3f) * std::pow (10.0f, 0.099f));
    EXPECT_EQ (gain::applyReduction (1.0f, 100.0f, 0.0f), 0.0f);     // -100 dB and below is silence
    // Without make-up the result must equal the auto-gain-off form bit for bit.
    EXPECT_EQ (gain::applyReductionWithoutMakeUp (0.7f, 3.0f), gain::applyReduction (0.7f, 3.0f, 0.0f));
}

TEST (Detector, HighPassKeepsRunningWhileSwitchedOut)
{
    // A constant input: the high-pass output decays while the detector, with the filter out, hears the
    // constant itself. Switching the filter in later finds the filter already settled.
    const auto k = DetectorCoefficients::compute (90.0f, 18.0f, 240.0f, 48000.0f, 1.0f / 48000.0f);
    // State that step updates in place; the checks below show hpi ends as the last input, hpo as
    // the filter output, pe as the peak envelope and ms as the mean square.
    float hpi = 0.0f, hpo = 0.0f, pe = 0.0f, ms = 0.0f;

    // One second of the constant with the filter amount at 0: the filter still runs, so its output
    // decays while the envelopes follow the unfiltered 0.5.
    for (int i = 0; i < 48000; ++i)
        detector::step (0.5f, 0.0f, 0.0f, 0.0f, k, hpi, hpo, pe, ms);

    EXPECT_EQ (hpi, 0.5f);
    EXPECT_LT (std::fabs (hpo), 1.0e-5f);
    EXPECT_NEAR (pe, 0.5f, 1.0e-5f);
    // The mean square of a constant 0.5 is 0.5² = 0.25.
    EXPECT_NEAR (ms, 0.25f, 1.0e-5f);

    // Filter fully in: the detector now hears the settled (near zero) high-pass output.
    detector::step (0.5f, 0.0f, 0.0f, 1.0f, k, hpi, hpo, pe, ms);
    // One step is enough for the peak to fall, which shows the filter state was kept current while
    // out.
    EXPECT_LT (pe, 0.5f);
}

TEST (Detector, ExternalSourceReplacesTheInternalOne)
{
    const auto k = DetectorCoefficients::compute (20.0f, 10.0f, 100.0f, 48000.0f, 1.0f / 48000.0f);

    // Fully external: the internal source is not heard at all.
    float hpiA = 0.0f, hpoA = 0.0f, peA = 0.0f, msA = 0.0f, hpiB = 0.0f, hpoB = 0.0f, peB = 0.0f, msB = 0.0f;
    // Internal inputs 0.9 and −0.4 differ in sign and size; with external amount 1 and the same
    // external 0.2, both fresh states must end equal.
    detector::step (0.9f, 0.2f, 1.0f, 0.0f, k, hpiA, hpoA, peA, msA);
    detector::step (-0.4f, 0.2f, 1.0f, 0.0f, k, hpiB, hpoB, peB, msB);
    EXPECT_FLOAT_EQ (peA, peB);
    EXPECT_FLOAT_EQ (msA, msB);
}

TEST (Detector, TimeConstantsKeepTheirFloors)
{
    const float fs = 48000.0f, dt = 1.0f / fs;
    // Attack 0.5 ms and release 30 ms are the low ends of the ranges randomParameters uses, so the
    // floors take effect.
    const auto fast = DetectorCoefficients::compute (90.0f, 0.5f, 30.0f, fs, dt);
    // Mean square: 0.75 x 0.5 ms is below the 3 ms floor.
    EXPECT_FLOAT_EQ (fast.rmsCoef, std::exp (-1.0f / (3.0f * fs * 0.001f)));
    // Each coefficient has the one-pole form exp(−1 / samples), with samples = time in ms × fs ×
    // 0.001.
    EXPECT_FLOAT_EQ (fast.peakAttackCoef, std::exp (-1.0f / (0.11f * fs * 0.001f)));
    EXPECT_FLOAT_EQ (fast.peakReleaseCoef, std::exp (-1.0f / (14.4f * fs * 0.001f)));

    // At a very low rate every time constant is at least one sample.
    const auto slow = DetectorCoefficients::compute (500.0f, 0.5f, 30.0f, 100.0f, 0.01f);
    // At 100 Hz one sample lasts 10 ms, longer than the attack time, so the time constant is held
    // at one sample and the coefficient is exp(−1).
    EXPECT_FLOAT_EQ (slow.peakAttackCoef, std::exp (-1.0f));

    // The high-pass corner never goes below 20 Hz.
    EXPECT_EQ (DetectorCoefficients::compute (5.0f, 18.0f, 240.0f, fs, dt).hpfCoef,
               DetectorCoefficients::compute (20.0f, 18.0f, 240.0f, fs, dt).hpfCoef);
}

TEST (DetectorLevel, WeightsPeakAndRms)
{
    // The level weights the peak by 0.42 and the root of the mean square by 0.58: for 1 and 0.25,
    // 0.42 + 0.58 × 0.5 = 0.71.
    EXPECT_FLOAT_EQ (detector::level (1.0f, 0.25f), 0.42f + 0.58f * 0.5f);
    EXPECT_EQ (detector::level (0.0f, -1.0e-9f), 0.0f);   // a mean square rounded below 0 counts as 0
}

TEST (OutputStages, DcBlockerRemovesAnOffsetWithASevenHertzCorner)
{
    const float fs = 48000.0f;
    const float dcCoef = output::dcBlockerCoefficient (1.0f / fs);
    float pi = 0.0f, po = 0.0f, h = 0.0f;

    // Half a second of a constant 0.8 at 48000 Hz must leave less than 0.8 × 10⁻⁴ at the output.
    for (int i = 0; i < 24000; ++i)
        h = output::dcBlockerStep (0.8f, dcCoef, pi, po);

    EXPECT_LT (std::fabs (h), 0.8f * 1.0e-4f);   // the float recursion's rounding floor, about -80 dB

    // A 7 Hz sine comes out about 3 dB down.
    pi = po = 0.0f;
    float peak = 0.0f;
    for (int i = 0; i < 96000; ++i)
    {
        // Two seconds of a 7 Hz sine; only samples after the first second count, once the start-up
        // has passed. At a -3 dB corner the amplitude is 1/√2 ≈ 0.7071.
        const float y = output::dcBlockerStep (std::sin (2.0f * 3.14159265f * 7.0f * (float) i / fs), dcCoef, pi, po);
        if (i > 48000)
            peak = std::max (peak, std::fabs (y));
    }
    EXPECT_NEAR (peak, 0.7071f, 0.01f);
}

TEST (OutputStages, TransformerLowpassRunsAtFixedCoefficientAndBlendsOnlyWhenOn)
{
    float lp = 0.0f;
    // The lowpass moves a fixed 0.075 of the way to its input each step and updates lp in place:
    // 0.075, then 0.075 + 0.925 × 0.075 = 0.144375.
    EXPECT_FLOAT_EQ (output::transformerLowpassStep (lp, 1.0f), 0.075f);
    EXPECT_FLOAT_EQ (output::transformerLowpassStep (lp, 1.0f), 0.075f + 0.075f * 0.925f);

    // With the last argument at 0 both stages pass the sample unchanged, bit for bit; at 1 the
    // clipper gives 0.96 × tanh(1.16 × x).
    EXPECT_EQ (output::transformer (0.3f, 0.5f, lp, 0.0f), 0.3f);
    EXPECT_NE (output::transformer (0.3f, 0.5f, lp, 1.0f), 0.3f);
    EXPECT_EQ (output::softClipper (0.3f, 0.0f), 0.3f);
    EXPECT_FLOAT_EQ (output::softClipper (0.3f, 1.0f), 0.96f * std::tanh (1.16f * 0.3f));
}

TEST (OutputStages, MixAndPowerCrossfade)
{
    // The second argument is the dry sample: mix 0 gives 0.5 × 2 = 1, mix 1 gives the first
    // argument, 0.2 × 2 = 0.4, and mix 0.5 at gain 1 the average 0.35.
    EXPECT_FLOAT_EQ (output::mixAndGain (0.2f, 0.5f, 0.0f, 2.0f), 1.0f);    // dry only, output gain applies
    EXPECT_FLOAT_EQ (output::mixAndGain (0.2f, 0.5f, 1.0f, 2.0f), 0.4f);
    EXPECT_FLOAT_EQ (output::mixAndGain (0.2f, 0.5f, 0.5f, 1.0f), 0.35f);
    EXPECT_EQ (output::powerCrossfade (0.9f, 0.5f, 0.0f), 0.5f);           // off: the arriving sample itself
    // With power 1 the first argument comes out.
    EXPECT_FLOAT_EQ (output::powerCrossfade (0.9f, 0.5f, 1.0f), 0.9f);
}
} // namespace
