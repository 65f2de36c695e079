// The optimised chain against the plain sample-by-sample reference: identical samples and peaks over
// random parameter sets, switch changes between blocks, bus layouts, block sizes and sample rates.

#include <gtest/gtest.h>

#include "ChainTestSupport.h"
#include "ReferenceChain.h"

#include <cstring>

using namespace chaintest;

namespace
{
// randomParametersEachBlock draws a new random set every block instead of flipping one switch
// every fifth block. wideVectors chooses which SignalChain pass is allowed.
struct EquivalenceCase
{
    const char* name;
    double rate;
    int nMain;
    int nSide;
    std::vector<int> blockSizes;
    bool randomParametersEachBlock;
    bool wideVectors;
};

// gtest uses this to show the case by name in failure messages.
void PrintTo (const EquivalenceCase& c, std::ostream* os) { *os << c.name; }

class SignalChainEquivalence : public ::testing::TestWithParam<EquivalenceCase> {};

// Output samples must be equal as values (the skipped stages may turn a -0 into +0, nothing else).
::testing::AssertionResult samplesEqual (const Channels& a, const Channels& b)
{
    // x == y treats -0 and +0 as equal and fails on any NaN.
    for (int ch = 0; ch < a.size(); ++ch)
        for (int i = 0; i < a.length(); ++i)
        {
            const float x = a.data[(size_t) ch][(size_t) i], y = b.data[(size_t) ch][(size_t) i];
            if (! (x == y))
                return ::testing::AssertionFailure() << "channel " << ch << " sample " << i << ": " << x << " vs " << y;
        }

    return ::testing::AssertionSuccess();
}

TEST_P (SignalChainEquivalence, MatchesPlainEvaluationSampleForSample)
{
    const auto& c = GetParam();
    // The seed differs per layout and rate. Two main and two side channels at 48 kHz give 1234 +
    // 14 + 26 + 48000 = 49274.
    std::mt19937 rng (1234u + (unsigned) c.nMain * 7u + (unsigned) c.nSide * 13u + (unsigned) c.rate);

    constexpr int length = 20000;
    Channels input (c.nMain, length), side (std::max (c.nSide, 1), length);
    fillNoise (input, rng, 0.6f);
    fillNoise (side, rng, 0.9f);

    // Parameters: start from a random set, then per block either a fresh random set or one switch flipped.
    std::vector<ChainParameters> blockParams;
    blockParams.push_back (randomParameters (rng));
    // Every fifth block flips switch (b/5) mod 8, cycling through all eight. Block 5 toggles
    // sidechainOn and block 40 toggles power.
    for (int b = 1; b < 4000; ++b)
    {
        auto p = blockParams.back();
        if (c.randomParametersEachBlock)
        {
            p = randomParameters (rng);
        }
        else if (b % 5 == 0)
        {
            float* switches[] = { &p.power, &p.sidechainOn, &p.externalSidechain, &p.autoGain,
                                  &p.autoRelease, &p.transformer, &p.softClipper, &p.tubeCharacter };
            auto& v = *switches[(size_t) b / 5 % 8];
            // The character jumps 1 to 3 positions on, wrapping at 4. At block 35, b % 3 is 2, so
            // a character of 0 becomes 3.
            v = (&v == &p.tubeCharacter) ? (float) (((int) v + 1 + b % 3) % 4) : 1.0f - v;
        }
        blockParams.push_back (p);
    }

    // Blocks past the 4000 prepared sets reuse the last one.
    const auto paramsFor = [&] (size_t b) { return blockParams[std::min (b, blockParams.size() - 1)]; };

    SignalChain fast;
    fast.setWideVectorsAllowed (c.wideVectors);
    ReferenceChain<FastFunctions> reference;
    // Both chains start at the same parameters, so no ramp is running at the start.
    fast.prepare (c.rate, blockParams[0]);
    reference.prepare (c.rate, blockParams[0]);

    Channels outFast = input, outReference = input;
    std::vector<BlockPeaks> peaksFast, peaksReference;
    runBlocks (fast, outFast, side, c.nSide, c.blockSizes, paramsFor, &peaksFast);
    runBlocks (reference, outReference, side, c.nSide, c.blockSizes, paramsFor, &peaksReference);

    EXPECT_TRUE (samplesEqual (outFast, outReference));
    ASSERT_EQ (peaksFast.size(), peaksReference.size());

    for (size_t b = 0; b < peaksFast.size(); ++b)
        for (int s = 0; s < 2; ++s)
        {
            // Peaks must match exactly, block by block and in both slots.
            ASSERT_EQ (peaksFast[b].in[s], peaksReference[b].in[s]) << "block " << b << " slot " << s;
            ASSERT_EQ (peaksFast[b].out[s], peaksReference[b].out[s]) << "block " << b << " slot " << s;
        }
}

// Includes zero-length blocks and sizes on either side of 128, 256 and 512, so odd remainders
// after a vector pass occur often.
const std::vector<int> mixedSizes { 0, 1, 3, 4, 5, 7, 64, 127, 128, 129, 255, 256, 257, 511, 0, 1000, 33 };

INSTANTIATE_TEST_SUITE_P (Layouts, SignalChainEquivalence, ::testing::Values (
    EquivalenceCase { "stereo_noSide_48k", 48000.0, 2, 0, mixedSizes, false, true },
    EquivalenceCase { "stereo_monoSide_44k1", 44100.0, 2, 1, mixedSizes, false, true },
    EquivalenceCase { "stereo_stereoSide_96k", 96000.0, 2, 2, mixedSizes, false, true },
    EquivalenceCase { "mono_noSide_48k", 48000.0, 1, 0, mixedSizes, false, true },
    EquivalenceCase { "mono_monoSide_22k05", 22050.0, 1, 1, mixedSizes, false, true },
    EquivalenceCase { "mono_stereoSide_picksLouder_48k", 48000.0, 1, 2, mixedSizes, false, true },
    EquivalenceCase { "threeChannels_stereoSide_48k", 48000.0, 3, 2, mixedSizes, false, true },
    EquivalenceCase { "stereo_randomEveryBlock_8k", 8000.0, 2, 2, { 17, 300, 1 }, true, true },
    EquivalenceCase { "stereo_randomEveryBlock_384k", 384000.0, 2, 2, { 129, 2 }, true, true },
    EquivalenceCase { "mono_randomEveryBlock_192k", 192000.0, 1, 2, { 5, 250 }, true, true },
    EquivalenceCase { "stereo_largeBlocks_48k", 48000.0, 2, 2, { 8192, 4096, 8193 }, true, true },
    EquivalenceCase { "stereo_baselineVectors_48k", 48000.0, 2, 2, mixedSizes, false, false },
    EquivalenceCase { "mono_baselineVectors_randomEveryBlock_44k1", 44100.0, 1, 2, { 3, 200 }, true, false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// memcmp compares bits, so unlike samplesEqual this also tells -0 from +0. The two vector widths
// must give identical bits.
TEST (SignalChainAgreement, BaselineAndWideVectorPassesAgreeBitForBit)
{
    std::mt19937 rng (99);
    Channels input (2, 30000), side (2, 30000);
    fillNoise (input, rng, 0.8f);
    fillNoise (side, rng, 0.5f);

    std::vector<ChainParameters> params;
    for (int b = 0; b < 400; ++b)
        params.push_back (randomParameters (rng));
    // Four hundred random sets, repeated in turn.
    const auto paramsFor = [&] (size_t b) { return params[b % params.size()]; };

    SignalChain wide, baseline;
    baseline.setWideVectorsAllowed (false);
    wide.prepare (48000.0, params[0]);
    baseline.prepare (48000.0, params[0]);

    Channels a = input, b = input;
    runBlocks (wide, a, side, 2, { 77, 512 }, paramsFor);
    runBlocks (baseline, b, side, 2, { 77, 512 }, paramsFor);

    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (0, std::memcmp (a.data[(size_t) ch].data(), b.data[(size_t) ch].data(), sizeof (float) * 30000));
}

// Against the C library's functions and juce::Decibels the chain agrees to within rounding noise.
TEST (SignalChainAgreement, StaysWithinRoundingOfLibraryMath)
{
    for (const auto& params : { defaults(), allSwitchesOn() })
    {
        std::mt19937 rng (5);
        Channels input (2, 48000), side (2, 48000);
        fillNoise (input, rng, 0.5f);
        fillNoise (side, rng, 0.5f);

        SignalChain fast;
        ReferenceChain<LibraryFunctions> library;
        fast.prepare (48000.0, params);
        library.prepare (48000.0, params);

        Channels a = input, b = input;
        const auto paramsFor = [&] (size_t) { return params; };
        runBlocks (fast, a, side, 2, { 512 }, paramsFor);
        runBlocks (library, b, side, 2, { 512 }, paramsFor);

        double worst = 0.0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 48000; ++i)
                worst = std::max (worst, (double) std::fabs (a.data[(size_t) ch][(size_t) i] - b.data[(size_t) ch][(size_t) i]));

        // The absolute error must stay under 2e-6 over one second at 48 kHz, both for the defaults
        // and with every switch on.
        EXPECT_LT (worst, 2.0e-6);
    }
}
} // namespace
