// The twelve factory presets, written out here value by value rather than read from the preset table the
// code uses (only its row type is shared), and what the host hears while one is applied.

#include "StateTestSupport.h"
#include "state/FactoryPresets.h"

#include <vector>

using namespace StateTest;
namespace id = ParameterIDs;

namespace
{
    constexpr bool on = true, off = false;

    // Menu order.
    const FactoryPreset presets[] = {
        // name                input thresh ratio attack release mix  drive char hpf   link   aGain aRel trans soft
        { "Vocal Glue",        3.0f, -24.0f, 4.0f, 18.0f, 280.0f, 94.0f,  26.0f, 1, 110.0f, 100.0f, off, on,  off, on  },
        { "Vocal Presence",    4.5f, -19.0f, 4.0f, 10.0f, 170.0f, 92.0f,  32.0f, 2, 135.0f,  92.0f, off, off, off, on  },
        { "Drum Smash",        8.0f, -26.0f, 8.0f,  3.5f, 120.0f, 72.0f,  46.0f, 3, 170.0f,  92.0f, off, on,  on,  on  },
        { "Drum Glue",         5.0f, -20.0f, 4.0f, 24.0f, 260.0f, 86.0f,  28.0f, 1, 150.0f, 100.0f, off, on,  on,  on  },
        { "Bass Thickener",    6.0f, -18.0f, 4.0f, 22.0f, 380.0f, 92.0f,  40.0f, 2,  70.0f,  96.0f, off, on,  on,  on  },
        { "Mix Bus Glue",      2.0f, -18.0f, 2.0f, 28.0f, 320.0f, 96.0f,  22.0f, 1, 150.0f, 100.0f, off, on,  on,  off },
        { "Master Warmth",     1.0f, -16.0f, 2.0f, 32.0f, 420.0f, 95.0f,  20.0f, 0, 160.0f, 100.0f, off, on,  on,  off },
        { "Acoustic Control",  1.5f, -21.0f, 2.0f, 18.0f, 220.0f, 88.0f,  18.0f, 0, 125.0f,  88.0f, off, off, off, off },
        { "Guitar Sustain",    5.0f, -25.0f, 4.0f, 12.0f, 360.0f, 94.0f,  34.0f, 2,  95.0f, 100.0f, off, on,  on,  on  },
        { "Parallel Punch",    7.0f, -27.0f, 8.0f,  4.0f, 150.0f, 52.0f,  36.0f, 3, 170.0f,  88.0f, off, on,  off, on  },
        { "Smooth Leveling",   2.5f, -23.0f, 4.0f, 16.0f, 480.0f, 94.0f,  24.0f, 1, 140.0f, 100.0f, on,  on,  off, off },
        { "Tube Density",      4.0f, -17.0f, 4.0f, 14.0f, 260.0f, 100.0f, 50.0f, 3, 120.0f, 100.0f, off, off, on,  on  },
    };

    float onOff (bool b) { return b ? 1.0f : 0.0f; }

    // Every write of an application, in the order the host must receive them, in each parameter's units;
    // "output" last, with the value it had before.
    std::vector<std::pair<const char*, float>> writesOf (const FactoryPreset& r, float keptOutput)
    {
        return { { id::power, 1.0f },
                 { id::input, r.input },
                 { id::threshold, r.threshold },
                 { id::attack, r.attack },
                 { id::release, r.release },
                 { id::mix, r.mix },
                 { id::tubeDrive, r.tubeDrive },
                 { id::sidechainOn, 1.0f },
                 { id::externalSidechain, 0.0f },
                 { id::sidechainHPF, r.sidechainHPF },
                 { id::stereoLink, r.stereoLink },
                 { id::ratio, r.ratio },
                 { id::tubeCharacter, (float) r.tubeCharacter },
                 { id::autoGain, onOff (r.autoGain) },
                 { id::autoRelease, onOff (r.autoRelease) },
                 { id::transformer, onOff (r.transformer) },
                 { id::softClipper, onOff (r.softClipper) },
                 { id::output, keptOutput } };
    }

    // Well inside the 0.01 grid, so a value off by one step fails.
    constexpr float tolerance = 1.0e-3f;

    // What the host hears, as the framework's wrappers listen.
    struct HostListener : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override
        {
            changes.push_back ({ index, newValue });
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        std::vector<std::pair<int, float>> changes;
    };
}

TEST (FactoryPresetTable, NamesInMenuOrder)
{
    KelvorCompressorAudioProcessor processor;
    juce::StringArray expected;
    for (const auto& r : presets)
        expected.add (r.name);

    EXPECT_EQ (processor.getFactoryPresetNames(), expected);
}

TEST (FactoryPresetTable, EveryPresetSetsEveryValueAndTheHostHearsEachWriteInOrder)
{
    KelvorCompressorAudioProcessor processor;
    makeDistinctive (processor); // every parameter away from the presets, output at -3.25 dB
    const float keptOutput = -3.25f;

    HostListener host;
    processor.addListener (&host);

    for (const auto& r : presets)
    {
        SCOPED_TRACE (r.name);
        host.changes.clear();
        processor.applyFactoryPreset (r.name);

        const auto writes = writesOf (r, keptOutput);
        for (const auto& [paramId, value] : writes)
            EXPECT_NEAR (raw (processor, paramId), value, tolerance) << paramId;

        ASSERT_EQ (host.changes.size(), writes.size());
        for (size_t i = 0; i < writes.size(); ++i)
        {
            const auto& [paramId, value] = writes[i];
            auto* parameter = processor.parameterTree.getParameter (paramId);
            ASSERT_EQ (host.changes[i].first, parameter->getParameterIndex()) << "write " << i << " should be " << paramId;
            EXPECT_NEAR (parameter->convertFrom0to1 (host.changes[i].second), value, tolerance) << paramId;
        }

        EXPECT_EQ (processor.getCurrentPresetDisplayName(), r.name);
        EXPECT_FALSE (processor.isCurrentPresetUser());
    }

    processor.removeListener (&host);
}
