/*
 * Checks the processor's parameter layout against fixed tables. It covers the order, IDs, names,
 * version hints and defaults of the 18 parameters, which ones are bool or choice, the ranges and
 * skews of the float ones, and how set values snap and clamp. Each test builds its own processor,
 * so the values it reads start at their defaults. Rows of the first table must follow the
 * processor's parameter order, because row i is checked against parameter index i.
 */
#include <gtest/gtest.h>

#include "engine/PluginProcessor.h"

#include <cmath>

namespace
{
    struct ParamRow
    {
        const char* id;
        const char* name;
        // Only externalSidechain carries hint 2 here; all other rows expect 1.
        int versionHint;
        float defaultValue; // raw: units, 0/1, or choice index
    };

    const ParamRow table[] = {
        { "power", "Power", 1, 1.0f },
        { "input", "Input", 1, 0.0f },
        { "threshold", "Threshold", 1, -22.0f },
        { "ratio", "Ratio", 1, 4.0f },
        { "attack", "Attack", 1, 18.0f },
        { "release", "Release", 1, 240.0f },
        { "mix", "Mix", 1, 100.0f },
        { "output", "Output", 1, 0.0f },
        { "tubeDrive", "Tube Drive", 1, 34.0f },
        { "tubeCharacter", "Tube Character", 1, 1.0f },
        { "sidechainOn", "Detector HPF On", 1, 1.0f },
        { "externalSidechain", "External Sidechain", 2, 0.0f },
        { "sidechainHPF", "Sidechain HPF", 1, 90.0f },
        { "stereoLink", "Stereo Link", 1, 100.0f },
        { "autoGain", "Auto Gain", 1, 0.0f },
        { "autoRelease", "Auto Release", 1, 0.0f },
        { "transformer", "Transformer", 1, 0.0f },
        { "softClipper", "Soft Clipper", 1, 1.0f },
    };

    struct FloatRow
    {
        const char* id;
        float start, end, skew, middle; // middle: the value at normalised 0.5
    };

    // With skew 1 the middle is the midpoint, e.g. threshold -40..0 gives -20. With a skew below 1
    // it sits low, e.g. ratio gives 1 + 49 x 0.5^(1/0.409) ≈ 1 + 49 x 0.184 ≈ 10.
    const FloatRow floats[] = {
        { "input", -36.0f, 36.0f, 1.0f, 0.0f },
        { "threshold", -40.0f, 0.0f, 1.0f, -20.0f },
        { "ratio", 1.0f, 50.0f, 0.40903395f, 10.0f },
        { "attack", 0.5f, 100.0f, 0.32122707f, 12.0f },
        { "release", 30.0f, 2000.0f, 0.29637322f, 220.0f },
        { "mix", 0.0f, 100.0f, 1.0f, 50.0f },
        { "output", -24.0f, 24.0f, 1.0f, 0.0f },
        { "tubeDrive", 0.0f, 100.0f, 1.0f, 50.0f },
        { "sidechainHPF", 20.0f, 500.0f, 0.36002204f, 90.0f },
        { "stereoLink", 0.0f, 100.0f, 1.0f, 50.0f },
    };
}

TEST (ParameterLayout, IdsNamesOrderHintsAndDefaults)
{
    KelvorCompressorAudioProcessor processor;
    const auto& params = processor.getParameters();
    // A fatal check, so the loop below never reads past the 18 table rows.
    ASSERT_EQ (params.size(), 18);

    for (int i = 0; i < 18; ++i)
    {
        const auto& row = table[i];
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterIndex(), i);
        EXPECT_EQ (p->getParameterID(), row.id);
        // 100 characters is enough to hold every full name, so the name is not shortened.
        EXPECT_EQ (p->getName (100), row.name);
        EXPECT_EQ (p->getVersionHint(), row.versionHint) << row.id;
        // The tree's raw value is in plain units, not normalised, so it compares directly with the
        // table default.
        EXPECT_FLOAT_EQ (processor.parameterTree.getRawParameterValue (row.id)->load(), row.defaultValue) << row.id;
        EXPECT_TRUE (p->getLabel().isEmpty());
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
    }
}

TEST (ParameterLayout, ClassesAndChoices)
{
    KelvorCompressorAudioProcessor processor;
    for (auto id : { "power", "sidechainOn", "externalSidechain", "autoGain", "autoRelease", "transformer", "softClipper" })
    {
        EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (processor.parameterTree.getParameter (id)), nullptr) << id;
    }

    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (processor.parameterTree.getParameter ("tubeCharacter"));
    ASSERT_NE (choice, nullptr);
    EXPECT_EQ (choice->choices, (juce::StringArray { "Clean", "Warm", "Rich", "Hot" }));
    // Index 1 is "Warm", which matches tubeCharacter's default of 1.0 in the first table.
    EXPECT_EQ (choice->getIndex(), 1);
    EXPECT_EQ (choice->getNormalisableRange().start, 0.0f);
    EXPECT_EQ (choice->getNormalisableRange().end, 3.0f);
    EXPECT_EQ (choice->getNormalisableRange().interval, 1.0f);
}

TEST (ParameterLayout, FloatRangesSkewsAndCentres)
{
    KelvorCompressorAudioProcessor processor;
    for (const auto& row : floats)
    {
        auto* p = dynamic_cast<juce::AudioParameterFloat*> (processor.parameterTree.getParameter (row.id));
        ASSERT_NE (p, nullptr) << row.id;
        const auto& range = p->getNormalisableRange();
        EXPECT_EQ (range.start, row.start) << row.id;
        EXPECT_EQ (range.end, row.end) << row.id;
        EXPECT_EQ (range.interval, 0.01f) << row.id;
        EXPECT_EQ (range.skew, row.skew) << row.id;
        EXPECT_FALSE (range.symmetricSkew) << row.id;
        // The range's own conversion does not snap, so it is held to a tight 1e-3.
        EXPECT_NEAR (range.convertFrom0to1 (0.5f), row.middle, 1.0e-3f) << row.id;
        EXPECT_NEAR (p->convertFrom0to1 (0.5f), row.middle, 0.006f) << row.id; // snapped to the grid
    }
}

TEST (ParameterLayout, ValuesSnapToTheGridAndClampToTheRange)
{
    KelvorCompressorAudioProcessor processor;
    struct Case { const char* id; float set; float expected; };
    const Case cases[] = {
        { "threshold", -12.3456f, -12.35f },
        { "ratio", 3.14159f, 3.14f },
        { "attack", 0.503f, 0.5f },
        { "release", 5000.0f, 2000.0f },
        { "input", -99.0f, -36.0f },
        { "mix", 33.333f, 33.33f },
        { "sidechainHPF", 1.0f, 20.0f },
    };

    for (const auto& c : cases)
    {
        auto* p = processor.parameterTree.getParameter (c.id);
        // The value goes in normalised, as a host sends it. Out-of-range values clamp at the range
        // ends, e.g. release 5000 becomes 1.0 and reads back as 2000.
        p->setValueNotifyingHost (p->convertTo0to1 (c.set));
        const float raw = processor.parameterTree.getRawParameterValue (c.id)->load();
        EXPECT_NEAR (raw, c.expected, 1.0e-4f) << c.id;

        // On the 0.01 grid counted from the range start.
        const float start = p->getNormalisableRange().start;
        // For example, threshold -12.35 counted from -40 gives 27.65 / 0.01 = 2765 steps.
        const float steps = (raw - start) / 0.01f;
        // The 1e-2 tolerance allows for float rounding in the division, not for being off the
        // grid.
        EXPECT_NEAR (steps, std::round (steps), 1.0e-2f) << c.id;
    }
}
