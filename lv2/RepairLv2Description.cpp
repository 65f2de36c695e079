// Build step run on the LV2 bundle right after the framework's helper has described it:
// puts right what that description says wrongly (see Lv2DescriptionRepair.h), from a
// processor made as the LV2 wrapper makes it. Fails the build if it cannot.
//
//     KelvorLv2DescriptionRepair <bundle folder>

#include "Lv2DescriptionFacts.h"
#include "Lv2DescriptionRepair.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>

namespace
{
    Lv2DescriptionFacts factsOfTheLv2Plugin()
    {
        const juce::ScopedJuceInitialiser_GUI juceRunning;

        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_LV2);
        const std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        processor->enableAllBuses();

        return Lv2DescriptionFacts::of (*processor);
    }

    std::string readAll (const std::filesystem::path& path)
    {
        std::ifstream in (path, std::ios::binary);
        if (! in)
            throw std::runtime_error ("cannot be read");

        return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
    }

    // Through a file beside it, moved over the old one, so a failed write leaves the
    // framework's description whole rather than a cut one.
    void replaceWith (const std::filesystem::path& path, const std::string& text)
    {
        auto temporary = path;
        temporary += ".repairing";

        {
            std::ofstream out (temporary, std::ios::binary | std::ios::trunc);
            out << text;
            out.close();
            if (! out)
                throw std::runtime_error ("cannot be written");
        }

        std::filesystem::rename (temporary, path);
    }
}

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: KelvorLv2DescriptionRepair <LV2 bundle folder>\n";
        return 2;
    }

    const auto path = std::filesystem::path (argv[1]) / "dsp.ttl";

    try
    {
        const auto written = readAll (path);
        const auto repaired = Lv2DescriptionRepair::apply (written, factsOfTheLv2Plugin());

        if (repaired != written)
            replaceWith (path, repaired);
    }
    catch (const std::exception& e)
    {
        std::cerr << path.string() << ": " << e.what() << '\n';
        return 1;
    }

    return 0;
}
