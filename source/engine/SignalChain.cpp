#include "SignalChain.h"
#include <algorithm>
#include <cmath>

void SignalChain::prepare (double newSampleRate, const ChainParameters&) { sampleRate = newSampleRate; }

BlockPeaks SignalChain::process (float* const* main, int nMain, const float* const*, int,
                                 int numSamples, const ChainParameters&) noexcept
{
    BlockPeaks peaks {};
    for (int ch = 0; ch < nMain; ++ch)
    {
        const int s = std::min (ch, 1);
        for (int i = 0; i < numSamples; ++i)
        {
            peaks.in[s] = std::max (peaks.in[s], std::abs (main[ch][i]));
            peaks.out[s] = std::max (peaks.out[s], std::abs (main[ch][i]));
        }
    }
    return peaks;
}
