// The processor as a host drives it: its own prepareToPlay and processBlock, through the test host, checked
// sample for sample against the plain reference chain and meter for meter against the meter rule. These
// catch a wrong wire between correct parts: a bus read from the wrong channel, a meter fed from the wrong
// peak, a prepare that snaps to the wrong values.

#include <gtest/gtest.h>

#include "ChainTestSupport.h"
#include "ReferenceChain.h"
#include "engine/ParameterIDs.h"
#include "engine/PluginProcessor.h"
#include "support/TestHost.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <random>

using namespace chaintest;
namespace id = ParameterIDs;

namespace
{
using Set = juce::AudioChannelSet;

// The 18 raw values the tree holds now, gathered by ID (not by the processor's own index mapping).
ChainParameters parametersOf (KelvorCompressorAudioProcessor& p)
{
    const auto v = [&p] (const char* paramId) { return p.parameterTree.getRawParameterValue (paramId)->load(); };

    ChainParameters c;
    c.power = v (id::power);                   c.input = v (id::input);
    c.threshold = v (id::threshold);           c.ratio = v (id::ratio);
    c.attack = v (id::attack);                 c.release = v (id::release);
    c.mix = v (id::mix);                       c.output = v (id::output);
    c.tubeDrive = v (id::tubeDrive);           c.tubeCharacter = v (id::tubeCharacter);
    c.sidechainOn = v (id::sidechainOn);       c.externalSidechain = v (id::externalSidechain);
    c.sidechainHPF = v (id::sidechainHPF);     c.stereoLink = v (id::stereoLink);
    c.autoGain = v (id::autoGain);             c.autoRelease = v (id::autoRelease);
    c.transformer = v (id::transformer);       c.softClipper = v (id::softClipper);
    return c;
}

// Sets every parameter as host automation would.
void setAll (TestHost& host, const ChainParameters& c)
{
    const std::pair<const char*, float> values[] = {
        { id::power, c.power },             { id::input, c.input },
        { id::threshold, c.threshold },     { id::ratio, c.ratio },
        { id::attack, c.attack },           { id::release, c.release },
        { id::mix, c.mix },                 { id::output, c.output },
        { id::tubeDrive, c.tubeDrive },     { id::tubeCharacter, c.tubeCharacter },
        { id::sidechainOn, c.sidechainOn }, { id::externalSidechain, c.externalSidechain },
        { id::sidechainHPF, c.sidechainHPF }, { id::stereoLink, c.stereoLink },
        { id::autoGain, c.autoGain },       { id::autoRelease, c.autoRelease },
        { id::transformer, c.transformer }, { id::softClipper, c.softClipper },
    };

    for (const auto& [paramId, value] : values)
        host.setParameter (paramId, value);
}

// Every continuous value away from its default, and every switch (power aside) and the character on the
// other side of its default, so a prepare that snaps to the defaults glides audibly. The detector listens
// to the sidechain, so a sidechain read from the wrong channels changes the gain reduction.
ChainParameters awayFromDefaults()
{
    ChainParameters c;
    c.power = 1.0f;         c.input = 6.0f;          c.threshold = -30.0f;      c.ratio = 8.0f;
    c.attack = 5.0f;        c.release = 120.0f;      c.mix = 85.0f;             c.output = -3.0f;
    c.tubeDrive = 60.0f;    c.tubeCharacter = 3.0f;  c.sidechainOn = 0.0f;      c.externalSidechain = 1.0f;
    c.sidechainHPF = 150.0f; c.stereoLink = 40.0f;   c.autoGain = 1.0f;         c.autoRelease = 1.0f;
    c.transformer = 1.0f;   c.softClipper = 0.0f;
    return c;
}

// A second set with the detector high-pass in and other switches on the other side.
ChainParameters anotherSet()
{
    ChainParameters c;
    c.power = 1.0f;         c.input = -4.5f;         c.threshold = -36.0f;      c.ratio = 3.0f;
    c.attack = 2.0f;        c.release = 400.0f;      c.mix = 70.0f;             c.output = 4.5f;
    c.tubeDrive = 15.0f;    c.tubeCharacter = 0.0f;  c.sidechainOn = 1.0f;      c.externalSidechain = 1.0f;
    c.sidechainHPF = 60.0f; c.stereoLink = 75.0f;    c.autoGain = 0.0f;         c.autoRelease = 1.0f;
    c.transformer = 0.0f;   c.softClipper = 1.0f;
    return c;
}

struct Meters
{
    float inL, outL, inR, outR;
};

Meters metersOf (const KelvorCompressorAudioProcessor& p)
{
    return { p.inPeakL.load(), p.outPeakL.load(), p.inPeakR.load(), p.outPeakR.load() };
}

// The meter rule: each meter becomes the larger of its previous value x 0.88 and its block peak; the L
// meters take state slot 0, the R meters slot 1.
Meters afterBlock (const Meters& previous, const BlockPeaks& peaks)
{
    const auto meter = [] (float old, float blockPeak) { return std::max (old * 0.88f, blockPeak); };
    return { meter (previous.inL, peaks.in[0]), meter (previous.outL, peaks.out[0]),
             meter (previous.inR, peaks.in[1]), meter (previous.outR, peaks.out[1]) };
}

::testing::AssertionResult sameMeters (const Meters& actual, const Meters& expected)
{
    const std::pair<const char*, std::pair<float, float>> rows[] = {
        { "inPeakL", { actual.inL, expected.inL } },   { "outPeakL", { actual.outL, expected.outL } },
        { "inPeakR", { actual.inR, expected.inR } },   { "outPeakR", { actual.outR, expected.outR } },
    };

    for (const auto& [name, values] : rows)
        if (! (values.first == values.second))
            return ::testing::AssertionFailure() << name << " is " << values.first << ", expected " << values.second;

    return ::testing::AssertionSuccess();
}

std::vector<std::vector<float>> slice (const Channels& c, int numChannels, int offset, int n)
{
    std::vector<std::vector<float>> s;
    for (int ch = 0; ch < numChannels; ++ch)
        s.emplace_back (c.data[(size_t) ch].begin() + offset, c.data[(size_t) ch].begin() + offset + n);
    return s;
}

// Runs blocks through the host and through a reference chain prepared alongside it, and follows the meters
// from the values the processor holds when the check starts. The reference reads the tree's values at every
// block, as the processor does.
class HostAgainstReference
{
public:
    HostAgainstReference (TestHost& hostToCheck, double rate, int numMain, int numSide)
        : host (hostToCheck), nMain (numMain), nSide (numSide),
          expectedMeters (metersOf (hostToCheck.processor()))
    {
        reference.prepare (rate, parametersOf (host.processor()));
    }

    // Renders samples [offset, offset + n) of main (nMain channels) with side as the sidechain (the host
    // keeps the channels its layout has); checks the output and the four meters.
    ::testing::AssertionResult block (const Channels& main, const Channels& side, int offset, int n,
                                      std::vector<std::vector<float>>* rendered = nullptr)
    {
        auto hostMain = slice (main, nMain, offset, n);
        const auto hostSide = slice (side, side.size(), offset, n);
        host.render (hostMain, hostSide);

        if (rendered != nullptr)
            *rendered = hostMain;

        auto expected = slice (main, nMain, offset, n);
        std::vector<float*> mainPointers;
        for (auto& c : expected)
            mainPointers.push_back (c.data());
        std::vector<const float*> sidePointers;
        for (auto& c : hostSide)
            sidePointers.push_back (c.data());

        {
            // The processor runs the whole block, meters included, with denormals flushed to zero.
            const juce::ScopedNoDenormals noDenormals;
            const auto peaks = reference.process (mainPointers.data(), nMain, nSide > 0 ? sidePointers.data() : nullptr,
                                                  nSide, n, parametersOf (host.processor()));
            expectedMeters = afterBlock (expectedMeters, peaks);
        }

        for (int ch = 0; ch < nMain; ++ch)
            for (int i = 0; i < n; ++i)
                if (! (hostMain[(size_t) ch][(size_t) i] == expected[(size_t) ch][(size_t) i]))
                    return ::testing::AssertionFailure() << "output channel " << ch << " sample " << offset + i << ": "
                                                         << hostMain[(size_t) ch][(size_t) i] << ", reference "
                                                         << expected[(size_t) ch][(size_t) i];

        return sameMeters (metersOf (host.processor()), expectedMeters) << " after samples " << offset << " to " << offset + n;
    }

    // Blocks of blockSize from offset up to length; stops at the first difference.
    ::testing::AssertionResult blocks (const Channels& main, const Channels& side, int offset, int length, int blockSize, int zeroBlocks = 0)
    {
        if (blockSize == 0)
        {
            for (int b = 0; b < zeroBlocks; ++b)
                if (auto r = block (main, side, offset, 0); ! r)
                    return r;
            return ::testing::AssertionSuccess();
        }

        for (; offset < length; offset += blockSize)
            if (auto r = block (main, side, offset, std::min (blockSize, length - offset)); ! r)
                return r;

        return ::testing::AssertionSuccess();
    }

private:
    TestHost& host;
    int nMain, nSide;
    ReferenceChain<FastFunctions> reference;
    Meters expectedMeters;
};

// Main input and a sidechain whose two channels differ from each other and from the main input.
struct Signals
{
    Signals (int length, unsigned seed) : main (2, length), side (2, length)
    {
        std::mt19937 rng (seed);
        fillNoise (main, rng, 0.5f);
        fillNoise (side, rng, 0.9f);
    }

    Channels main, side;
};

struct LayoutCase
{
    const char* name;
    Set mainSet, sidechainSet;
    int nMain, nSide;
};

const LayoutCase layouts[] = {
    { "mono, no sidechain", Set::mono(), Set::disabled(), 1, 0 },
    { "mono, mono sidechain", Set::mono(), Set::mono(), 1, 1 },
    { "mono, stereo sidechain", Set::mono(), Set::stereo(), 1, 2 },
    { "stereo, no sidechain", Set::stereo(), Set::disabled(), 2, 0 },
    { "stereo, mono sidechain", Set::stereo(), Set::mono(), 2, 1 },
    { "stereo, stereo sidechain", Set::stereo(), Set::stereo(), 2, 2 },
};

// Loud stereo blocks on the layout the host opens with (stereo, stereo sidechain), so all four meters hold
// high values before a case starts.
void primeAllMeters (TestHost& host, double rate)
{
    host.prepare (rate, 512);
    Signals loud (256, 5u);
    auto main = slice (loud.main, 2, 0, 256);
    for (auto& c : main)
        for (auto& x : c)
            x *= 1.8f;
    host.render (main, slice (loud.side, 2, 0, 256));
}
} // namespace

//==============================================================================
TEST (ProcessorHost, EveryLayoutBlockSizeAndRateMatchesTheReferenceAndTheMeterRule)
{
    struct RateCase
    {
        double rate;
        ChainParameters parameters;
    };
    const RateCase rates[] = { { 44100.0, awayFromDefaults() }, { 96000.0, anotherSet() } };
    const int blockSizes[] = { 0, 1, 256, SignalChain::chunkSize + 1 };
    constexpr int length = 700;

    for (const auto& rate : rates)
        for (const auto& layout : layouts)
            for (const int blockSize : blockSizes)
            {
                SCOPED_TRACE ((juce::String (layout.name) + ", blocks of " + juce::String (blockSize) + ", "
                               + juce::String (rate.rate) + " Hz").toStdString());

                TestHost host;
                setAll (host, rate.parameters);
                primeAllMeters (host, rate.rate);
                const auto primed = metersOf (host.processor());
                ASSERT_GT (std::min ({ primed.inL, primed.outL, primed.inR, primed.outR }), 0.3f);

                // A layout change happens while the instance is uninitialised.
                host.release();
                ASSERT_TRUE (host.negotiate (layout.mainSet, layout.sidechainSet));
                host.prepare (rate.rate, std::max (blockSize, 1));

                HostAgainstReference check (host, rate.rate, layout.nMain, layout.nSide);
                const Signals signals (length, 17u + (unsigned) blockSize);
                EXPECT_TRUE (check.blocks (signals.main, signals.side, 0, length, blockSize, 3));

                const auto m = metersOf (host.processor());
                if (blockSize == 0)
                {
                    // Three empty blocks: each meter decays exactly once per block.
                    EXPECT_EQ (m.inL, primed.inL * 0.88f * 0.88f * 0.88f);
                    EXPECT_EQ (m.outR, primed.outR * 0.88f * 0.88f * 0.88f);
                }
                else if (layout.nMain == 1)
                {
                    // No right-hand peaks on a mono bus: those meters only decay.
                    EXPECT_LT (m.inR, primed.inR * 0.88f);
                    EXPECT_LT (m.outR, primed.outR * 0.88f);
                }
            }
}

//==============================================================================
TEST (ProcessorHost, PrepareSnapsEveryRampToTheTreeAndSetsTheRampLengths)
{
    struct Case
    {
        const char* name;
        ChainParameters switches;
    };

    auto everySwitchFlipped = defaults();
    everySwitchFlipped.tubeCharacter = 3.0f;
    everySwitchFlipped.sidechainOn = 0.0f;
    everySwitchFlipped.externalSidechain = 1.0f;
    everySwitchFlipped.autoGain = everySwitchFlipped.autoRelease = everySwitchFlipped.transformer = 1.0f;
    everySwitchFlipped.softClipper = 0.0f;

    auto powerOff = defaults();
    powerOff.power = 0.0f;

    const Case cases[] = { { "every switch flipped, character Hot", everySwitchFlipped }, { "power off", powerOff } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const Signals signals (4000, 3u);

        // Played with the defaults first, then the switches change while the instance is uninitialised.
        TestHost host;
        host.prepare (44100.0, 512);
        auto played = slice (signals.main, 2, 0, 512);
        host.render (played, slice (signals.side, 2, 0, 512));
        host.release();
        setAll (host, c.switches);
        host.prepare (48000.0, 512);

        HostAgainstReference check (host, 48000.0, 2, 2);
        std::vector<std::vector<float>> firstBlock;
        ASSERT_TRUE (check.block (signals.main, signals.side, 0, 512, &firstBlock)) << "the first block after prepare";

        // Fully off from the first sample: the output is the arriving input.
        if (c.switches.power < 0.5f)
        {
            EXPECT_EQ (firstBlock, slice (signals.main, 2, 0, 512));
        }

        // A switch moved now glides over the new rate's ramp length (960 samples at 48 kHz).
        host.setParameter (id::transformer, c.switches.transformer < 0.5f ? 1.0f : 0.0f);
        host.setParameter (id::tubeCharacter, 0.0f);
        EXPECT_TRUE (check.blocks (signals.main, signals.side, 512, 4000, 300));
    }
}

TEST (ProcessorHost, ReleaseThenPrepareGivesAFreshEngineAndKeepsTheMeters)
{
    const Signals signals (3000, 8u);
    const auto parameters = awayFromDefaults();

    TestHost used;
    setAll (used, parameters);
    used.prepare (44100.0, 256);
    auto warmUp = slice (signals.main, 2, 0, 1500);
    used.render (warmUp, slice (signals.side, 2, 0, 1500));
    used.setParameter (id::autoGain, 0.0f); // a ramp that is still running at the release
    auto glide = slice (signals.main, 2, 0, 100);
    used.render (glide, slice (signals.side, 2, 0, 100));
    const auto kept = metersOf (used.processor());

    used.release();
    used.prepare (96000.0, 256);
    EXPECT_TRUE (sameMeters (metersOf (used.processor()), kept));

    TestHost fresh;
    setAll (fresh, parameters);
    fresh.setParameter (id::autoGain, 0.0f);
    fresh.prepare (96000.0, 256);

    for (int offset = 1500; offset < 3000; offset += 250)
    {
        auto fromUsed = slice (signals.main, 2, offset, 250), fromFresh = fromUsed;
        used.render (fromUsed, slice (signals.side, 2, offset, 250));
        fresh.render (fromFresh, slice (signals.side, 2, offset, 250));
        ASSERT_EQ (fromUsed, fromFresh) << "block at " << offset;

        if (offset == 1500)
        {
            const auto freshMeters = metersOf (fresh.processor()); // this block's peaks
            EXPECT_TRUE (sameMeters (metersOf (used.processor()),
                                     afterBlock (kept, { { freshMeters.inL, freshMeters.inR }, { freshMeters.outL, freshMeters.outR } })));
        }
    }
}

namespace
{
// A stereo instance with a stereo sidechain, prepared and checked through its first 1000 samples.
class ProcessorHostPlaying : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setAll (host, awayFromDefaults());
        host.prepare (48000.0, 512);
        check = std::make_unique<HostAgainstReference> (host, 48000.0, 2, 2);
        ASSERT_TRUE (check->blocks (signals.main, signals.side, 0, 1000, 500));
    }

    const Signals signals { 3000, 6u };
    TestHost host;
    std::unique_ptr<HostAgainstReference> check;
};
} // namespace

TEST_F (ProcessorHostPlaying, ABufferWithoutMainChannelsChangesNothing)
{
    const auto before = metersOf (host.processor());

    // A switch moved just before: the empty call must not start its ramp either.
    host.setParameter (id::transformer, 0.0f);

    auto& processor = host.processor();
    for (const int numSamples : { 0, 300 })
    {
        juce::AudioBuffer<float> noChannels (0, numSamples);
        juce::MidiBuffer midi;
        const juce::ScopedLock sl (processor.getCallbackLock());
        processor.processBlock (noChannels, midi);
    }

    EXPECT_TRUE (sameMeters (metersOf (processor), before));
    EXPECT_TRUE (check->blocks (signals.main, signals.side, 1000, 2000, 500)); // as if the calls never happened
}

TEST_F (ProcessorHostPlaying, WhileTheHostBypassesTheEngineAndTheMetersStandStill)
{
    const auto before = metersOf (host.processor());

    host.setBypassed (true);
    host.setParameter (id::softClipper, 1.0f); // moved while bypassed: takes effect, with its ramp, afterwards
    for (int offset = 1000; offset < 2000; offset += 250)
    {
        auto block = slice (signals.main, 2, offset, 250);
        const auto input = block;
        host.render (block, slice (signals.side, 2, offset, 250));
        EXPECT_EQ (block, input);
        EXPECT_TRUE (sameMeters (metersOf (host.processor()), before));
    }

    // The engine picks up where it stopped, as if the bypassed blocks never reached it.
    host.setBypassed (false);
    EXPECT_TRUE (check->blocks (signals.main, signals.side, 2000, 3000, 250));
}

//==============================================================================
namespace
{
// Runs a function when the last reference to it goes. Held in a state property, it goes with the tree that
// holds it, which lets the test act in the middle of the processor's destruction.
struct OnRelease : juce::ReferenceCountedObject
{
    explicit OnRelease (std::function<void()> f) : action (std::move (f)) {}
    ~OnRelease() override { action(); }
    std::function<void()> action;
};

struct CountingListener : juce::AudioProcessorValueTreeState::Listener
{
    void parameterChanged (const juce::String&, float) override { ++calls; }
    int calls = 0;
};
} // namespace

TEST (ProcessorHost, AParameterChangeDuringDestructionNeverReachesTheProcessor)
{
    auto processor = std::make_unique<KelvorCompressorAudioProcessor>();
    auto& p = *processor;

    // Another listener of the tree, which stays registered: proof that the changes below do travel.
    CountingListener witness;
    for (auto* paramId : id::all)
        p.parameterTree.addParameterListener (paramId, &witness);

    bool ran = false;
    juce::StringArray marked;

    // The open undo transaction's snapshot is the only holder of this property once it leaves the tree, so
    // the action runs while that snapshot is destroyed: after the destructor's body has begun, with the
    // parameters, the tree and the preset fields still in place.
    p.parameterTree.state.setProperty ("probe", new OnRelease ([&]
    {
        ran = true;
        for (auto* paramId : id::all)
        {
            auto* parameter = p.parameterTree.getParameter (paramId);
            parameter->setValueNotifyingHost (parameter->getValue() < 0.5f ? 1.0f : 0.0f);

            // parameterChanged would mark the current preset modified.
            if (p.getCurrentPresetDisplayName() != "Probe")
                marked.add (paramId);
        }
    }), nullptr);

    p.beginUndoTransaction ("Edit Kelvor");
    p.parameterTree.state.removeProperty ("probe", nullptr);
    p.setCurrentPresetInfo ("Probe", false, false);

    // Before destruction the processor does hear changes, so the check below can fail.
    p.parameterTree.getParameter (id::mix)->setValueNotifyingHost (0.25f);
    ASSERT_EQ (p.getCurrentPresetDisplayName(), "Probe *");
    p.setCurrentPresetInfo ("Probe", false, false);
    const int callsBefore = witness.calls;

    processor.reset();

    ASSERT_TRUE (ran);
    EXPECT_EQ (witness.calls - callsBefore, 18);
    EXPECT_TRUE (marked.isEmpty()) << "reached parameterChanged: " << marked.joinIntoString (", ");
}
