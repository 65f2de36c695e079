#pragma once

#include "ChainParameters.h"

struct BlockPeaks
{
    float in[2];
    float out[2];
};

// Placeholder chain: passes audio through untouched and measures it.
class SignalChain
{
public:
    void prepare (double newSampleRate, const ChainParameters& current);
    BlockPeaks process (float* const* main, int nMain, const float* const* side, int nSide,
                        int numSamples, const ChainParameters& p) noexcept;
    double getSampleRate() const noexcept { return sampleRate; }

private:
    double sampleRate = 44100.0;
};
