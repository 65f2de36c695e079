#pragma once

#include "ChainParameters.h"
#include <juce_audio_basics/juce_audio_basics.h>

// Largest |sample| per state slot in one block: input after the input gain, output as written.
struct BlockPeaks
{
    float in[2];
    float out[2];
};

/** The compressor's audio path: first tube stage, detector, gain computer, transformer, second tube
    stage, soft clipper, DC blocker, dry/wet mix, output gain and the power crossfade, with the eight
    ramped switch values and the DSP state of two state slots (main channel 0 and main channel 1).

    Single precision throughout. Blocks are processed in chunks of chunkSize samples, pass by pass: the
    saturators and the gain conversions run four samples at a time (eight where the processor has AVX2),
    the recursive filters and envelopes sample by sample in between. Every value is computed with the same float operations in the same order
    as a plain sample-by-sample evaluation, so both give identical output. With more than two main
    channels the chain falls back to that plain evaluation, since every channel after the first shares
    state slot 1 sample by sample.

    An input sample that is no number or infinite, or one whose square overflows, makes the envelopes
    and filters of its state slot non-finite, and they would never recover. After each block every slot
    whose state is no longer finite therefore starts again from silence, as after prepare(); a slot
    with finite state is left untouched, so finite input keeps its exact output.

    process() allocates nothing and takes no lock; the caller owns the denormal mode.
*/
class SignalChain
{
public:
    SignalChain() noexcept;
    ~SignalChain();

    /** Sets the rate and ramp lengths (0.02 s, 0.03 s for the tube character), snaps every ramp to the
        given parameters without a glide and clears the DSP state. */
    void prepare (double newSampleRate, const ChainParameters& current);

    /** Processes nMain >= 1 main channels in place; side holds nSide sidechain channels (may be 0).
        A block of 0 samples only sets the ramp targets. Returns the block's peaks. */
    BlockPeaks process (float* const* main, int nMain, const float* const* side, int nSide,
                        int numSamples, const ChainParameters& p) noexcept;

    double getSampleRate() const noexcept { return sampleRate; }

    /** Samples per pass over the scratch buffers; longer blocks run in several chunks. */
    static constexpr int chunkSize = 128;

    /** Forces the baseline SSE2 passes even where AVX2 is available (tests compare the two). */
    void setWideVectorsAllowed (bool allowed) noexcept;

    struct BlockValues;
    struct Scratch;

private:
    using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    void setRampTargets (const ChainParameters& p) noexcept;
    void processSampleBySample (float* const* main, int nMain, const float* const* side, int nSide,
                                int numSamples, const BlockValues& b, BlockPeaks& peaks) noexcept;
    void processChunk (float* const* main, int nMain, const float* const* side, int nSide,
                       int offset, int n, const BlockValues& b, BlockPeaks& peaks) noexcept;
    void clearNonFiniteSlots() noexcept;

    double sampleRate = 44100.0;

    // DSP state, one float per state slot.
    float peakEnvelope[2] {};
    float meanSquare[2] {};
    float gainReductionDb[2] {};
    float hpfPrevInput[2] {};
    float hpfPrevOutput[2] {};
    float transformerLowpass[2] {};
    float dcPrevInput[2] {};
    float dcPrevOutput[2] {};

    Ramp powerSmoothed, tubeCharacterSmoothed, sidechainOnSmoothed, externalSidechainSmoothed,
         autoGainSmoothed, autoReleaseSmoothed, transformerSmoothed, softClipperSmoothed;

    bool wideVectorsAvailable = false;
    bool wideVectorsAllowed = true;

    std::unique_ptr<Scratch> scratch;

    JUCE_DECLARE_NON_COPYABLE (SignalChain)
};
