// Fuzz entry point for the bytes the plug-in reads from outside: the host's state
// blob (setStateInformation) and user preset files (loadUserPreset).
//
// The first byte picks the road (even: a host blob, odd: a preset file), the rest is
// the blob or the file. After each input the plug-in must still be sound: every
// parameter finite and in range, a current preset with a name, a remembered size
// that is a number, audio that stays finite, and, where the input was refused, a
// state exactly as before. And whatever it then writes, it reads back: its blob, and
// a preset saved from its state, restore into a new instance unchanged.
//
// The test build replays a generated corpus through this function (StateFuzzTest);
// with clang and -DKELVOR_FUZZER=ON, tests/CMakeLists.txt builds it as a libFuzzer
// program of its own.

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

#include "engine/ParameterIDs.h"
#include "engine/PluginProcessor.h"
#include "state/PresetManager.h"
#include "state/UntrustedXml.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);

namespace
{
    [[noreturn]] void fuzzFailure (const char* what)
    {
        std::fprintf (stderr, "StateFuzzer: %s\n", what);
        std::fflush (stderr);
        std::abort();
    }

    void check (bool condition, const char* what)
    {
        if (! condition)
            fuzzFailure (what);
    }

    void checkSound (KelvorCompressorAudioProcessor& processor)
    {
        for (auto* id : ParameterIDs::all)
        {
            auto* parameter = processor.parameterTree.getParameter (id);
            const auto value = processor.parameterTree.getRawParameterValue (id)->load();
            const auto& range = parameter->getNormalisableRange();
            check (std::isfinite (value), "a parameter is not a finite number");
            check (value >= range.start && value <= range.end, "a parameter is out of its range");
            check (std::isfinite (parameter->getValue()), "a normalised parameter is not a finite number");
        }

        check (processor.getCurrentPresetName().isNotEmpty(), "the current preset has no name");
        check (std::isfinite (processor.savedWindowWidth.load()), "the remembered width is not a number");
        check (std::isfinite (processor.savedWindowHeight.load()), "the remembered height is not a number");
        check (! processor.isSuspended(), "processing was left suspended");

        juce::AudioBuffer<float> buffer (processor.getTotalNumInputChannels(), 32);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, 0.25f * std::sin (0.1f * (float) i));
        juce::MidiBuffer midi;
        {
            const juce::ScopedLock sl (processor.getCallbackLock());
            processor.processBlock (buffer, midi);
        }
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                check (std::isfinite (buffer.getSample (ch, i)), "audio became a non-finite number");
    }

    void checkWritesReadBack (KelvorCompressorAudioProcessor& processor)
    {
        juce::MemoryBlock blob;
        processor.getStateInformation (blob);
        check (UntrustedXml::parseStateBlob (blob.getData(), (int) blob.getSize()) != nullptr,
               "the plug-in refuses its own blob");

        KelvorCompressorAudioProcessor fromBlob;
        fromBlob.setStateInformation (blob.getData(), (int) blob.getSize());
        check (fromBlob.createFullState().isEquivalentTo (processor.createFullState()),
               "the plug-in's own blob restores another state");

        // Saving may refuse a state whose file would be too large; what it writes must load.
        if (! processor.saveUserPreset ("Closure"))
            return;

        KelvorCompressorAudioProcessor fromPreset;
        const auto keptOutput = fromPreset.parameterTree.getRawParameterValue (ParameterIDs::output)->load();
        check (fromPreset.loadUserPreset ("Closure"), "the plug-in cannot load a preset it saved");
        check (fromPreset.parameterTree.getRawParameterValue (ParameterIDs::output)->load() == keptOutput,
               "a preset load changed the output level");

        // Apart from the output level, all comes from the file (the preset's name too).
        const auto loaded = fromPreset.createFullState();
        auto expected = processor.createFullState();
        expected.getChildWithProperty ("id", ParameterIDs::output)
            .copyPropertiesFrom (loaded.getChildWithProperty ("id", ParameterIDs::output), nullptr);
        check (loaded.isEquivalentTo (expected), "a preset the plug-in saved loads another state");

        PresetManager files;
        files.setAppInfo (AppInfo {});
        files.getPresetFile ("Closure").deleteFile();
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1 || size > (size_t) std::numeric_limits<int>::max())
        return 0;

    KelvorCompressorAudioProcessor processor;
    processor.enableAllBuses();
    processor.prepareToPlay (48000.0, 32);

    const auto* payload = data + 1;
    const auto payloadSize = size - 1;
    const auto before = processor.createFullState();
    const auto treeBefore = processor.parameterTree.copyState();

    if ((data[0] & 1) == 0)
    {
        processor.setStateInformation (payload, (int) payloadSize);

        if (UntrustedXml::parseStateBlob (payload, (int) payloadSize) == nullptr)
            check (processor.createFullState().isEquivalentTo (before), "a refused blob changed the state");
    }
    else
    {
        PresetManager files;
        files.setAppInfo (AppInfo {});
        const auto file = files.getPresetFile ("Fuzz");
        file.getParentDirectory().createDirectory();
        check (file.replaceWithData (payload, payloadSize), "cannot write the preset file");

        if (! processor.loadUserPreset ("Fuzz"))
            check (processor.createFullState().isEquivalentTo (before), "a refused preset file changed the state");
        else
            check (processor.getCurrentPresetDisplayName() == "Fuzz", "a loaded preset is not current");

        file.deleteFile();
    }

    checkSound (processor);

    // What the plug-in writes follows from its state alone: a state the input left as
    // it was at construction needs checking only once.
    static bool constructedStateChecked = false;
    const auto unchanged = processor.createFullState().isEquivalentTo (before)
                           && processor.parameterTree.copyState().isEquivalentTo (treeBefore);
    if (! unchanged || ! std::exchange (constructedStateChecked, true))
        checkWritesReadBack (processor);

    return 0;
}

#if KELVOR_FUZZER_MAIN
// The stand-alone fuzzer: a private home for the preset files and the framework's
// message machinery, both for the whole run.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    char pattern[] = "/tmp/kelvor-fuzz-home-XXXXXX";
    if (const char* dir = mkdtemp (pattern))
    {
        setenv ("HOME", dir, 1);
        setenv ("XDG_CONFIG_HOME", (std::string (dir) + "/.config").c_str(), 1);
    }

    // Never shut down: at exit the framework's own statics may already be gone.
    juce::initialiseJuce_GUI();
    return 0;
}
#endif
