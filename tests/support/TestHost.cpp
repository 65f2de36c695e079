/*
 * Runs the host's lifecycle against one processor: construction opens it (every bus on, parameter
 * list built and sorted), then callers negotiate a layout, prepare, render blocks and release.
 * render packs the main inputs and then the sidechain into one AudioBuffer, processes it under the
 * callback lock and copies only the main outputs back. Parameters, saved state and preset names
 * are presented as a host would see them, with saveState and restoreState passing the blob through
 * classInfo.
 */
#include "TestHost.h"

#include <algorithm>

TestHost::TestHost() : TestHost (std::make_unique<KelvorCompressorAudioProcessor>()) {}

TestHost::TestHost (std::unique_ptr<KelvorCompressorAudioProcessor> processorToHost)
    : plugin (std::move (processorToHost))
{
    open();
}

void TestHost::open()
{
    // Enabled before anything reads the layout, so the sidechain bus is counted in negotiate and
    // render.
    plugin->enableAllBuses();

    for (auto* p : plugin->getParameters())
    {
        auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (p);
        jassert (withID != nullptr);
        // The list keeps raw parameter pointers; the processor still owns them.
        parameters.push_back ({ hostNumberFor (withID->getParameterID()), withID->getParameterID(),
                                withID->getVersionHint(), p });
    }

    // Version hint first, then number: hint 1 with number 900 comes before hint 2 with number 5.
    // Ties keep the processor's order.
    std::stable_sort (parameters.begin(), parameters.end(), [] (const auto& a, const auto& b)
    {
        if (a.versionHint != b.versionHint)
            return a.versionHint < b.versionHint;
        return a.number < b.number;
    });
}

juce::uint32 TestHost::hostNumberFor (const juce::String& parameterID)
{
    // hashCode is signed; the cast then mask clears the top bit, so a hash of -1 (0xffffffff)
    // becomes 0x7fffffff.
    return static_cast<juce::uint32> (parameterID.hashCode()) & 0x7fffffffu;
}

bool TestHost::negotiate (const juce::AudioChannelSet& mainSet, const juce::AudioChannelSet& sidechainSet)
{
    auto layout = plugin->getBusesLayout();
    // One set serves as both main input and main output; the sidechain set is ignored when the
    // processor has only one input bus.
    layout.getChannelSet (true, 0) = mainSet;
    layout.getChannelSet (false, 0) = mainSet;
    if (layout.inputBuses.size() > 1)
        layout.getChannelSet (true, 1) = sidechainSet;

    // Refusing here leaves the processor's layout untouched.
    if (! plugin->checkBusesLayoutSupported (layout))
        return false;

    return plugin->setBusesLayout (layout);
}

void TestHost::prepare (double rate, int maxBlockSize)
{
    maxBlock = maxBlockSize;
    // Rate and block size are stored before prepareToPlay so the processor can read them during
    // it.
    plugin->setRateAndBufferSizeDetails (rate, maxBlockSize);
    plugin->prepareToPlay (rate, maxBlockSize);
}

void TestHost::release()
{
    plugin->releaseResources();
}

void TestHost::render (std::vector<std::vector<float>>& main, const std::vector<std::vector<float>>& sidechain)
{
    // Each main and sidechain channel must hold at least as many samples as the first main
    // channel; an empty main gives a zero-length block.
    const int numSamples = main.empty() ? 0 : (int) main.front().size();
    const int nMain = plugin->getTotalNumOutputChannels() > 0 ? plugin->getChannelCountOfBus (false, 0) : 0;
    const int nMainIn = plugin->getBusCount (true) > 0 ? plugin->getChannelCountOfBus (true, 0) : 0;
    const int nSide = plugin->getBusCount (true) > 1 ? plugin->getChannelCountOfBus (true, 1) : 0;
    // Stereo main with a mono sidechain: outputs 2, inputs 2 + 1, so 3 channels, with the
    // sidechain at channel 2.
    const int total = std::max (nMain, nMainIn + nSide);

    // Reuses existing memory; clearing makes any channel the caller leaves out silent.
    buffer.setSize (total, numSamples, false, false, true);
    buffer.clear();

    // Caller channels beyond the layout's count are dropped.
    for (int ch = 0; ch < std::min ((int) main.size(), nMainIn); ++ch)
        std::copy_n (main[(size_t) ch].begin(), numSamples, buffer.getWritePointer (ch));

    for (int ch = 0; ch < std::min ((int) sidechain.size(), nSide); ++ch)
        std::copy_n (sidechain[(size_t) ch].begin(), numSamples, buffer.getWritePointer (nMainIn + ch));

    {
        const juce::ScopedLock sl (plugin->getCallbackLock());

        if (plugin->isSuspended())
            buffer.clear();
        else if (bypassed)
            plugin->processBlockBypassed (buffer, midi);
        else
            plugin->processBlock (buffer, midi);
    }

    // Only main output channels go back; sidechain channels are discarded.
    for (int ch = 0; ch < std::min ((int) main.size(), nMain); ++ch)
        std::copy (buffer.getReadPointer (ch), buffer.getReadPointer (ch) + numSamples, main[(size_t) ch].begin());
}

void TestHost::setParameter (const juce::String& id, float plainValue)
{
    auto* p = dynamic_cast<juce::RangedAudioParameter*> (plugin->parameterTree.getParameter (id));
    jassert (p != nullptr);
    p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
}

void TestHost::saveState()
{
    juce::MemoryBlock blob;
    plugin->getStateInformation (blob);
    // Replaces any earlier blob.
    classInfo["jucePluginState"] = blob;
}

bool TestHost::restoreState()
{
    auto it = classInfo.find ("jucePluginState");
    // False only when nothing has been saved yet.
    if (it == classInfo.end())
        return false;

    plugin->setStateInformation (it->second.getData(), (int) it->second.getSize());
    return true;
}

juce::StringArray TestHost::hostPresetNames() const
{
    juce::StringArray names;
    for (int i = 0; i < plugin->getNumPrograms(); ++i)
    {
        auto name = plugin->getProgramName (i);
        // An empty program name is reported as "Untitled".
        names.add (name.isEmpty() ? juce::String ("Untitled") : name);
    }
    return names;
}
