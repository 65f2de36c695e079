// Cost of the signal chain on stereo 48 kHz noise at about -12 dBFS with gain reduction active.
// Counters: ns per stereo frame and the real-time factor (audio time / processing time).

#include <benchmark/benchmark.h>

#include "engine/ChainParameters.h"
#include "engine/SignalChain.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int signalLength = 1 << 16;

ChainParameters defaultParameters()
{
    ChainParameters p;
    p.power = 1.0f;          p.input = 0.0f;          p.threshold = -22.0f;      p.ratio = 4.0f;
    p.attack = 18.0f;        p.release = 240.0f;      p.mix = 100.0f;            p.output = 0.0f;
    p.tubeDrive = 34.0f;     p.tubeCharacter = 1.0f;  p.sidechainOn = 1.0f;      p.externalSidechain = 0.0f;
    p.sidechainHPF = 90.0f;  p.stereoLink = 100.0f;   p.autoGain = 0.0f;         p.autoRelease = 0.0f;
    p.transformer = 0.0f;    p.softClipper = 1.0f;
    return p;
}

ChainParameters everySwitchOn()
{
    auto p = defaultParameters();
    p.externalSidechain = p.autoGain = p.autoRelease = p.transformer = 1.0f;
    return p;
}

// Uniform noise with peaks at -6 dBFS: an RMS of about -11 dBFS.
std::vector<float> noise (unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
    std::vector<float> v ((size_t) signalLength);
    for (auto& x : v)
        x = dist (rng);
    return v;
}

void runChain (benchmark::State& state, const ChainParameters& params, bool feedSidechain, bool wideVectors = true)
{
    const int blockSize = (int) state.range (0);
    const auto sourceL = noise (1), sourceR = noise (2), sideL = noise (3), sideR = noise (4);
    std::vector<float> left = sourceL, right = sourceR;

    juce::ScopedNoDenormals noDenormals;
    SignalChain chain;
    chain.setWideVectorsAllowed (wideVectors);
    chain.prepare (sampleRate, params);

    int offset = 0;
    float* main[2] {};
    const float* side[2] {};

    // Settle the envelopes so that gain reduction is active while measuring.
    for (int i = 0; i + blockSize <= signalLength; i += blockSize)
    {
        main[0] = left.data() + i;  main[1] = right.data() + i;
        side[0] = sideL.data() + i; side[1] = sideR.data() + i;
        chain.process (main, 2, side, feedSidechain ? 2 : 0, blockSize, params);
    }

    for (auto _ : state)
    {
        if (offset + blockSize > signalLength)
        {
            offset = 0;
            state.PauseTiming();
            left = sourceL;
            right = sourceR;
            state.ResumeTiming();
        }

        main[0] = left.data() + offset;  main[1] = right.data() + offset;
        side[0] = sideL.data() + offset; side[1] = sideR.data() + offset;
        benchmark::DoNotOptimize (chain.process (main, 2, side, feedSidechain ? 2 : 0, blockSize, params));
        benchmark::ClobberMemory();
        offset += blockSize;
    }

    const double frames = (double) state.iterations() * blockSize;
    // Seconds per stereo frame, printed with an SI prefix (ns).
    state.counters["per_frame"] = benchmark::Counter (frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime_factor"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
    state.SetItemsProcessed ((int64_t) frames);
}

void BM_ChainDefaults (benchmark::State& state)       { runChain (state, defaultParameters(), false); }
void BM_ChainEverySwitchOn (benchmark::State& state)  { runChain (state, everySwitchOn(), true); }

// The same on the baseline x86-64 passes, as on a processor without AVX2.
void BM_ChainDefaultsBaselineIsa (benchmark::State& state)  { runChain (state, defaultParameters(), false, false); }
} // namespace

BENCHMARK (BM_ChainDefaults)->Arg (32)->Arg (128)->Arg (512)->Arg (2048);
BENCHMARK (BM_ChainEverySwitchOn)->Arg (32)->Arg (128)->Arg (512)->Arg (2048);
BENCHMARK (BM_ChainDefaultsBaselineIsa)->Arg (512);

BENCHMARK_MAIN();
