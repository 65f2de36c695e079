// Vectors pass by value between always-inlined helpers; the ABI note about that does not apply.
#if defined (__GNUC__) && ! defined (__clang__)
 #pragma GCC diagnostic ignored "-Wpsabi"
#endif

#include "SignalChain.h"

#include "CharacterBlend.h"
#include "Detector.h"
#include "FastMath.h"
#include "GainComputer.h"
#include "OutputStages.h"
#include "TubeStage.h"

#include <algorithm>
#include <cmath>


#if defined (__GNUC__) && defined (__x86_64__) && ! defined (__APPLE__)
 // On GCC-style x86-64 builds off Apple platforms, an eight-lane AVX2 copy of the chunk passes is
 // compiled beside the four-lane one, and processChunk picks between them at run time from the CPU
 // check made in the constructor.
 #define KELVOR_AVX2_DISPATCH 1
#else
 // Everywhere else only the four-lane baseline copy exists, and processChunk always calls it.
 #define KELVOR_AVX2_DISPATCH 0
#endif

using namespace kelvor;
using lanes::F4;
using lanes::F8;

//==============================================================================
struct SignalChain::BlockValues
{
    // Values computed once per block in process from ChainParameters: the gains are linear factors
    // from dB, and mix and link are fractions from percent (mix 75 gives 0.75). dt is 1 / fs with
    // the rate floored at 1, so a zero rate gives dt = 1 rather than a division by zero.
    float inputGain = 1.0f, thresholdDb = 0.0f, ratioValue = 1.0f, attackMs = 0.0f, releaseMs = 0.0f,
          mixAmount = 0.0f, outputGain = 1.0f, hpfHz = 0.0f, linkAmount = 0.0f, fs = 0.0f, dt = 0.0f;
    // Set only for a mono main bus whose sidechain has other than one channel. processChunk tests
    // the empty sidechain first, so in practice it picks, per sample, the louder of sidechain
    // channels 0 and 1.
    bool monoPicksLouder = false;

    // Built from the drive percent as a fraction; its stage-one drive and wet values feed the
    // first tube stage's k1 and w1.
    TubeDrive tubeDrive;
    // Sidechain filter and envelope coefficients, computed from the HPF frequency, attack,
    // release, fs and dt.
    DetectorCoefficients detector;
    // Holds the knee slope used by targetsAt and the attack exponent that attackCoefficient is
    // taken from.
    GainComputerCoefficients gain;
    // Derived from dt only, so it changes with the sample rate and with nothing else.
    float dcCoef = 0.0f;

    // Smoothing coefficients of the gain reduction that stay fixed for the block: the attack one, and
    // the release one for a release scale of exactly 1 (auto release fully off).
    float attackCoefficient = 0.0f;
    // Lets smoothingPass skip the per-sample exp whenever the auto-release ramp is exactly 0
    // across the whole chunk.
    float steadyReleaseCoefficient = 0.0f;
};

// Working buffers for a single chunk. They are allocated once on the heap by the constructor, so
// process never allocates. Each array holds chunkSize floats and is 32-byte aligned, the width of
// one eight-float vector. Several buffers are reused in place, as the comments below note.
struct SignalChain::Scratch
{
    // Every pass loops over at most this many samples, since process never hands processChunk a
    // longer chunk.
    static constexpr int n = SignalChain::chunkSize;

    // Ramped switch values of the chunk, one per sample.
    alignas (32) float power[n], hpf[n], external[n], autoGain[n], autoRelease[n], transformer[n], softClip[n];

    // Character blend per sample, and what the first tube stage makes of it.
    alignas (32) float charDrive[n], charBias[n], charWet[n], tanhOfBias[n], k1[n], w1[n];

    // Per state slot: sidechain picks, first stage output (then the gained sample), the two detector
    // envelopes, target (then normalised) gain reduction, smoothed gain reduction, transformer low-pass,
    // and the stage outputs before the DC blocker (then after it).
    alignas (32) float side[2][n], pre[2][n], peak[2][n], meanSq[2][n], target[2][n], gr[2][n], lowpass[2][n], post[2][n];
    // Zero-initialised and never written, so with no sidechain channels each slot's detector hears
    // silence from it.
    alignas (32) float zeros[n] {};
};

namespace
{
using Scratch = SignalChain::Scratch;
using BlockValues = SignalChain::BlockValues;

float toSwitch (float raw) noexcept      { return raw >= 0.5f ? 1.0f : 0.0f; }

// Writes the ramp's next n values; tells whether all of them are exactly 0.
bool fillRamp (juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>& ramp, float* dest, int n) noexcept
{
    // A ramp that has settled fills the chunk with its target, and the result is true only when
    // that target is exactly 0.
    if (! ramp.isSmoothing())
    {
        const float v = ramp.getTargetValue();
        std::fill (dest, dest + n, v);
        return v == 0.0f;
    }

    // A gliding ramp is stepped once per sample; the result is true only if every value written is
    // exactly 0, so any chunk inside a glide reports false.
    bool allZero = true;

    for (int i = 0; i < n; ++i)
    {
        dest[i] = ramp.getNextValue();
        allZero = allZero && dest[i] == 0.0f;
    }

    return allZero;
}

// Horizontal maximum of a vector's lanes, used to fold a pass's lane-wise peak into one float.
template <typename V>
KELVOR_INLINE float maxLane (V v) noexcept
{
    // Lane 0 seeds the maximum, so every lane is compared and no outside value is needed.
    float m = v[0];
    for (int k = 1; k < lanes::widthOf<V>; ++k)
        m = std::max (m, v[k]);
    return m;
}

// These overloads let one template body serve the vector loops (F4 or F8) and the scalar tail
// loops (float), so both run the same formula.
template <typename F> KELVOR_INLINE F loadAs (const float* p) noexcept;
template <> KELVOR_INLINE float loadAs<float> (const float* p) noexcept { return *p; }
template <> KELVOR_INLINE F4 loadAs<F4> (const float* p) noexcept      { return lanes::load (p); }
template <> KELVOR_INLINE F8 loadAs<F8> (const float* p) noexcept      { return lanes::load8 (p); }
KELVOR_INLINE void storeAs (float* p, float v) noexcept                 { *p = v; }
KELVOR_INLINE void storeAs (float* p, F4 v) noexcept                    { lanes::store (p, v); }
KELVOR_INLINE void storeAs (float* p, F8 v) noexcept                    { lanes::store (p, v); }

//==============================================================================
// The chunk passes. They are written once and compiled twice: for baseline x86-64 with four float lanes,
// and for AVX2 with eight (whose wider double lanes also halve the cost of the saturators). Both use
// identical IEEE operations without fused multiply-add, so they produce identical results.

struct Chunk
{
    // Number of samples in this chunk, at most chunkSize; the last chunk of a block can be
    // shorter.
    int n = 0;
    int slots = 1;                        // 1 for a mono main bus, 2 for stereo
    float* main[2] {};                    // channel 0 and 1 of the main bus, this chunk's first sample
    const float* side[2] {};              // the sidechain sample each slot's detector hears
    // Each flag is fillRamp's result: true only when that ramp is exactly 0 on every sample of the
    // chunk, which lets runPasses skip or simplify the matching pass.
    bool externalOff = false, transformerOff = false, softClipOff = false, autoGainOff = false, autoReleaseOff = false;
    // Chunk-local maxima of absolute values, starting at 0; processChunk merges them into the
    // block's peaks afterwards.
    float inPeak[2] {}, outPeak[2] {};
};

// Points at SignalChain's two-element per-slot state arrays. Each sequential pass copies the
// values it needs into locals, runs its recursion, and writes them back once at the end.
struct SlotState
{
    float* peakEnvelope;
    float* meanSquare;
    float* gainReductionDb;
    float* hpfPrevInput;
    float* hpfPrevOutput;
    float* transformerLowpass;
    float* dcPrevInput;
    float* dcPrevOutput;
};

// Input gain and first tube stage, with the input peak.
template <typename V>
KELVOR_INLINE void firstStagePass (Chunk& c, Scratch& s, const BlockValues& b, int slot) noexcept
{
    // Reads the untouched main-bus samples; the main buffer keeps holding the dry input until
    // mixPass overwrites it.
    const float* x = c.main[slot];
    float* pre = s.pre[slot];
    // Zero-initialised, so maxLane gives 0 when the chunk is shorter than one vector and only the
    // tail loop runs.
    V peak {};
    float scalarPeak = 0.0f;
    int i = 0;

    // Whole vectors first, then a scalar tail: with four lanes and n = 13, the vector loop covers
    // samples 0 to 11 and the tail handles sample 12.
    for (; i + lanes::widthOf<V> <= c.n; i += lanes::widthOf<V>)
    {
        // The input peak is measured after the input gain and before the tube stage.
        const V xIn = b.inputGain * loadAs<V> (x + i);
        peak = lanes::maxOf (peak, lanes::absOf (xIn));
        storeAs (pre + i, tube::stage (xIn, loadAs<V> (s.k1 + i), loadAs<V> (s.w1 + i),
                                            loadAs<V> (s.charBias + i), loadAs<V> (s.tanhOfBias + i)));
    }

    for (; i < c.n; ++i)
    {
        const float xIn = b.inputGain * x[i];
        scalarPeak = std::max (scalarPeak, std::fabs (xIn));
        pre[i] = tube::stage (xIn, s.k1[i], s.w1[i], s.charBias[i], s.tanhOfBias[i]);
    }

    // Combines the vector lanes with the scalar tail, and keeps any larger value already stored
    // for this slot.
    c.inPeak[slot] = std::max (c.inPeak[slot], std::max (maxLane (peak), scalarPeak));
}

// Detector of both slots, sample by sample; leaves each sample's envelopes for the target pass.
// While the external source is exactly off for the chunk, the source is the first stage's output itself
// (pre + 0 * (e - pre) == pre).
template <int slots, bool externalOff>
KELVOR_INLINE void detectorPass (Chunk& c, Scratch& s, const BlockValues& b, const SlotState& st) noexcept
{
    // Filter and envelope state is loaded into locals for both slots. Only the slots actually run
    // are written back, so a mono bus never changes slot 1.
    const auto& k = b.detector;
    float hpi[2] { st.hpfPrevInput[0], st.hpfPrevInput[1] }, hpo[2] { st.hpfPrevOutput[0], st.hpfPrevOutput[1] };
    float pe[2] { st.peakEnvelope[0], st.peakEnvelope[1] }, ms[2] { st.meanSquare[0], st.meanSquare[1] };

    // Samples run in the outer loop and slots in the inner one, so each slot's recursion advances
    // in sample order and the two slots interleave.
    for (int i = 0; i < c.n; ++i)
    {
        for (int slot = 0; slot < slots; ++slot)
        {
            // With the external ramp exactly 0 for the chunk, the sidechain read is skipped;
            // otherwise detector::source blends the first stage's output toward the sidechain by
            // the external ramp.
            const float d = externalOff ? s.pre[slot][i] : detector::source (s.pre[slot][i], c.side[slot][i], s.external[i]);
            // s.hpf holds the sidechain-on ramp, passed to the step as its per-sample filter
            // blend.
            detector::stepFromSource (d, s.hpf[i], k, hpi[slot], hpo[slot], pe[slot], ms[slot]);
            // Each sample's envelopes are kept, because the vectorised target pass needs every one
            // of them after this sequential recursion has finished.
            s.peak[slot][i] = pe[slot];
            s.meanSq[slot][i] = ms[slot];
        }
    }

    for (int slot = 0; slot < slots; ++slot)
    {
        st.hpfPrevInput[slot] = hpi[slot];
        st.hpfPrevOutput[slot] = hpo[slot];
        st.peakEnvelope[slot] = pe[slot];
        st.meanSquare[slot] = ms[slot];
    }
}

// Detector levels, stereo link, level in dB and the soft-knee target. A mono bus links with itself.
template <int slots, typename F>
KELVOR_INLINE void targetsAt (Scratch& s, const BlockValues& b, int i) noexcept
{
    // Level per slot; for a mono bus l1 is l0, so maxLevel is l0 itself.
    const F l0 = detector::level (loadAs<F> (s.peak[0] + i), loadAs<F> (s.meanSq[0] + i));
    const F l1 = slots == 2 ? detector::level (loadAs<F> (s.peak[1] + i), loadAs<F> (s.meanSq[1] + i)) : l0;
    const F maxLevel = lanes::maxOf (l0, l1);
    storeAs (s.target[0] + i, gain::targetForLevel (gain::linkedLevel (l0, maxLevel, b.linkAmount), b.thresholdDb, b.gain.slope));

    // target[1] is written only for a stereo bus, and is read only when slots is 2.
    if constexpr (slots == 2)
        storeAs (s.target[1] + i, gain::targetForLevel (gain::linkedLevel (l1, maxLevel, b.linkAmount), b.thresholdDb, b.gain.slope));
}

// Has no state, so it runs vectorised across the chunk and uses a scalar tail for the samples left
// over.
template <int slots, typename V>
KELVOR_INLINE void targetPass (Chunk& c, Scratch& s, const BlockValues& b) noexcept
{
    int i = 0;

    for (; i + lanes::widthOf<V> <= c.n; i += lanes::widthOf<V>)
        targetsAt<slots, V> (s, b, i);

    for (; i < c.n; ++i)
        targetsAt<slots, float> (s, b, i);
}

// Attack applies while the target exceeds the current gain reduction. Otherwise the release
// coefficient is computed per sample, since its scale depends on the current reduction g and on
// the auto-release blend.
KELVOR_INLINE float smoothingCoefficient (float target, float g, float autoReleaseBlend, const BlockValues& b) noexcept
{
    if (target > g)
        return b.attackCoefficient;

    return fastmath::exp (gain::releaseExponent (gain::releaseScale (g, autoReleaseBlend), b.releaseMs, b.fs));
}

// The gain-reduction smoothing of both slots, sample by sample.
template <int slots>
KELVOR_INLINE void smoothingPass (Chunk& c, Scratch& s, const BlockValues& b, const SlotState& st) noexcept
{
    float g[2] { st.gainReductionDb[0], st.gainReductionDb[1] };

    // With the auto-release ramp exactly 0 for the whole chunk, both coefficients are the block
    // constants, so no exp runs per sample.
    if (c.autoReleaseOff)
    {
        for (int i = 0; i < c.n; ++i)
        {
            for (int slot = 0; slot < slots; ++slot)
            {
                const float t = s.target[slot][i];
                // Makes the same choice as smoothingCoefficient: attack when t > g, otherwise the
                // steady release.
                g[slot] = gain::smooth (t, g[slot], lanes::chooseIfGreater (t, g[slot], b.attackCoefficient, b.steadyReleaseCoefficient));
                s.gr[slot][i] = g[slot];
            }
        }
    }
    else
    {
        for (int i = 0; i < c.n; ++i)
        {
            for (int slot = 0; slot < slots; ++slot)
            {
                const float t = s.target[slot][i];
                g[slot] = gain::smooth (t, g[slot], smoothingCoefficient (t, g[slot], s.autoRelease[i], b));
                s.gr[slot][i] = g[slot];
            }
        }
    }

    // The last smoothed value of each slot carries into the next chunk.
    for (int slot = 0; slot < slots; ++slot)
        st.gainReductionDb[slot] = g[slot];
}

// Gain reduction applied to the first stage's output (in place) and normalised for the output stages
// (into the target buffer, which is no longer needed).
template <typename V>
KELVOR_INLINE void gainPass (Chunk& c, Scratch& s) noexcept
{
    // Runs over c.slots rather than a template count, since it carries no state between samples.
    for (int slot = 0; slot < c.slots; ++slot)
    {
        float* pre = s.pre[slot];
        float* norm = s.target[slot];
        const float* gr = s.gr[slot];
        int i = 0;

        // With the auto-gain ramp exactly 0 for the whole chunk, the make-up variant and its
        // per-sample auto-gain read are skipped.
        if (c.autoGainOff)
        {
            for (; i + lanes::widthOf<V> <= c.n; i += lanes::widthOf<V>)
            {
                const V g = loadAs<V> (gr + i);
                // The normalised reduction goes into the target buffer, which the output stages
                // then read as their reduction amount.
                storeAs (norm + i, gain::normalisedReduction (g));
                storeAs (pre + i, gain::applyReductionWithoutMakeUp (loadAs<V> (pre + i), g));
            }

            for (; i < c.n; ++i)
            {
                norm[i] = gain::normalisedReduction (gr[i]);
                pre[i] = gain::applyReductionWithoutMakeUp (pre[i], gr[i]);
            }
        }
        else
        {
            for (; i + lanes::widthOf<V> <= c.n; i += lanes::widthOf<V>)
            {
                const V g = loadAs<V> (gr + i);
                storeAs (norm + i, gain::normalisedReduction (g));
                // Scales the first stage's output in place; pre now holds the gained sample that
                // the low-pass and transformer take as input.
                storeAs (pre + i, gain::applyReduction (loadAs<V> (pre + i), g, loadAs<V> (s.autoGain + i)));
            }

            for (; i < c.n; ++i)
            {
                norm[i] = gain::normalisedReduction (gr[i]);
                pre[i] = gain::applyReduction (pre[i], gr[i], s.autoGain[i]);
            }
        }
    }
}

// The transformer's low-pass ahead of the output stages, for chunks in which the transformer is heard.
template <int slots>
KELVOR_INLINE void lowpassPass (Chunk& c, Scratch& s, const SlotState& st) noexcept
{
    // Runs after gainPass and before outputStagesPass, because the transformer pass overwrites pre
    // and the low-pass must see the gained sample.
    float lp[2] { st.transformerLowpass[0], st.transformerLowpass[1] };

    // Sequential recursion; each sample's low-pass output is kept for the transformer pass.
    for (int i = 0; i < c.n; ++i)
        for (int slot = 0; slot < slots; ++slot)
            s.lowpass[slot][i] = output::transformerLowpassStep (lp[slot], s.pre[slot][i]);

    for (int slot = 0; slot < slots; ++slot)
        st.transformerLowpass[slot] = lp[slot];
}

// The output stages, one pass each so that every loop iteration carries a single saturator: the passes
// are then short dependency chains that overlap well. A switch that is exactly off for the whole chunk
// leaves its stage's input unchanged (y + 0 * (anything finite) == y), so its pass is skipped.
template <typename V, typename Step>
KELVOR_INLINE void forEachSample (Chunk& c, Step step) noexcept
{
    // Each slot is handled separately, whole vectors first and then single samples.
    for (int slot = 0; slot < c.slots; ++slot)
    {
        int i = 0;

        // The lane argument is a zero value that only carries its type, so the generic lambda can
        // pick F and run as vector or scalar.
        for (; i + lanes::widthOf<V> <= c.n; i += lanes::widthOf<V>)
            step (slot, i, V {});

        for (; i < c.n; ++i)
            step (slot, i, 0.0f);
    }
}

template <typename V>
KELVOR_INLINE void outputStagesPass (Chunk& c, Scratch& s, const BlockValues& b) noexcept
{
    // Writes the transformer's result back into pre, using the normalised reduction, the low-pass
    // output and the transformer ramp.
    if (! c.transformerOff)
    {
        forEachSample<V> (c, [&s] (int slot, int i, auto lane)
        {
            using F = decltype (lane);
            storeAs (s.pre[slot] + i, output::transformer (loadAs<F> (s.pre[slot] + i), loadAs<F> (s.target[slot] + i),
                                                           loadAs<F> (s.lowpass[slot] + i), loadAs<F> (s.transformer + i)));
        });
    }

    // The second tube stage always runs, reading pre and writing post; it is the stage that first
    // fills post.
    forEachSample<V> (c, [&s, &b] (int slot, int i, auto lane)
    {
        using F = decltype (lane);
        storeAs (s.post[slot] + i, output::secondTubeStage (loadAs<F> (s.pre[slot] + i), loadAs<F> (s.target[slot] + i),
                                                            loadAs<F> (s.charDrive + i), loadAs<F> (s.charWet + i),
                                                            loadAs<F> (s.charBias + i), loadAs<F> (s.tanhOfBias + i), b.tubeDrive));
    });

    // Soft-clips post in place.
    if (! c.softClipOff)
    {
        forEachSample<V> (c, [&s] (int slot, int i, auto lane)
        {
            using F = decltype (lane);
            storeAs (s.post[slot] + i, output::softClipper (loadAs<F> (s.post[slot] + i), loadAs<F> (s.softClip + i)));
        });
    }
}

// DC blocker of both slots (in place), sample by sample. While the transformer is silent its low-pass only
// needs to keep up, so it runs here alongside as an independent recursion.
template <int slots, bool withLowpass>
KELVOR_INLINE void dcBlockerPass (Chunk& c, Scratch& s, const BlockValues& b, const SlotState& st) noexcept
{
    // Low-pass state is loaded even when it is not stepped; it is written back only in the
    // withLowpass form.
    float dpi[2] { st.dcPrevInput[0], st.dcPrevInput[1] }, dpo[2] { st.dcPrevOutput[0], st.dcPrevOutput[1] };
    float lp[2] { st.transformerLowpass[0], st.transformerLowpass[1] };

    for (int i = 0; i < c.n; ++i)
    {
        for (int slot = 0; slot < slots; ++slot)
        {
            // With the transformer off, pre was never overwritten, so the low-pass still takes the
            // gained sample and its state stays current for when the transformer ramps back in.
            if constexpr (withLowpass)
                output::transformerLowpassStep (lp[slot], s.pre[slot][i]);

            // Filters post in place, so mixPass reads the DC-blocked wet signal.
            s.post[slot][i] = output::dcBlockerStep (s.post[slot][i], b.dcCoef, dpi[slot], dpo[slot]);
        }
    }

    for (int slot = 0; slot < slots; ++slot)
    {
        st.dcPrevInput[slot] = dpi[slot];
        st.dcPrevOutput[slot] = dpo[slot];

        if constexpr (withLowpass)
            st.transformerLowpass[slot] = lp[slot];
    }
}

// Mix, output gain and power crossfade, written to the main channel, with the output peak.
template <typename V>
KELVOR_INLINE void mixPass (Chunk& c, Scratch& s, const BlockValues& b) noexcept
{
    // The dry sample xs still comes from main, because no earlier pass writes the main buffer.
    for (int slot = 0; slot < c.slots; ++slot)
    {
        const float* h = s.post[slot];
        float* x = c.main[slot];
        V peak {};
        float scalarPeak = 0.0f;
        int i = 0;

        for (; i + lanes::widthOf<V> <= c.n; i += lanes::widthOf<V>)
        {
            const V xs = loadAs<V> (x + i);
            // Blends wet and dry by the mix fraction and applies the output gain. The power
            // crossfade then moves between that result and the untouched dry sample along the
            // power ramp.
            const V o = output::mixAndGain (loadAs<V> (h + i), xs, b.mixAmount, b.outputGain);
            const V out = output::powerCrossfade (o, xs, loadAs<V> (s.power + i));
            // The output peak is taken from the final value written to the host buffer.
            peak = lanes::maxOf (peak, lanes::absOf (out));
            storeAs (x + i, out);
        }

        for (; i < c.n; ++i)
        {
            const float xs = x[i];
            const float out = output::powerCrossfade (output::mixAndGain (h[i], xs, b.mixAmount, b.outputGain), xs, s.power[i]);
            scalarPeak = std::max (scalarPeak, std::fabs (out));
            x[i] = out;
        }

        c.outPeak[slot] = std::max (c.outPeak[slot], std::max (maxLane (peak), scalarPeak));
    }
}

// Runs only while the character is gliding and fills tanhOfBias for the first stage. A settled
// character has it filled once in processChunk instead.
template <typename V>
KELVOR_INLINE void characterTanhPass (Scratch& s, int n) noexcept
{
    int i = 0;

    for (; i + lanes::widthOf<V> <= n; i += lanes::widthOf<V>)
        storeAs (s.tanhOfBias + i, fastmath::tanh (loadAs<V> (s.charBias + i)));

    for (; i < n; ++i)
        s.tanhOfBias[i] = fastmath::tanh (s.charBias[i]);
}

template <int slots, typename V>
KELVOR_INLINE void runPasses (Chunk& c, Scratch& s, const BlockValues& b, const SlotState& st) noexcept
{
    // Both slots finish the first stage before the detector runs, because detectorPass interleaves
    // the slots sample by sample.
    for (int slot = 0; slot < slots; ++slot)
        firstStagePass<V> (c, s, b, slot);

    if (c.externalOff)
        detectorPass<slots, true> (c, s, b, st);
    else
        detectorPass<slots, false> (c, s, b, st);

    targetPass<slots, V> (c, s, b);
    smoothingPass<slots> (c, s, b, st);
    gainPass<V> (c, s);

    // Exactly one of lowpassPass and the withLowpass DC blocker advances the transformer low-pass
    // in each chunk, chosen by whether the transformer ramp is exactly 0.
    if (! c.transformerOff)
        lowpassPass<slots> (c, s, st);

    outputStagesPass<V> (c, s, b);

    if (c.transformerOff)
        dcBlockerPass<slots, true> (c, s, b, st);
    else
        dcBlockerPass<slots, false> (c, s, b, st);

    // Mix comes last because it overwrites the main buffer, which until now still held the dry
    // input.
    mixPass<V> (c, s, b);
}

template <typename V>
KELVOR_INLINE void runChunk (Chunk& c, Scratch& s, const BlockValues& b, const SlotState& st, bool characterGliding) noexcept
{
    // Must come before runPasses, since firstStagePass reads tanhOfBias.
    if (characterGliding)
        characterTanhPass<V> (s, c.n);

    // Only 1 or 2 main channels reach this code; more than two take processSampleBySample.
    if (c.slots == 2)
        runPasses<2, V> (c, s, b, st);
    else
        runPasses<1, V> (c, s, b, st);
}

void runChunkBaseline (Chunk& c, Scratch& s, const BlockValues& b, const SlotState& st, bool gliding) noexcept
{
    runChunk<F4> (c, s, b, st, gliding);
}

#if KELVOR_AVX2_DISPATCH
// The target attribute allows AVX2 instructions in this one function only; processChunk calls it
// only when the constructor's CPU check reported AVX2.
__attribute__ ((target ("avx2")))
void runChunkAvx2 (Chunk& c, Scratch& s, const BlockValues& b, const SlotState& st, bool gliding) noexcept
{
    runChunk<F8> (c, s, b, st, gliding);
}
#endif
} // namespace

//==============================================================================
SignalChain::SignalChain() noexcept
    : scratch (std::make_unique<Scratch>())
{
   #if KELVOR_AVX2_DISPATCH
    // Initialises the CPU feature data that __builtin_cpu_supports then reads.
    __builtin_cpu_init();
    wideVectorsAvailable = __builtin_cpu_supports ("avx2");
   #endif
}

SignalChain::~SignalChain() = default;

void SignalChain::setWideVectorsAllowed (bool allowed) noexcept
{
    // Checked for every chunk, so a change takes effect from the next chunk; both paths produce
    // identical samples.
    wideVectorsAllowed = allowed;
}

void SignalChain::prepare (double newSampleRate, const ChainParameters& current)
{
    // The rate is stored for process, which derives fs and dt from it each block.
    sampleRate = newSampleRate;

    const auto setLength = [newSampleRate] (Ramp& ramp, double seconds)
    {
        // The framework's floor(seconds * rate), kept inside int range for any rate a host might pass.
        const double steps = std::floor (seconds * newSampleRate);
        // For example 0.02 s at 48000 Hz gives 960 steps and at 44100 Hz gives 882. A rate of zero
        // or below gives 0 steps, so that ramp jumps straight to its target.
        ramp.reset (steps > 0.0 ? (int) std::min (steps, 1.0e9) : 0);
    };

    // Power and the switches ramp over 20 ms; the continuous tube character glides over 30 ms.
    setLength (powerSmoothed, 0.02);
    setLength (tubeCharacterSmoothed, 0.03);

    for (auto* ramp : { &sidechainOnSmoothed, &externalSidechainSmoothed, &autoGainSmoothed,
                        &autoReleaseSmoothed, &transformerSmoothed, &softClipperSmoothed })
        setLength (*ramp, 0.02);

    // Set after the lengths are reset, so each ramp starts settled at the current parameter value
    // and playback does not begin with a glide.
    powerSmoothed.setCurrentAndTargetValue (toSwitch (current.power));
    // The character is continuous, so it skips toSwitch.
    tubeCharacterSmoothed.setCurrentAndTargetValue (current.tubeCharacter);
    sidechainOnSmoothed.setCurrentAndTargetValue (toSwitch (current.sidechainOn));
    externalSidechainSmoothed.setCurrentAndTargetValue (toSwitch (current.externalSidechain));
    autoGainSmoothed.setCurrentAndTargetValue (toSwitch (current.autoGain));
    autoReleaseSmoothed.setCurrentAndTargetValue (toSwitch (current.autoRelease));
    transformerSmoothed.setCurrentAndTargetValue (toSwitch (current.transformer));
    softClipperSmoothed.setCurrentAndTargetValue (toSwitch (current.softClipper));

    // All filter, envelope and gain-reduction state starts at zero for both slots.
    for (auto* state : { peakEnvelope, meanSquare, gainReductionDb, hpfPrevInput, hpfPrevOutput,
                         transformerLowpass, dcPrevInput, dcPrevOutput })
        state[0] = state[1] = 0.0f;
}

void SignalChain::setRampTargets (const ChainParameters& p) noexcept
{
    // Called every block. JUCE's setTargetValue returns early on an unchanged target, so repeating
    // a value does not restart a glide already in progress.
    powerSmoothed.setTargetValue (toSwitch (p.power));
    tubeCharacterSmoothed.setTargetValue (p.tubeCharacter);
    sidechainOnSmoothed.setTargetValue (toSwitch (p.sidechainOn));
    externalSidechainSmoothed.setTargetValue (toSwitch (p.externalSidechain));
    autoGainSmoothed.setTargetValue (toSwitch (p.autoGain));
    autoReleaseSmoothed.setTargetValue (toSwitch (p.autoRelease));
    transformerSmoothed.setTargetValue (toSwitch (p.transformer));
    softClipperSmoothed.setTargetValue (toSwitch (p.softClipper));
}

BlockPeaks SignalChain::process (float* const* main, int nMain, const float* const* side, int nSide,
                                 int numSamples, const ChainParameters& p) noexcept
{
    BlockPeaks peaks {};

    // With no main channel nothing runs, and the ramps keep their old targets.
    if (nMain < 1)
        return peaks;

    BlockValues b;
    b.inputGain = fastmath::decibelsToGain (p.input);
    b.thresholdDb = p.threshold;
    b.ratioValue = p.ratio;
    b.attackMs = p.attack;
    b.releaseMs = p.release;
    b.mixAmount = p.mix * 0.01f;
    b.outputGain = fastmath::decibelsToGain (p.output);
    b.tubeDrive = TubeDrive::fromDrive (p.tubeDrive * 0.01f);
    b.hpfHz = p.sidechainHPF;
    b.linkAmount = p.stereoLink * 0.01f;

    // Targets are set before the numSamples check, so an empty block still records parameter
    // changes.
    setRampTargets (p);

    // A null sidechain array counts as no sidechain channels, and a negative count becomes 0.
    nSide = side != nullptr ? std::max (nSide, 0) : 0;

    b.fs = (float) sampleRate;
    b.dt = (float) (1.0 / std::max (sampleRate, 1.0));
    // A mono bus with a single sidechain channel maps it directly; with two or more it picks the
    // louder of the first two.
    b.monoPicksLouder = nMain == 1 && nSide != 1;
    b.detector = DetectorCoefficients::compute (b.hpfHz, b.attackMs, b.releaseMs, b.fs, b.dt);
    b.gain = GainComputerCoefficients::compute (b.attackMs, b.ratioValue, b.fs);
    b.dcCoef = output::dcBlockerCoefficient (b.dt);
    // The exps for the chunk-constant smoothing coefficients are taken once per block here rather
    // than once per sample.
    b.attackCoefficient = fastmath::exp (b.gain.grAttackExponent);
    b.steadyReleaseCoefficient = fastmath::exp (gain::releaseExponent (1.0f, b.releaseMs, b.fs));

    if (numSamples <= 0)
        return peaks;

    // More than two main channels go sample by sample; 1 or 2 go in chunks of chunkSize, with the
    // last chunk taking whatever remains.
    if (nMain > 2)
    {
        processSampleBySample (main, nMain, side, nSide, numSamples, b, peaks);
    }
    else
    {
        for (int offset = 0; offset < numSamples; offset += chunkSize)
            processChunk (main, nMain, side, nSide, offset, std::min (chunkSize, numSamples - offset), b, peaks);
    }

    // Runs after the whole block, so a non-finite value produced mid-block is cleared before the
    // next block starts.
    clearNonFiniteSlots();
    return peaks;
}

void SignalChain::clearNonFiniteSlots() noexcept
{
    // The eight per-slot state arrays, each holding slot 0 and slot 1.
    float* const state[] = { peakEnvelope, meanSquare, gainReductionDb, hpfPrevInput, hpfPrevOutput,
                             transformerLowpass, dcPrevInput, dcPrevOutput };

    for (int slot = 0; slot < 2; ++slot)
    {
        bool finite = true;

        for (auto* values : state)
            finite = finite && std::isfinite (values[slot]);

        // If any one value of a slot is NaN or infinite, all eight of that slot's values return to
        // zero while the other slot is left alone, so one bad sample cannot keep the recursions
        // non-finite in later blocks.
        if (! finite)
            for (auto* values : state)
                values[slot] = 0.0f;
    }
}

void SignalChain::processChunk (float* const* main, int nMain, const float* const* side, int nSide,
                                int offset, int n, const BlockValues& b, BlockPeaks& peaks) noexcept
{
    auto& s = *scratch;

    Chunk c;
    c.n = n;
    // Equals the main channel count, 1 or 2 here.
    c.slots = nMain;

    // Pointers are offset to this chunk's first sample; only the first nMain entries are set.
    for (int slot = 0; slot < nMain; ++slot)
        c.main[slot] = main[slot] + offset;

    // The sidechain sample each slot's detector hears.
    if (nSide == 0)
    {
        c.side[0] = c.side[1] = s.zeros;
    }
    else if (b.monoPicksLouder)
    {
        // Per sample, the sidechain channel with the larger magnitude wins, and a tie goes to
        // channel 0: s0 = -0.6 and s1 = 0.4 give -0.6.
        const float* s0 = side[0] + offset;
        const float* s1 = side[1] + offset;

        for (int i = 0; i < n; ++i)
            s.side[0][i] = std::fabs (s1[i]) > std::fabs (s0[i]) ? s1[i] : s0[i];

        c.side[0] = s.side[0];
    }
    else
    {
        // Slots beyond the last sidechain channel reuse it, so a stereo main with a mono sidechain
        // feeds side channel 0 to both detectors.
        for (int slot = 0; slot < nMain; ++slot)
            c.side[slot] = side[std::min (slot, nSide - 1)] + offset;
    }

    // Ramps, in their fixed order.
    fillRamp (powerSmoothed, s.power, n);
    // Taken before the ramp advances; it decides both the per-sample fill below and whether
    // runChunk recomputes tanhOfBias.
    const bool characterGliding = tubeCharacterSmoothed.isSmoothing();

    if (characterGliding)
    {
        for (int i = 0; i < n; ++i)
        {
            const auto blend = CharacterBlend::at (tubeCharacterSmoothed.getNextValue());
            s.charDrive[i] = blend.charDrive;
            s.charBias[i] = blend.charBias;
            s.charWet[i] = blend.charWet;
            s.k1[i] = tube::firstStageDrive (blend.charDrive, b.tubeDrive.stage1Drive);
            s.w1[i] = tube::firstStageWet (blend.charWet, b.tubeDrive.stage1Wet);
        }
    }
    else
    {
        // A settled character gives one blend for the whole chunk, so tanh and the first-stage
        // factors are computed once and copied across.
        const auto blend = CharacterBlend::at (tubeCharacterSmoothed.getTargetValue());
        std::fill (s.charDrive, s.charDrive + n, blend.charDrive);
        std::fill (s.charBias, s.charBias + n, blend.charBias);
        std::fill (s.charWet, s.charWet + n, blend.charWet);
        std::fill (s.tanhOfBias, s.tanhOfBias + n, fastmath::tanh (blend.charBias));
        std::fill (s.k1, s.k1 + n, tube::firstStageDrive (blend.charDrive, b.tubeDrive.stage1Drive));
        std::fill (s.w1, s.w1 + n, tube::firstStageWet (blend.charWet, b.tubeDrive.stage1Wet));
    }

    // The sidechain-on ramp fills s.hpf; its result is unused because the detector always reads
    // s.hpf.
    fillRamp (sidechainOnSmoothed, s.hpf, n);
    c.externalOff = fillRamp (externalSidechainSmoothed, s.external, n);
    c.autoGainOff = fillRamp (autoGainSmoothed, s.autoGain, n);
    c.autoReleaseOff = fillRamp (autoReleaseSmoothed, s.autoRelease, n);
    c.transformerOff = fillRamp (transformerSmoothed, s.transformer, n);
    c.softClipOff = fillRamp (softClipperSmoothed, s.softClip, n);

    const SlotState st { peakEnvelope, meanSquare, gainReductionDb, hpfPrevInput, hpfPrevOutput,
                         transformerLowpass, dcPrevInput, dcPrevOutput };

   #if KELVOR_AVX2_DISPATCH
    // AVX2 needs both CPU support and permission from setWideVectorsAllowed.
    if (wideVectorsAvailable && wideVectorsAllowed)
        runChunkAvx2 (c, s, b, st, characterGliding);
    else
   #endif
        runChunkBaseline (c, s, b, st, characterGliding);

    // For a mono bus slot 1 stays at 0, because the chunk never writes it.
    for (int slot = 0; slot < 2; ++slot)
    {
        peaks.in[slot] = std::max (peaks.in[slot], c.inPeak[slot]);
        peaks.out[slot] = std::max (peaks.out[slot], c.outPeak[slot]);
    }
}

//==============================================================================
// Plain evaluation for more than two main channels: channels 1 and up share state slot 1, updated once
// per channel in channel order, and each channel outputs what its own gain pass computes.
void SignalChain::processSampleBySample (float* const* main, int nMain, const float* const* side, int nSide,
                                         int numSamples, const BlockValues& b, BlockPeaks& peaks) noexcept
{
    const auto& d = b.tubeDrive;
    // Per-channel first-stage outputs live in this fixed stack array, so channels past the 64th
    // are neither read nor written.
    constexpr int maxChannels = 64;
    nMain = std::min (nMain, maxChannels);
    float pre[maxChannels];

    for (int i = 0; i < numSamples; ++i)
    {
        // Each ramp advances once per sample whatever the channel count, so glides last the same
        // time as on the chunked path.
        const float powerBlend = powerSmoothed.getNextValue();
        const auto blend = CharacterBlend::at (tubeCharacterSmoothed.getNextValue());
        const float hpfBlend = sidechainOnSmoothed.getNextValue();
        const float externalBlend = externalSidechainSmoothed.getNextValue();
        const float autoGainBlend = autoGainSmoothed.getNextValue();
        const float autoReleaseBlend = autoReleaseSmoothed.getNextValue();
        const float transformerBlend = transformerSmoothed.getNextValue();
        const float softClipBlend = softClipperSmoothed.getNextValue();

        // Computed per sample, because the character blend can change on every sample.
        const float tanhOfBias = fastmath::tanh (blend.charBias);
        const float k1 = tube::firstStageDrive (blend.charDrive, d.stage1Drive);
        const float w1 = tube::firstStageWet (blend.charWet, d.stage1Wet);

        // Zeros for the unused slot keep maxLevel valid. Slot 1 is overwritten by each channel
        // from 1 up, so with three channels it ends as the level after channel 2's detector step.
        float detectorLevel[2] {};

        for (int ch = 0; ch < nMain; ++ch)
        {
            // Channel 0 uses slot 0; channels 1, 2 and up all use slot 1.
            const int s = std::min (ch, 1);
            const float x = main[ch][i];
            const float xIn = b.inputGain * x;
            peaks.in[s] = std::max (peaks.in[s], std::fabs (xIn));
            pre[ch] = tube::stage (xIn, k1, w1, blend.charBias, tanhOfBias);

            // Sidechain channel ch, or the last one when there are fewer; silence when there are
            // none. The louder-channel pick applies only on the chunked path.
            const float e = nSide == 0 ? 0.0f : side[std::min (ch, nSide - 1)][i];
            detector::step (pre[ch], e, externalBlend, hpfBlend, b.detector,
                            hpfPrevInput[s], hpfPrevOutput[s], peakEnvelope[s], meanSquare[s]);
            detectorLevel[s] = detector::level (peakEnvelope[s], meanSquare[s]);
        }

        // The link compares slot 0 with the last slot-1 level computed for this sample.
        const float maxLevel = std::max (detectorLevel[0], detectorLevel[1]);

        for (int ch = 0; ch < nMain; ++ch)
        {
            const int s = std::min (ch, 1);
            // Each channel is reduced and mixed from its own first-stage output and its own dry sample.
            const float chPre = pre[ch];
            const float xs = main[ch][i];

            const float target = gain::targetForLevel (gain::linkedLevel (detectorLevel[s], maxLevel, b.linkAmount),
                                                       b.thresholdDb, b.gain.slope);
            const float g = gainReductionDb[s];
            // Slot 1's gain reduction advances once per channel from 1 up, so with four channels
            // it steps three times per sample.
            gainReductionDb[s] = gain::smooth (target, g, smoothingCoefficient (target, g, autoReleaseBlend, b));
            const float gr = gainReductionDb[s];
            const float n = gain::normalisedReduction (gr);
            const float y = gain::applyReduction (chPre, gr, autoGainBlend);

            // The low-pass always advances here, whatever the transformer blend, so its state
            // stays current.
            const float lp = output::transformerLowpassStep (transformerLowpass[s], y);
            const float y1 = output::transformer (y, n, lp, transformerBlend);
            const float y2 = output::secondTubeStage (y1, n, blend.charDrive, blend.charWet, blend.charBias, tanhOfBias, d);
            const float y3 = output::softClipper (y2, softClipBlend);
            const float h = output::dcBlockerStep (y3, b.dcCoef, dcPrevInput[s], dcPrevOutput[s]);
            // The dry sample xs was read from main before this write, so the crossfade uses the
            // input as it was.
            const float out = output::powerCrossfade (output::mixAndGain (h, xs, b.mixAmount, b.outputGain), xs, powerBlend);

            main[ch][i] = out;
            // Output peaks are kept per slot, so slot 1 takes the maximum over channels 1 and up.
            peaks.out[s] = std::max (peaks.out[s], std::fabs (out));
        }
    }
}
