/*
 * Checks the processor's outer behaviour rather than its audio. It covers which bus layouts
 * isBusesLayoutSupported accepts, the fixed answers the processor gives a host, and that program
 * calls leave the preset and every parameter at their defaults. It also checks the state of a new
 * instance. The later tests go through TestHost and read the processor, its buses, presets and
 * host parameter numbers after the host has set it up.
 */
#include <gtest/gtest.h>

#include "engine/PluginProcessor.h"
#include "engine/ParameterIDs.h"
#include "support/TestHost.h"

namespace
{
    using Set = juce::AudioChannelSet;

    // One row of the layout table: the three channel sets, whether a sidechain bus is added at
    // all, and the expected answer. name is streamed into the failure message.
    struct LayoutCase
    {
        const char* name;
        Set mainIn, mainOut, sidechain;
        bool hasSidechainBus;
        bool accepted;
    };

    Set discreteTwo() { return Set::discreteChannels (2); }

    // Puts the main input at input index 0 and, when asked, the sidechain at index 1, the order
    // the processor declares its buses in. With hasSidechainBus false the sidechain set is ignored
    // and the layout has a single input bus.
    juce::AudioProcessor::BusesLayout makeLayout (const LayoutCase& c)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.mainIn);
        if (c.hasSidechainBus)
            layout.inputBuses.add (c.sidechain);
        layout.outputBuses.add (c.mainOut);
        return layout;
    }
}

TEST (ProcessorShell, LayoutRule)
{
    // By these rows an accepted layout has equal mono or stereo main buses and a disabled, mono or
    // stereo sidechain. A mismatch, a disabled main bus, discrete sets even with the same count,
    // and three- or four-channel sidechains are refused.
    const LayoutCase cases[] = {
        { "stereo, stereo sidechain", Set::stereo(), Set::stereo(), Set::stereo(), true, true },
        { "mono, disabled sidechain", Set::mono(), Set::mono(), Set::disabled(), true, true },
        { "stereo, mono sidechain", Set::stereo(), Set::stereo(), Set::mono(), true, true },
        { "stereo without a sidechain bus", Set::stereo(), Set::stereo(), Set::disabled(), false, true },
        { "mono in, stereo out", Set::mono(), Set::stereo(), Set::stereo(), true, false },
        { "stereo in, mono out", Set::stereo(), Set::mono(), Set::stereo(), true, false },
        { "disabled out", Set::disabled(), Set::disabled(), Set::stereo(), true, false },
        { "stereo out, disabled in", Set::disabled(), Set::stereo(), Set::stereo(), true, false },
        { "three-channel sidechain", Set::stereo(), Set::stereo(), Set::createLCR(), true, false },
        { "two discrete channels", discreteTwo(), discreteTwo(), Set::stereo(), true, false },
        { "one discrete channel", Set::discreteChannels (1), Set::discreteChannels (1), Set::stereo(), true, false },
        { "quad sidechain", Set::stereo(), Set::stereo(), Set::quadraphonic(), true, false },
    };

    KelvorCompressorAudioProcessor processor;
    for (const auto& c : cases)
        EXPECT_EQ (processor.isBusesLayoutSupported (makeLayout (c)), c.accepted) << c.name;

    // No input bus at all: the main input reads as disabled, which never equals the output.
    juce::AudioProcessor::BusesLayout noInput;
    noInput.outputBuses.add (Set::stereo());
    EXPECT_FALSE (processor.isBusesLayoutSupported (noInput));
}

TEST (ProcessorShell, HostProperties)
{
    KelvorCompressorAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Kelvor Compressor");
    // A 0.35 s tail is reported while latency stays at 0 samples and there is no host bypass
    // parameter.
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 0.35);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
    // One program, whose name is empty for every index asked, including 5, which is past the only
    // program.
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_TRUE (processor.getProgramName (0).isEmpty());
    EXPECT_TRUE (processor.getProgramName (5).isEmpty());
}

TEST (ProcessorShell, ProgramCallsChangeNothing)
{
    KelvorCompressorAudioProcessor processor;
    // Index 3 is out of range for a one-program processor. Together with the rename, these calls
    // must leave the preset name and every parameter as they were.
    processor.setCurrentProgram (0);
    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "Renamed");

    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Presets");
    EXPECT_FALSE (processor.isCurrentPresetUser());
    // getName (64) only labels a failing parameter; the comparison is on normalised values.
    for (auto* p : processor.getParameters())
        EXPECT_FLOAT_EQ (p->getValue(), p->getDefaultValue()) << p->getName (64);
}

TEST (ProcessorShell, FreshInstance)
{
    KelvorCompressorAudioProcessor processor;
    EXPECT_DOUBLE_EQ (processor.sampleRate, 44100.0);
    EXPECT_EQ (processor.inPeakL.load(), 0.0f);
    EXPECT_EQ (processor.inPeakR.load(), 0.0f);
    EXPECT_EQ (processor.outPeakL.load(), 0.0f);
    EXPECT_EQ (processor.outPeakR.load(), 0.0f);
    // Until a size is saved the flag is false and the width and height both read 500.
    EXPECT_FALSE (processor.savedWindowSizeSet.load());
    EXPECT_EQ (processor.savedWindowWidth.load(), 500.0f);
    EXPECT_EQ (processor.savedWindowHeight.load(), 500.0f);
    EXPECT_EQ (processor.getCurrentPresetName(), "Presets");
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Presets");
    EXPECT_FALSE (processor.isCurrentPresetUser());
    EXPECT_FALSE (processor.canUndo());
    EXPECT_FALSE (processor.canRedo());
}

TEST (ProcessorShell, BusesAsDeclaredAndAsTheHostOpensThem)
{
    KelvorCompressorAudioProcessor processor;
    // Two input buses and one output bus are fixed. The sidechain starts disabled, and buses can
    // be neither added nor removed.
    ASSERT_EQ (processor.getBusCount (true), 2);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (true, 1)->getName(), "Sidechain");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_FALSE (processor.getBus (true, 1)->isEnabled());
    EXPECT_FALSE (processor.canAddBus (true));
    EXPECT_FALSE (processor.canRemoveBus (true));

    // Once TestHost has set the processor up, the sidechain is enabled with two channels and the
    // host lists exactly one preset, named Untitled.
    TestHost host;
    EXPECT_TRUE (host.processor().getBus (true, 1)->isEnabled());
    EXPECT_EQ (host.processor().getChannelCountOfBus (true, 1), 2);
    EXPECT_EQ (host.hostPresetNames(), juce::StringArray { "Untitled" });
}

TEST (ProcessorShell, RefusedLayoutLeavesTheCurrentOne)
{
    TestHost host;
    // LCR in with stereo out is refused and the output keeps its two channels. Mono/mono is then
    // accepted and brings the sidechain down to one channel as well.
    EXPECT_FALSE (host.negotiate (juce::AudioChannelSet::createLCR(), juce::AudioChannelSet::stereo()));
    EXPECT_EQ (host.processor().getChannelCountOfBus (false, 0), 2);
    EXPECT_TRUE (host.negotiate (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono()));
    EXPECT_EQ (host.processor().getChannelCountOfBus (false, 0), 1);
    EXPECT_EQ (host.processor().getChannelCountOfBus (true, 1), 1);
}

TEST (ProcessorShell, ParameterChangesMarkThePresetModified)
{
    TestHost host;
    // Moving threshold away from the loaded value appends " *" to the display name.
    host.setParameter ("threshold", -30.0f);
    EXPECT_EQ (host.processor().getCurrentPresetDisplayName(), "Presets *");
}

TEST (ProcessorShell, HostParameterNumbers)
{
    TestHost host;
    const auto& params = host.hostParameters();
    ASSERT_EQ (params.size(), 18u);

    // Sorted by number, with the version-2 parameter last.
    EXPECT_EQ (params.back().id, "externalSidechain");
    // The loop stops before the last element, so externalSidechain alone may break the ascending
    // order.
    for (size_t i = 1; i + 1 < params.size(); ++i)
        EXPECT_LT (params[i - 1].number, params[i].number);

    for (const auto& p : params)
    {
        // Each host number is the ID's hash with the top bit masked off, so it always lies below
        // 2^31. For example, a hash of -1 (0xffffffff) becomes 0x7fffffff.
        EXPECT_EQ (p.number, (juce::uint32) p.id.hashCode() & 0x7fffffffu);
        EXPECT_LT (p.number, 0x80000000u);
    }
}
