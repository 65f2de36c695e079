// Behaviour of the whole chain: ramps, the power crossfade, sidechain selection, silence, the meters'
// block peaks, hand-worked samples and robustness against extreme input.

#include <gtest/gtest.h>

#include "ChainTestSupport.h"
#include "ReferenceChain.h"

using namespace chaintest;

namespace
{
// Runs one mono block with no sidechain on a copy of x and returns the processed copy. The block
// peaks are passed back when asked for.
std::vector<float> process (SignalChain& chain, std::vector<float> x, const ChainParameters& p, BlockPeaks* peaks = nullptr)
{
    float* main[1] = { x.data() };
    const auto pk = chain.process (main, 1, nullptr, 0, (int) x.size(), p);
    if (peaks != nullptr)
        *peaks = pk;
    return x;
}

// The same seed, length and amplitude always give the same samples.
std::vector<float> noiseSignal (int length, unsigned seed, float amplitude)
{
    std::mt19937 rng (seed);
    Channels c (1, length);
    fillNoise (c, rng, amplitude);
    return c.data[0];
}

//==============================================================================
TEST (SignalChain, ZeroSampleBlockReturnsZeroPeaksAndLeavesTheAudioPathAsItWas)
{
    const auto p = defaults();
    SignalChain withEmptyBlocks, without;
    withEmptyBlocks.prepare (48000.0, p);
    without.prepare (48000.0, p);

    auto signal = noiseSignal (4096, 1, 0.5f);
    float untouched = 0.123f;
    // A single float sits behind both channel pointers; a zero-length block must neither read nor
    // write it.
    float* main[2] = { &untouched, &untouched };

    for (int round = 0; round < 4; ++round)
    {
        const auto peaks = withEmptyBlocks.process (main, 2, nullptr, 0, 0, p);
        EXPECT_EQ (peaks.in[0], 0.0f);
        EXPECT_EQ (peaks.in[1], 0.0f);
        EXPECT_EQ (peaks.out[0], 0.0f);
        EXPECT_EQ (peaks.out[1], 0.0f);
        EXPECT_EQ (untouched, 0.123f);

        // Each real block must match a chain that never saw empty blocks, so an empty block leaves
        // filters, envelopes and ramps as they were.
        const std::vector<float> block (signal.begin() + round * 1024, signal.begin() + (round + 1) * 1024);
        EXPECT_EQ (process (withEmptyBlocks, block, p), process (without, block, p));
    }
}

TEST (SignalChain, ZeroSampleBlockStartsTheRampsItsParametersAskFor)
{
    // A power change arriving with an empty block fades over the next real block, exactly as in the
    // plain evaluation.
    auto on = defaults();
    auto off = on;
    off.power = 0.0f;

    SignalChain chain;
    ReferenceChain<FastFunctions> reference;
    chain.prepare (44100.0, on);
    reference.prepare (44100.0, on);

    Channels a (1, 2000), b (1, 2000);
    a.data[0] = b.data[0] = noiseSignal (2000, 2, 0.5f);
    auto pa = a.pointers(), pb = b.pointers();

    // The empty block only sets the power-off target; the fade itself starts with the first real
    // sample.
    chain.process (pa.data(), 1, nullptr, 0, 0, off);
    reference.process (pb.data(), 1, nullptr, 0, 0, off);
    chain.process (pa.data(), 1, nullptr, 0, 2000, off);
    reference.process (pb.data(), 1, nullptr, 0, 2000, off);

    EXPECT_EQ (a.data[0], b.data[0]);
    // At 44100 Hz the power fade is 882 steps, so index 881 is the first sample at blend 0 and
    // must equal the dry input exactly.
    EXPECT_EQ (a.data[0][881], noiseSignal (2000, 2, 0.5f)[881]);
}

TEST (SignalChain, FirstBlockRunsWithoutRamps)
{
    const auto input = noiseSignal (512, 3, 0.7f);

    // Unprepared: every ramp lasts 0 samples.
    {
        auto p = defaults();
        p.power = 0.0f;
        // Never prepared: the rate reads 44100, and the power-off value must apply from the very
        // first sample.
        SignalChain fresh;
        EXPECT_EQ (fresh.getSampleRate(), 44100.0);
        EXPECT_EQ (process (fresh, input, p), input);
    }

    // Prepared with power off: the arriving samples pass from the first sample on.
    for (const double rate : { 8000.0, 44100.0, 384000.0 })
    {
        auto p = defaults();
        p.power = 0.0f;
        SignalChain chain;
        // prepare takes power off as its current value, so nothing fades in from on at any rate.
        chain.prepare (rate, p);
        EXPECT_EQ (process (chain, input, p), input) << rate;
    }

    // Prepared with power on and mix 0: output gain times the arriving sample from the first sample on.
    {
        auto p = defaults();
        p.mix = 0.0f;
        p.output = 6.0f;
        SignalChain chain;
        chain.prepare (48000.0, p);
        const auto out = process (chain, input, p);
        // 6 dB as 10^0.3, about 1.9953. The tolerance allows for the chain computing it its own
        // way.
        const float g = std::pow (10.0f, 0.3f);

        for (size_t i = 0; i < input.size(); ++i)
            ASSERT_NEAR (out[i], g * input[i], 1.0e-6f) << i;
    }
}

struct FadeCase { double rate; int fadeLength; };

class PowerFade : public ::testing::TestWithParam<FadeCase> {};

TEST_P (PowerFade, FadesLinearlyToTheInputAndBackWhileTheChainKeepsRunning)
{
    // fadeLength is the 20 ms ramp in samples at that rate, for example 960 at 48 kHz.
    const auto [rate, fadeLength] = GetParam();
    auto on = allSwitchesOn();
    on.externalSidechain = 0.0f;
    on.threshold = -30.0f;
    auto off = on;
    off.power = 0.0f;

    // Long enough for 1000 samples on, a fade, 1000 samples off, a fade back, and then 2000 more
    // samples after that fade.
    const int length = 3 * fadeLength + 4000;
    const auto input = noiseSignal (length, 4, 0.6f);

    SignalChain alwaysOn, switched;
    alwaysOn.prepare (rate, on);
    switched.prepare (rate, on);

    // This run never switches off; its samples are the target for the parts where power is on.
    const auto processed = process (alwaysOn, input, on);

    // Switch off after 1000 samples, back on after another fade and 1000 samples.
    const int offAt = 1000, backOnAt = offAt + fadeLength + 1000;
    std::vector<float> out;
    for (const auto& [from, to, params] : { std::tuple (0, offAt, on), std::tuple (offAt, backOnAt, off), std::tuple (backOnAt, length, on) })
    {
        const auto block = process (switched, std::vector<float> (input.begin() + from, input.begin() + to), params);
        out.insert (out.end(), block.begin(), block.end());
    }

    for (int i = 0; i < offAt; ++i)
        ASSERT_EQ (out[(size_t) i], processed[(size_t) i]) << i;

    for (int k = 0; k < fadeLength; ++k)
    {
        const size_t i = (size_t) (offAt + k);
        // The first sample after the switch has already moved one ramp step, so its blend is 1 -
        // 1/960 at 48 kHz.
        const float blend = 1.0f - (float) (k + 1) / (float) fadeLength;
        ASSERT_NEAR (out[i], input[i] + blend * (processed[i] - input[i]), 1.0e-5f) << k;
    }

    // After the fade: the arriving samples exactly.
    for (int i = offAt + fadeLength - 1; i < backOnAt; ++i)
        ASSERT_EQ (out[(size_t) i], input[(size_t) i]) << i;

    // Back on: the detector and gain reduction kept running, so once the fade is over the output is
    // exactly that of a chain that never switched off.
    for (int i = backOnAt + fadeLength - 1; i < length; ++i)
        ASSERT_EQ (out[(size_t) i], processed[(size_t) i]) << i;
}

// The 20 ms fade at each rate: 882, 960, 160 and 1920 samples.
INSTANTIATE_TEST_SUITE_P (Rates, PowerFade, ::testing::Values (FadeCase { 44100.0, 882 }, FadeCase { 48000.0, 960 },
                                                                 FadeCase { 8000.0, 160 }, FadeCase { 96000.0, 1920 }));

TEST (SignalChain, CharacterGlideFromCleanToHotMatchesThePlainEvaluation)
{
    auto clean = defaults();
    clean.tubeCharacter = 0.0f;
    clean.tubeDrive = 80.0f;
    // Drive 80 % makes the character tables clearly audible. The glide to Hot lasts 30 ms, which
    // is 1323 samples at 44100 Hz.
    auto hot = clean;
    hot.tubeCharacter = 3.0f;

    for (const int nMain : { 1, 2 })
    {
        SignalChain chain;
        ReferenceChain<FastFunctions> reference;
        chain.prepare (44100.0, clean);
        reference.prepare (44100.0, clean);

        std::mt19937 rng (6);
        Channels a (nMain, 3000), side (1, 3000);
        fillNoise (a, rng, 0.8f);
        Channels b = a, steadyHot = a;

        // A first block of 100 samples at Clean, then Hot, so the glide starts at sample 100.
        runBlocks (chain, a, side, 0, { 100, 3000 }, [&] (size_t block) { return block == 0 ? clean : hot; });
        runBlocks (reference, b, side, 0, { 100, 3000 }, [&] (size_t block) { return block == 0 ? clean : hot; });
        EXPECT_EQ (a.data, b.data);

        // The glide changes the sound well before its end, and differs from an instant switch.
        SignalChain instant;
        instant.prepare (44100.0, hot);
        runBlocks (instant, steadyHot, side, 0, { 100, 3000 }, [&] (size_t) { return hot; });
        // Sample 150 lies 50 samples into a glide that runs until sample 1422.
        EXPECT_NE (a.data[0][150], steadyHot.data[0][150]);
    }
}

//==============================================================================
// Which sidechain sample each detector hears.
std::vector<float> runWithSidechain (int nMain, const std::vector<std::vector<float>>& sidechain, const ChainParameters& p)
{
    // The main noise uses a fixed seed, so two calls differ only through the sidechain. All main
    // channels are returned end to end.
    const int length = (int) sidechain[0].size();
    std::mt19937 rng (7);
    Channels main (nMain, length);
    fillNoise (main, rng, 0.3f);

    Channels side ((int) sidechain.size(), length);
    side.data = sidechain;

    SignalChain chain;
    chain.prepare (48000.0, p);
    runBlocks (chain, main, side, side.size(), { 256 }, [&] (size_t) { return p; });

    std::vector<float> all;
    for (auto& c : main.data)
        all.insert (all.end(), c.begin(), c.end());
    return all;
}

// Link 0 lets each channel follow only its own detector, and threshold -35 dB with ratio 8 makes
// the sidechain's level plainly visible in the output.
ChainParameters externalDetector()
{
    auto p = defaults();
    p.externalSidechain = 1.0f;
    p.threshold = -35.0f;
    p.ratio = 8.0f;
    p.stereoLink = 0.0f;
    return p;
}

TEST (SidechainSelection, MonoMainHearsTheLouderOfTwoSidechainChannels)
{
    const int length = 9600;
    std::vector<float> loud (length), quiet (length), louder (length);
    std::mt19937 rng (8);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    for (int i = 0; i < length; ++i)
    {
        loud[(size_t) i] = 0.8f * dist (rng);
        quiet[(size_t) i] = 0.05f * dist (rng);
        // The sample-by-sample louder of the two, which a one-channel sidechain run should
        // reproduce.
        louder[(size_t) i] = std::fabs (loud[(size_t) i]) >= std::fabs (quiet[(size_t) i]) ? loud[(size_t) i] : quiet[(size_t) i];
    }

    const auto p = externalDetector();
    const auto picked = runWithSidechain (1, { quiet, loud }, p);
    EXPECT_EQ (picked, runWithSidechain (1, { louder }, p));
    EXPECT_EQ (picked, runWithSidechain (1, { loud, quiet }, p));   // channel order does not matter
    EXPECT_NE (picked, runWithSidechain (1, { quiet }, p));

    // On a tie channel 0 wins.
    std::vector<float> negated (loud);
    for (auto& v : negated)
        v = -v;
    // loud and its negation tie in magnitude on every sample, so channel 0 must be picked. The
    // second check shows that the pick shows up in the output.
    EXPECT_EQ (runWithSidechain (1, { loud, negated }, p), runWithSidechain (1, { loud }, p));
    EXPECT_NE (runWithSidechain (1, { loud }, p), runWithSidechain (1, { negated }, p));
}

TEST (SidechainSelection, StereoMainWithMonoSidechainFeedsBothDetectorsFromIt)
{
    const int length = 9600;
    std::vector<float> a (length), b (length);
    std::mt19937 rng (9);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    for (int i = 0; i < length; ++i)
    {
        a[(size_t) i] = 0.8f * dist (rng);
        b[(size_t) i] = 0.02f * dist (rng);
    }

    const auto p = externalDetector();
    // A mono sidechain must act like that signal on both channels, while a different second
    // channel must change the result.
    EXPECT_EQ (runWithSidechain (2, { a }, p), runWithSidechain (2, { a, a }, p));
    EXPECT_NE (runWithSidechain (2, { a, b }, p), runWithSidechain (2, { a, a }, p));
}

TEST (SidechainSelection, ExternalDetectorWithoutSidechainNeverReducesGain)
{
    // With the detector on the (missing) sidechain the gain reduction stays at exactly 0, as with ratio 1.
    auto external = defaults();
    external.externalSidechain = 1.0f;
    external.threshold = -40.0f;
    auto ratioOne = defaults();
    ratioOne.ratio = 1.0f;
    ratioOne.threshold = -40.0f;

    // In the reference evaluation the missing sidechain makes the detector input exactly 0. Its
    // level is then -96 dB, 56 dB under threshold, so the target is 0. Ratio 1 gives a slope of 0
    // and so also a target of 0. Both chains therefore apply no reduction at all.
    for (const int nMain : { 1, 2 })
    {
        std::mt19937 rng (10);
        Channels x (nMain, 20000), side (1, 20000);
        fillNoise (x, rng, 0.9f);
        Channels y = x;

        SignalChain a, b;
        a.prepare (48000.0, external);
        b.prepare (48000.0, ratioOne);
        runBlocks (a, x, side, 0, { 512 }, [&] (size_t) { return external; });
        runBlocks (b, y, side, 0, { 512 }, [&] (size_t) { return ratioOne; });
        EXPECT_EQ (x.data, y.data);
    }
}

//==============================================================================
TEST (SignalChain, SilenceInGivesSilenceOut)
{
    std::mt19937 rng (11);

    for (int round = 0; round < 40; ++round)
    {
        const auto p = randomParameters (rng);
        // Alternates mono and stereo mains and cycles through no, mono and stereo sidechains.
        const int nMain = 1 + round % 2, nSide = round % 3;
        Channels main (nMain, 3000), side (std::max (nSide, 1), 3000);
        fillNoise (side, rng, 1.0f);   // a loud sidechain may compress, but silence stays silence

        SignalChain chain;
        chain.prepare (round % 4 == 0 ? 8000.0 : 48000.0, p);
        std::vector<BlockPeaks> peaks;
        runBlocks (chain, main, side, nSide, { 1, 100, 1024 }, [&] (size_t) { return p; }, &peaks);

        // The tube stage maps 0 to 0 and the gain stages only multiply, so the output stays 0
        // however hard the sidechain compresses.
        for (auto& c : main.data)
            for (const float v : c)
                ASSERT_EQ (v, 0.0f) << "round " << round;

        for (const auto& pk : peaks)
            ASSERT_EQ (pk.out[0] + pk.out[1] + pk.in[0] + pk.in[1], 0.0f);
    }
}

TEST (SignalChain, ConstantOffsetIsRemoved)
{
    auto p = defaults();
    SignalChain chain;
    chain.prepare (48000.0, p);

    const auto out = process (chain, std::vector<float> (48000, 0.25f), p);
    // The blocker's time constant is about 1091 samples at 48 kHz, so most of the offset is still
    // there at sample 100.
    EXPECT_GT (out[100], 0.1f);
    // Single-precision rounding of the blocker's input difference leaves a floor near -84 dB.
    EXPECT_LT (std::fabs (out.back()), 0.25f * 1.0e-4f);
}

TEST (SignalChain, BlockPeaksMeasureInputAfterInputGainAndTheWrittenOutput)
{
    auto p = defaults();
    p.input = 6.0f;
    std::mt19937 rng (12);

    for (const int nMain : { 1, 2 })
    {
        Channels x (nMain, 700), side (1, 700);
        fillNoise (x, rng, 0.4f);
        // A fixed peak that must be the largest input sample, since the expected channel 0 input
        // peak is 0.9 times the gain.
        x.data[0][300] = -0.9f;
        Channels original = x;

        SignalChain chain;
        chain.prepare (48000.0, p);
        auto ptrs = x.pointers();
        const auto peaks = chain.process (ptrs.data(), nMain, nullptr, 0, 700, p);

        const float gain = std::pow (10.0f, 0.3f);
        EXPECT_FLOAT_EQ (peaks.in[0], 0.9f * gain);

        for (int s = 0; s < nMain; ++s)
        {
            float in = 0.0f, out = 0.0f;
            for (int i = 0; i < 700; ++i)
            {
                in = std::max (in, std::fabs (original.data[(size_t) s][(size_t) i] * gain));
                out = std::max (out, std::fabs (x.data[(size_t) s][(size_t) i]));
            }
            // Input peaks are compared within float tolerance because the test computes its gain
            // with std::pow. Output peaks must match exactly, since they come from the written
            // samples.
            EXPECT_FLOAT_EQ (peaks.in[s], in);
            EXPECT_EQ (peaks.out[s], out);
        }

        // A mono main leaves slot 1 at zero.
        if (nMain == 1)
        {
            EXPECT_EQ (peaks.in[1], 0.0f);
            EXPECT_EQ (peaks.out[1], 0.0f);
        }
    }
}

//==============================================================================
// Samples worked out from the formulas: 48 kHz, mono, Clean, drive 0, ratio 4, attack 10 ms,
// release 100 ms, detector high-pass out, soft clipper and transformer off; input 0.5, 0.5, -0.25.
//   first stage:  k1 = 1, w1 = 0.16 * 0.4 = 0.064; pre = x + w1 * (tanh(x + 0.008) - tanh(0.008) - x)
//                 pre(0.5) = 0.497464679, pre(-0.25) = -0.249704561
//   detector:     peak attack exp(-1/105.6), mean square exp(-1/360); level 0.0171655, 0.0253958, 0.0276336
//   threshold 0:  over = -35.3 dB, no reduction; the second stage (k2 = 1, w2 = 0.064) and the 7 Hz
//                 DC blocker (dcCoef = 0.022736419 / (0.022736419 + 1/48000)) give the outputs below.
//   threshold -40: over = 4.694 dB (above the knee): target 3.52023 dB, after one attack step
//                 (exp(-1/480)) 0.00732617 dB of reduction, then 0.0199471 and 0.0336866 dB.
struct WorkedCase { float threshold; float expected[3]; };

TEST (SignalChain, SamplesWorkedOutFromTheFormulas)
{
    // The -40 dB outputs sit slightly below the 0 dB ones by the small reductions worked out
    // above.
    const WorkedCase cases[] = { { 0.0f, { 0.494511684f, 0.494058979f, -0.250086858f } },
                                 { -40.0f, { 0.494097927f, 0.492933619f, -0.249122939f } } };

    for (const auto& c : cases)
    {
        auto p = defaults();
        p.threshold = c.threshold;
        p.attack = 10.0f;
        p.release = 100.0f;
        p.tubeDrive = 0.0f;
        p.tubeCharacter = 0.0f;
        p.sidechainOn = 0.0f;
        p.softClipper = 0.0f;

        SignalChain chain;
        chain.prepare (48000.0, p);
        const auto out = process (chain, { 0.5f, 0.5f, -0.25f }, p);

        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR (out[(size_t) i], c.expected[i], 1.0e-6f) << "threshold " << c.threshold << " sample " << i;
    }
}

//==============================================================================
// Extreme but finite input and any parameters in range: no crash, nothing non-finite.
TEST (SignalChain, ExtremeInputStaysFinite)
{
    std::mt19937 rng (13);
    const double rates[] = { 8000.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 };
    std::uniform_int_distribution<int> blockSize (0, 8192);
    std::uniform_real_distribution<float> big (-1000.0f, 1000.0f);

    // The layout repeats every 6 rounds and the rate every 7, so the 42 rounds meet each layout
    // and rate pairing exactly once.
    for (int round = 0; round < 42; ++round)
    {
        const double rate = rates[round % 7];
        const int nMain = 1 + round % 2, nSide = (round / 2) % 3;
        const int length = 12000;
        Channels main (nMain, length), side (std::max (nSide, 1), length);

        for (int ch = 0; ch < nMain; ++ch)
            for (int i = 0; i < length; ++i)
            {
                float v;
                // The signal shape depends on the round plus the channel index, so the two
                // channels of a stereo round get different shapes.
                switch ((round + ch) % 4)
                {
                    case 0:  v = big (rng); break;                                   // full-scale noise
                    case 1:  v = (i / 50) % 2 == 0 ? 1000.0f : -1000.0f; break;       // square wave
                    case 2:  v = i % 3000 == 0 ? 1000.0f : 0.0f; break;              // impulses
                    default: v = -1000.0f; break;                                    // DC
                }
                main.data[(size_t) ch][(size_t) i] = v;
            }

        for (auto& c : side.data)
            for (auto& v : c)
                v = big (rng);

        std::vector<ChainParameters> params;
        for (int b = 0; b < 64; ++b)
            params.push_back (randomParameters (rng));

        std::vector<int> sizes;
        // Eight random sizes, zero allowed, then a full 8192.
        for (int b = 0; b < 8; ++b)
            sizes.push_back (blockSize (rng));
        sizes.push_back (8192);

        SignalChain chain;
        chain.prepare (rate, params[0]);
        std::vector<BlockPeaks> peaks;
        // Block b uses parameter set b mod 64, so each block draws on a different random set until
        // the sets repeat.
        runBlocks (chain, main, side, nSide, sizes, [&] (size_t b) { return params[b % params.size()]; }, &peaks);

        for (auto& c : main.data)
            for (const float v : c)
                ASSERT_TRUE (std::isfinite (v)) << "round " << round;

        for (const auto& pk : peaks)
            for (int s = 0; s < 2; ++s)
                ASSERT_TRUE (std::isfinite (pk.in[s]) && std::isfinite (pk.out[s])) << "round " << round;
    }
}
} // namespace
