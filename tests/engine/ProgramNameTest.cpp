// The host's one program as each plug-in format sees it: every host shows it as "Untitled".

#include <gtest/gtest.h>

#include "engine/PluginProcessor.h"
#include "support/TestHost.h"

#include <memory>

namespace
{
    using Wrapper = juce::AudioProcessor::WrapperType;

    // Made as the framework's wrappers make it: through the plug-in's factory, with the wrapper
    // type set for the next new processor.
    std::unique_ptr<juce::AudioProcessor> createUnder (Wrapper wrapper)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
        std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        return processor;
    }
}

TEST (HostProgram, EachWrapperGetsTheNameItShowsItsHost)
{
    struct Case
    {
        Wrapper wrapper;
        const char* answered;
        bool wrapperNamesAnUnnamedProgram;   // the Audio Unit wrapper shows "" as "Untitled"
    };

    const Case cases[] = {
        { juce::AudioProcessor::wrapperType_VST3, "Untitled", false },
        { juce::AudioProcessor::wrapperType_LV2, "Untitled", false },
        { juce::AudioProcessor::wrapperType_Standalone, "Untitled", false },
        { juce::AudioProcessor::wrapperType_AudioUnit, "", true },
        { juce::AudioProcessor::wrapperType_Undefined, "", true },
    };

    for (const auto& c : cases)
    {
        const auto processor = createUnder (c.wrapper);
        ASSERT_EQ (processor->wrapperType, c.wrapper);
        ASSERT_EQ (processor->getNumPrograms(), 1);

        for (int index : { 0, 5 })
        {
            const auto answered = processor->getProgramName (index);
            EXPECT_EQ (answered, c.answered) << "wrapper " << (int) c.wrapper << ", program " << index;

            const auto shown = answered.isEmpty() && c.wrapperNamesAnUnnamedProgram ? juce::String ("Untitled") : answered;
            EXPECT_EQ (shown, "Untitled") << "wrapper " << (int) c.wrapper;
        }
    }
}

TEST (HostProgram, TheAudioUnitHostStillSeesOneUntitledPreset)
{
    TestHost host;
    EXPECT_TRUE (host.processor().getProgramName (0).isEmpty());
    EXPECT_EQ (host.hostPresetNames(), juce::StringArray { "Untitled" });
}
