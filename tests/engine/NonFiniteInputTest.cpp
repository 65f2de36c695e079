// One input sample that is no number, infinite, or so large that its square overflows: the block it
// arrives in is lost, but the chain and the meters recover for the blocks after it.

#include <gtest/gtest.h>

#include "ChainTestSupport.h"
#include "support/TestHost.h"

#include <cmath>
#include <limits>

using namespace chaintest;

namespace
{
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

struct BadSampleCase
{
    const char* name;
    int nMain;
    int nSide;
    bool badInSidechain;   // the bad sample arrives on the sidechain, with the external detector on
    int channel;
    float value;
    float inputDb;
    int blockSize;
    bool wideVectors;
};

void PrintTo (const BadSampleCase& c, std::ostream* os) { *os << c.name; }
std::string caseName (const ::testing::TestParamInfo<BadSampleCase>& param) { return param.param.name; }

constexpr int blocksBefore = 3;
constexpr int samplesAfter = 48000;   // one second at the test's rate: time for every envelope to settle
constexpr int comparedTail = 2048;

// Noise in every channel, run through a chain block by block, with the case's bad sample in block
// blocksBefore unless `withBadSample` is false.
struct BadSampleRun
{
    Channels main, side;
    std::vector<BlockPeaks> peaks;

    BadSampleRun (const BadSampleCase& c, const ChainParameters& p, bool withBadSample = true)
        : main (c.nMain, recoveredFrom (c) + samplesAfter),
          side (std::max (c.nSide, 1), main.length())
    {
        std::mt19937 rng (7u + (unsigned) c.blockSize);
        fillNoise (main, rng, 0.5f);
        fillNoise (side, rng, 0.5f);

        if (withBadSample)
        {
            auto& target = c.badInSidechain ? side : main;
            target.data[(size_t) c.channel][(size_t) (blocksBefore * c.blockSize + c.blockSize / 3)] = c.value;
        }

        SignalChain chain;
        chain.setWideVectorsAllowed (c.wideVectors);
        chain.prepare (48000.0, p);
        runBlocks (chain, main, side, c.nSide, { c.blockSize }, [&p] (size_t) { return p; }, &peaks);
    }

    // The first sample index after the block that held the bad sample.
    static int recoveredFrom (const BadSampleCase& c) { return (blocksBefore + 1) * c.blockSize; }
};

ChainParameters parametersFor (const BadSampleCase& c)
{
    auto p = allSwitchesOn();
    p.externalSidechain = c.badInSidechain ? 1.0f : 0.0f;
    p.input = c.inputDb;
    p.threshold = -30.0f;
    return p;
}

class BadSample : public ::testing::TestWithParam<BadSampleCase> {};

TEST_P (BadSample, OnlyItsOwnBlockIsLost)
{
    const auto& c = GetParam();
    const auto p = parametersFor (c);
    const BadSampleRun run (c, p), clean (c, p, false);

    for (int ch = 0; ch < c.nMain; ++ch)
        for (int i = BadSampleRun::recoveredFrom (c); i < run.main.length(); ++i)
            ASSERT_TRUE (std::isfinite (run.main.data[(size_t) ch][(size_t) i])) << "channel " << ch << " sample " << i;

    for (size_t b = (size_t) blocksBefore + 1; b < run.peaks.size(); ++b)
        for (int slot = 0; slot < 2; ++slot)
        {
            ASSERT_TRUE (std::isfinite (run.peaks[b].in[slot])) << "block " << b;
            ASSERT_TRUE (std::isfinite (run.peaks[b].out[slot])) << "block " << b;
        }

    // Compressing again as it would have without the bad sample: a chain whose detector state stayed
    // broken may still give finite samples, but no gain reduction.
    for (int ch = 0; ch < c.nMain; ++ch)
    {
        const auto& got = run.main.data[(size_t) ch];
        const auto& expected = clean.main.data[(size_t) ch];
        float peak = 0.0f, worst = 0.0f;

        for (int i = run.main.length() - comparedTail; i < run.main.length(); ++i)
        {
            peak = std::max (peak, std::fabs (expected[(size_t) i]));
            worst = std::max (worst, std::fabs (got[(size_t) i] - expected[(size_t) i]));
        }

        EXPECT_LE (worst, 1.0e-3f * peak) << "channel " << ch << ", output peak " << peak;
    }
}

INSTANTIATE_TEST_SUITE_P (
    Inputs, BadSample,
    ::testing::Values (
        BadSampleCase { "NaNInMono", 1, 0, false, 0, nan, 0.0f, 512, true },
        BadSampleCase { "InfinityInTheLeftChannel", 2, 0, false, 0, inf, 0.0f, 512, true },
        BadSampleCase { "MinusInfinityInTheRightChannel", 2, 0, false, 1, -inf, 0.0f, 512, true },
        BadSampleCase { "NaNOnTheBaselinePasses", 2, 0, false, 1, nan, 0.0f, 200, false },
        BadSampleCase { "FiniteButItsSquareOverflows", 2, 0, false, 0, 1.0e20f, 0.0f, 512, true },
        BadSampleCase { "OverflowAfterTheInputGain", 1, 0, false, 0, 1.0e18f, 36.0f, 77, true },
        BadSampleCase { "NaNOnTheExternalSidechain", 2, 2, true, 1, nan, 0.0f, 512, true },
        BadSampleCase { "InfinityOnAMonoSidechain", 1, 1, true, 0, inf, 0.0f, 128, true },
        BadSampleCase { "NaNWithMoreThanTwoChannels", 3, 0, false, 2, nan, 0.0f, 300, true },
        BadSampleCase { "InfinityInChannelZeroOfThree", 3, 0, false, 0, inf, 0.0f, 64, true }),
    caseName);

//==============================================================================
// A slot whose state went non-finite starts again exactly as after prepare().
TEST (BadSampleRecovery, APoisonedSlotRestartsFromTheClearedState)
{
    for (int nMain : { 1, 2, 3 })
    {
        const int n = 256;
        const auto p = defaults();
        Channels warmUp (nMain, n), bad (nMain, n), after (nMain, n), afterAgain (nMain, n);
        std::mt19937 rng (3);
        fillNoise (warmUp, rng, 0.5f);
        fillNoise (after, rng, 0.5f);
        afterAgain = after;
        for (auto& channel : bad.data)
            channel[100] = nan;

        SignalChain used, fresh;
        used.prepare (48000.0, p);
        fresh.prepare (48000.0, p);

        for (auto* block : { &warmUp, &bad, &after })
        {
            auto m = block->pointers();
            used.process (m.data(), nMain, nullptr, 0, n, p);
        }

        auto m = afterAgain.pointers();
        fresh.process (m.data(), nMain, nullptr, 0, n, p);

        for (int ch = 0; ch < nMain; ++ch)
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (after.data[(size_t) ch][(size_t) i], afterAgain.data[(size_t) ch][(size_t) i])
                    << nMain << " channels, channel " << ch << " sample " << i;
    }
}

// Only the slot that went non-finite is cleared: without stereo link, a bad sample in the right
// channel leaves every sample of the left channel as it would have been.
TEST (BadSampleRecovery, TheOtherSlotKeepsItsState)
{
    for (bool wide : { true, false })
    {
        const BadSampleCase c { "right", 2, 0, false, 1, nan, 0.0f, 512, wide };
        auto p = parametersFor (c);
        p.stereoLink = 0.0f;

        auto clean = c;
        clean.value = 0.25f;

        const BadSampleRun withBadSample (c, p), withoutIt (clean, p);

        for (int i = 0; i < withBadSample.main.length(); ++i)
            ASSERT_EQ (withBadSample.main.data[0][(size_t) i], withoutIt.main.data[0][(size_t) i])
                << "sample " << i << (wide ? " (wide)" : " (baseline)");

        for (int i = BadSampleRun::recoveredFrom (c); i < withBadSample.main.length(); ++i)
            ASSERT_TRUE (std::isfinite (withBadSample.main.data[1][(size_t) i])) << "sample " << i;
    }
}

//==============================================================================
// Through the processor: the output recovers, and the input meter, which saw an infinite peak,
// comes back to the level of the signal.
TEST (BadSampleRecovery, TheProcessorsOutputAndMetersRecover)
{
    TestHost host;
    host.prepare (48000.0, 512);

    std::mt19937 rng (11);
    auto noiseBlock = [&rng]
    {
        Channels c (2, 512);
        fillNoise (c, rng, 0.5f);
        return c.data;
    };

    for (float badValue : { inf, nan, -inf })
    {
        auto before = noiseBlock();
        host.render (before);
        auto bad = noiseBlock();
        bad[0][200] = badValue;
        host.render (bad);

        for (int b = 0; b < 3; ++b)
        {
            auto after = noiseBlock();
            host.render (after);

            for (const auto& channel : after)
                for (float v : channel)
                    ASSERT_TRUE (std::isfinite (v)) << "after " << badValue << ", block " << b;
        }

        auto& p = host.processor();
        for (const auto* meter : { &p.inPeakL, &p.inPeakR, &p.outPeakL, &p.outPeakR })
        {
            EXPECT_TRUE (std::isfinite (meter->load())) << "after " << badValue;
            EXPECT_LT (meter->load(), 2.0f) << "after " << badValue;
        }
    }
}
} // namespace
