/*
 * Test helpers for the signal chain: parameter sets (fixed defaults, every switch on, or random),
 * a Channels buffer handing out per-channel pointers at an offset, a noise-plus-sine filler, and
 * runBlocks, which feeds a buffer through a chain in blocks of cycling size. runBlocks takes main
 * and side pointers at each block offset, so the side buffer must be at least as long as the main
 * one; parameters come per block from a callable, and each block's returned peaks can be
 * collected.
 */
#pragma once

#include "engine/ChainParameters.h"
#include "engine/SignalChain.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <random>
#include <vector>

namespace chaintest
{
// Every field is set explicitly; switches are 0 or 1 as floats.
inline ChainParameters defaults()
{
    ChainParameters p;
    p.power = 1.0f;          p.input = 0.0f;          p.threshold = -22.0f;      p.ratio = 4.0f;
    p.attack = 18.0f;        p.release = 240.0f;      p.mix = 100.0f;            p.output = 0.0f;
    p.tubeDrive = 34.0f;     p.tubeCharacter = 1.0f;  p.sidechainOn = 1.0f;      p.externalSidechain = 0.0f;
    p.sidechainHPF = 90.0f;  p.stereoLink = 100.0f;   p.autoGain = 0.0f;         p.autoRelease = 0.0f;
    p.transformer = 0.0f;    p.softClipper = 1.0f;
    return p;
}

inline ChainParameters allSwitchesOn()
{
    auto p = defaults();
    // Turns on the four switches that defaults() leaves off.
    p.externalSidechain = p.autoGain = p.autoRelease = p.transformer = 1.0f;
    return p;
}

// Any parameter set inside the ranges, extremes included now and then.
inline ChainParameters randomParameters (std::mt19937& rng)
{
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    // Returns lo with chance 0.1, hi with chance 0.1, otherwise a uniform value between, so about
    // one draw in five lands on an extreme; the middle case draws a second number from rng.
    const auto pick = [&] (float lo, float hi)
    {
        const float r = unit (rng);
        if (r < 0.1f) return lo;
        if (r > 0.9f) return hi;
        return lo + (hi - lo) * unit (rng);
    };
    const auto onOff = [&] { return unit (rng) < 0.5f ? 0.0f : 1.0f; };

    ChainParameters p;
    p.power = onOff();                      p.input = pick (-36.0f, 36.0f);
    p.threshold = pick (-40.0f, 0.0f);      p.ratio = pick (1.0f, 50.0f);
    p.attack = pick (0.5f, 100.0f);         p.release = pick (30.0f, 2000.0f);
    p.mix = pick (0.0f, 100.0f);            p.output = pick (-24.0f, 24.0f);
    // The character is a whole position 0 to 3, never a value between columns.
    p.tubeDrive = pick (0.0f, 100.0f);      p.tubeCharacter = (float) std::uniform_int_distribution<int> (0, 3) (rng);
    p.sidechainOn = onOff();                p.externalSidechain = onOff();
    p.sidechainHPF = pick (20.0f, 500.0f);  p.stereoLink = pick (0.0f, 100.0f);
    p.autoGain = onOff();                   p.autoRelease = onOff();
    p.transformer = onOff();                p.softClipper = onOff();
    return p;
}

// A set of channels with stable pointers.
struct Channels
{
    // One inner vector per channel; the pointers handed out stay valid as long as no channel is
    // resized.
    std::vector<std::vector<float>> data;

    Channels (int numChannels, int numSamples) : data ((size_t) numChannels, std::vector<float> ((size_t) numSamples, 0.0f)) {}

    int size() const { return (int) data.size(); }
    // Length is read from channel 0; the constructor makes every channel that long.
    int length() const { return data.empty() ? 0 : (int) data[0].size(); }

    // Each pointer starts offset samples into its channel, which runBlocks sets to the block
    // start.
    std::vector<float*> pointers (int offset = 0)
    {
        std::vector<float*> p;
        for (auto& c : data)
            p.push_back (c.data() + offset);
        return p;
    }

    std::vector<const float*> constPointers (int offset = 0) const
    {
        std::vector<const float*> p;
        for (auto& c : data)
            p.push_back (c.data() + offset);
        return p;
    }
};

// Noise at a given RMS-ish level plus a slow sine, so the compressor has something to grab.
inline void fillNoise (Channels& c, std::mt19937& rng, float amplitude)
{
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    // Each sample is amplitude × (0.7 × uniform noise + 0.5 × a sine advancing 0.01 rad per
    // sample), so peaks reach up to 1.2 × amplitude; each channel's sine is shifted by ch radians.
    for (int ch = 0; ch < c.size(); ++ch)
        for (int i = 0; i < c.length(); ++i)
            c.data[(size_t) ch][(size_t) i] = amplitude * (0.7f * dist (rng) + 0.5f * std::sin (0.01f * (float) i + (float) ch));
}

// Runs a chain-like object over the whole signal in the given block sizes (cycled), with per-block
// parameters from paramsFor(blockIndex).
template <typename ChainType, typename ParamsFor>
void runBlocks (ChainType& chain, Channels& main, const Channels& side, int nSide,
                const std::vector<int>& blockSizes, ParamsFor paramsFor, std::vector<BlockPeaks>* peaks = nullptr)
{
    int offset = 0;
    size_t b = 0;

    while (offset < main.length())
    {
        // Block sizes repeat in order through b modulo their count, and the last block is cut to
        // the samples left, so every sample is processed exactly once.
        const int n = std::min (blockSizes[b % blockSizes.size()], main.length() - offset);
        auto m = main.pointers (offset);
        auto s = side.constPointers (offset);
        // With nSide 0 the chain gets a null sidechain; paramsFor receives the block index, so
        // tests can vary parameters between blocks.
        const auto pk = chain.process (m.data(), main.size(), nSide > 0 ? s.data() : nullptr, nSide, n, paramsFor (b));

        if (peaks != nullptr)
            peaks->push_back (pk);

        offset += n;
        ++b;
    }
}
} // namespace chaintest
