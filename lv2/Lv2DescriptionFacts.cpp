/*
 * Reads the facts off a processor: every parameter that has an ID, reports itself discrete and has
 * at least two steps gets one list, with one label and value per step, and each input bus after
 * the first gets the symbol of its port group. The lists keep the processor's parameter order, and
 * the entries keep step order.
 */
#include "Lv2DescriptionFacts.h"

#include <juce_audio_processors/juce_audio_processors.h>

Lv2DescriptionFacts Lv2DescriptionFacts::of (const juce::AudioProcessor& processor)
{
    Lv2DescriptionFacts facts;

    for (const auto* parameter : processor.getParameters())
    {
        const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (parameter);
        const auto steps = parameter->getNumSteps();

        // Parameters with fewer than two steps are skipped, because the step spacing below divides
        // by steps - 1.
        if (withId == nullptr || ! parameter->isDiscrete() || steps < 2)
            continue;

        const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter);
        ParameterList list { withId->paramID.toStdString(), {} };

        for (int i = 0; i < steps; ++i)
        {
            // With 3 steps this gives the positions 0, 0.5 and 1.
            const auto normalised = (float) i / (float) (steps - 1);
            // A ranged parameter maps the position into its own units, for example 0.5 on a 0 to 8
            // range gives 4. Any other parameter keeps the normalised position.
            list.entries.push_back ({ parameter->getText (normalised, 1024).toStdString(),
                                      ranged != nullptr ? ranged->convertFrom0to1 (normalised) : normalised });
        }

        facts.lists.push_back (std::move (list));
    }

    // The framework names the port group of input bus b "input_group_<b + 1>".
    for (int bus = 1; bus < processor.getBusCount (true); ++bus)
        facts.sidechainGroups.push_back ("input_group_" + std::to_string (bus + 1));

    return facts;
}
