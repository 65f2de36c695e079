// What the plug-in says about its lists and buses, read as the LV2 description needs it.

#include <gtest/gtest.h>

#include "Lv2DescriptionFacts.h"
#include "engine/PluginProcessor.h"

#include <cmath>

namespace
{
    using Entries = std::vector<std::pair<std::string, float>>;

    Entries entriesOf (const Lv2DescriptionFacts& facts, const std::string& symbol)
    {
        for (const auto& list : facts.lists)
            if (list.symbol == symbol)
            {
                Entries entries;
                for (const auto& entry : list.entries)
                    entries.emplace_back (entry.label, entry.value);
                return entries;
            }

        return {};
    }

    // A range whose three steps lie on a log scale: 1, 10 and 100 at the normalised
    // positions 0, 0.5 and 1, which a straight line from 1 to 100 would not give.
    juce::NormalisableRange<float> decades()
    {
        juce::NormalisableRange<float> range (
            1.0f, 100.0f,
            [] (float, float, float normalised) { return std::pow (10.0f, 2.0f * normalised); },
            [] (float, float, float value) { return std::log10 (value) / 2.0f; },
            [] (float, float, float value) { return std::pow (10.0f, std::round (std::log10 (value))); });
        range.interval = 49.5f;   // three steps
        return range;
    }

    // A processor with one parameter of each discrete kind the framework has, on ranges
    // that do not start at 0 or are not straight, and a second and third input bus.
    struct DiscreteKinds : juce::AudioProcessor
    {
        DiscreteKinds()
            : juce::AudioProcessor (BusesProperties()
                                        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                        .withInput ("Key", juce::AudioChannelSet::mono(), false)
                                        .withInput ("Aux", juce::AudioChannelSet::stereo(), true)
                                        .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
        {
            addParameter (new juce::AudioProcessorValueTreeState::Parameter (
                { "gain", 1 }, "Gain", decades(), 10.0f,
                juce::AudioProcessorValueTreeStateParameterAttributes()
                    .withDiscrete (true)
                    .withStringFromValueFunction ([] (float v, int) { return "x" + juce::String (juce::roundToInt (v)); })));
            // Not discrete to the framework, which writes no list for it.
            addParameter (new juce::AudioParameterInt ({ "steps", 1 }, "Steps", -2, 1, 0));
            addParameter (new juce::AudioParameterChoice ({ "mode", 1 }, "Mode", { "A", "B", "C" }, 2));
            addParameter (new juce::AudioParameterBool ({ "flag", 1 }, "Flag", false));
            addParameter (new juce::AudioParameterFloat ({ "level", 1 }, "Level", -10.0f, 10.0f, 0.0f));
        }

        const juce::String getName() const override { return "DiscreteKinds"; }
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        double getTailLengthSeconds() const override { return 0; }
        bool acceptsMidi() const override { return false; }
        bool producesMidi() const override { return false; }
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
        bool hasEditor() const override { return false; }
        int getNumPrograms() override { return 1; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override {}
        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}
    };
}

TEST (Lv2DescriptionFacts, TheCompressorListsItsCharactersAndSwitchesInTheirOwnUnits)
{
    KelvorCompressorAudioProcessor processor;
    processor.enableAllBuses();
    const auto facts = Lv2DescriptionFacts::of (processor);

    EXPECT_EQ (entriesOf (facts, "tubeCharacter"),
               (Entries { { "Clean", 0.0f }, { "Warm", 1.0f }, { "Rich", 2.0f }, { "Hot", 3.0f } }));

    const Entries onOff { { "Off", 0.0f }, { "On", 1.0f } };
    for (const auto* id : { "power", "sidechainOn", "externalSidechain", "autoGain", "autoRelease", "transformer",
                            "softClipper" })
        EXPECT_EQ (entriesOf (facts, id), onOff) << id;

    EXPECT_EQ (facts.lists.size(), 8u) << "the float parameters have no list";
    EXPECT_EQ (facts.sidechainGroups, (std::vector<std::string> { "input_group_2" }));
}

TEST (Lv2DescriptionFacts, EveryDiscreteKindGivesTheValueItStores)
{
    DiscreteKinds processor;
    const auto facts = Lv2DescriptionFacts::of (processor);

    EXPECT_EQ (entriesOf (facts, "gain"), (Entries { { "x1", 1.0f }, { "x10", 10.0f }, { "x100", 100.0f } }));
    EXPECT_TRUE (entriesOf (facts, "steps").empty());
    EXPECT_EQ (entriesOf (facts, "mode"), (Entries { { "A", 0.0f }, { "B", 1.0f }, { "C", 2.0f } }));
    EXPECT_EQ (entriesOf (facts, "flag"), (Entries { { "Off", 0.0f }, { "On", 1.0f } }));
    EXPECT_TRUE (entriesOf (facts, "level").empty());

    // Every input bus after the main one, whether it starts enabled or not.
    EXPECT_EQ (facts.sidechainGroups, (std::vector<std::string> { "input_group_2", "input_group_3" }));

    // Each value, sent by a host and read as the framework's wrapper reads it, stores the
    // entry that its label names.
    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);

        for (const auto& list : facts.lists)
            if (ranged->paramID.toStdString() == list.symbol)
                for (const auto& entry : list.entries)
                {
                    ranged->setValueNotifyingHost (ranged->convertTo0to1 (entry.value));
                    EXPECT_EQ (ranged->getCurrentValueAsText().toStdString(), entry.label) << list.symbol;
                }
    }
}
