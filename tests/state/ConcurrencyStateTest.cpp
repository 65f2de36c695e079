// The render thread, the host's thread and the message thread all at once.
//
// Every state that the test applies as a whole (host restores, user presets, and so
// undo and redo) belongs to a family of "tagged" states: nine continuous parameters
// each hold a value that encodes the same tag t, and no tag value of a parameter is
// the value any factory preset gives it. Factory presets and knob moves change
// parameters one by one without the callback lock, by design, so a block may see a
// factory preset half applied, and a host restore can land in the middle of one;
// but factory writes only ever replace tag values with factory values. So, from
// inside every block, at its start and at its end:
//  - each of the nine values is a tag value or a factory value (never anything else),
//  - all tag values carry the same tag (a whole-state application is never torn),
//  - the tag is the same at the end as at the start (none ran during the block),
//  - and when no one-by-one change was in flight, all 18 values are unchanged.

#include "StateTestSupport.h"
#include "state/FactoryPresets.h"
#include "support/TestHost.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <random>
#include <thread>

using namespace StateTest;
namespace id = ParameterIDs;

namespace
{
    constexpr int numTags = 8;

    struct TaggedParameter
    {
        const char* paramId;
        float base, step;
        float factoryValue (const FactoryPreset& p) const;
    };

    // Tag values: base + step * t, all outside every factory value of the parameter.
    const TaggedParameter tagged[] = {
        { id::input, -20.0f, -1.0f },
        { id::threshold, -30.0f, -1.0f },
        { id::ratio, 10.0f, 1.0f },
        { id::attack, 40.0f, 1.0f },
        { id::release, 600.0f, 10.0f },
        { id::mix, 10.0f, 1.0f },
        { id::tubeDrive, 60.0f, 1.0f },
        { id::sidechainHPF, 200.0f, 5.0f },
        { id::stereoLink, 10.0f, 1.0f },
    };
    constexpr size_t numTagged = std::size (tagged);

    float TaggedParameter::factoryValue (const FactoryPreset& p) const
    {
        const juce::String name (paramId);
        if (name == id::input) return p.input;
        if (name == id::threshold) return p.threshold;
        if (name == id::ratio) return p.ratio;
        if (name == id::attack) return p.attack;
        if (name == id::release) return p.release;
        if (name == id::mix) return p.mix;
        if (name == id::tubeDrive) return p.tubeDrive;
        if (name == id::sidechainHPF) return p.sidechainHPF;
        return p.stereoLink;
    }

    // All the values a block may legitimately see, precomputed so the audio thread
    // only compares floats.
    struct ValueTable
    {
        ValueTable()
        {
            for (size_t i = 0; i < numTagged; ++i)
            {
                for (int t = 0; t < numTags; ++t)
                    tag[i][(size_t) t] = tagged[i].base + tagged[i].step * (float) t;
                for (size_t r = 0; r < FactoryPresets::all.size(); ++r)
                    factory[i][r] = tagged[i].factoryValue (FactoryPresets::all[r]);
            }
        }

        std::array<std::array<float, numTags>, numTagged> tag {};
        std::array<std::array<float, 12>, numTagged> factory {};
    };

    const ValueTable& table()
    {
        static const ValueTable t;
        return t;
    }

    bool near (float a, float b) { return std::abs (a - b) < 0.005f; }

    using Snapshot = std::array<float, 18>;

    // The tag that a snapshot's tagged parameters share: 0 to 7, -1 if they all hold
    // factory values, -2 if a value belongs to neither or two tags are mixed.
    int tagOf (const Snapshot& s, const std::array<int, numTagged>& index)
    {
        int found = -1;
        for (size_t i = 0; i < numTagged; ++i)
        {
            const auto v = s[(size_t) index[i]];
            int t = -1;
            for (int k = 0; k < numTags; ++k)
                if (near (v, table().tag[i][(size_t) k]))
                    t = k;

            if (t < 0)
            {
                bool isFactory = false;
                for (auto f : table().factory[i])
                    isFactory = isFactory || near (v, f);
                if (! isFactory)
                    return -2;
                continue;
            }

            if (found >= 0 && found != t)
                return -2;
            found = t;
        }
        return found;
    }

    // The processor, with every block checked from the inside.
    class CheckingProcessor : public KelvorCompressorAudioProcessor
    {
    public:
        CheckingProcessor()
        {
            for (size_t i = 0; i < 18; ++i)
                values[i] = parameterTree.getRawParameterValue (ParameterIDs::all[i]);
            for (size_t i = 0; i < numTagged; ++i)
                for (size_t k = 0; k < 18; ++k)
                    if (juce::String (ParameterIDs::all[k]) == tagged[i].paramId)
                        taggedIndex[i] = (int) k;
        }

        using KelvorCompressorAudioProcessor::processBlock;

        void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
        {
            const auto opsBefore = oneByOneChanges.load();
            const auto start = read();
            KelvorCompressorAudioProcessor::processBlock (buffer, midi);
            const auto end = read();
            const auto opsAfter = oneByOneChanges.load();

            const auto startTag = tagOf (start, taggedIndex);
            const auto endTag = tagOf (end, taggedIndex);

            if (startTag == -2 || endTag == -2)
                fail ("a block saw a torn or foreign state (tags %d, %d)", startTag, endTag);
            else if (startTag >= 0 && endTag >= 0 && startTag != endTag)
                fail ("a whole-state application ran during a block (tag %d, then %d)", startTag, endTag);
            else if (opsBefore == opsAfter && (opsBefore % 2) == 0 && start != end)
                fail ("parameters changed during a block with no one-by-one change in flight (%d)", startTag);

            if (startTag >= 0)
                tagsSeen.fetch_or (1u << startTag);
            blocks.fetch_add (1);
        }

        // Odd while the message thread changes parameters one by one.
        std::atomic<juce::uint64> oneByOneChanges { 0 };

        std::atomic<int> blocks { 0 };
        std::atomic<int> failures { 0 };
        std::atomic<unsigned> tagsSeen { 0 };
        char firstFailure[256] {};

    private:
        Snapshot read() const
        {
            Snapshot s {};
            for (size_t i = 0; i < 18; ++i)
                s[i] = values[i]->load();
            return s;
        }

        template <typename... Args>
        void fail (const char* format, Args... args)
        {
            if (failures.fetch_add (1) == 0)
                std::snprintf (firstFailure, sizeof (firstFailure), format, args...);
        }

        std::array<std::atomic<float>*, 18> values {};
        std::array<int, numTagged> taggedIndex {};
    };

    juce::ValueTree taggedState (int t)
    {
        juce::ValueTree state ("PARAMETERS");
        state.setProperty ("uiCurrentPresetName", "Tag " + juce::String (t), nullptr);
        state.setProperty ("uiCurrentPresetIsUser", t % 2 == 0, nullptr);
        state.setProperty ("uiSavedWindowWidth", 600.0 + t, nullptr);
        state.setProperty ("uiSavedWindowHeight", 400.0 + t, nullptr);
        state.setProperty ("uiSavedWindowSizeSet", true, nullptr);

        auto add = [&state] (const char* paramId, double value)
        {
            juce::ValueTree child ("PARAM");
            child.setProperty ("id", paramId, nullptr);
            child.setProperty ("value", value, nullptr);
            state.appendChild (child, nullptr);
        };

        for (const auto& p : tagged)
            add (p.paramId, p.base + p.step * (float) t);

        add (id::power, 1.0);
        add (id::output, -1.0 * t);
        add (id::tubeCharacter, t % 4);
        add (id::sidechainOn, t % 2);
        add (id::externalSidechain, (t / 2) % 2);
        add (id::autoGain, (t / 4) % 2);
        add (id::autoRelease, 1.0);
        add (id::transformer, t % 2);
        add (id::softClipper, 1.0);
        return state;
    }
}

TEST (ConcurrencyState, RenderHostAndMessageThreadsTogether)
{
    FreshUserFolder folder;
    TestHost host (std::make_unique<CheckingProcessor>());
    auto& processor = static_cast<CheckingProcessor&> (host.processor());
    ASSERT_TRUE (host.negotiate (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo()));
    host.prepare (48000.0, 128);

    // Blobs and user presets of every tag.
    std::vector<juce::MemoryBlock> taggedBlobs;
    for (int t = 0; t < numTags; ++t)
    {
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary (*taggedState (t).createXml(), blob);
        taggedBlobs.push_back (blob);

        restore (processor, blob);
        ASSERT_TRUE (processor.saveUserPreset ("Tag " + juce::String (t)));
    }
    restore (processor, taggedBlobs[0]);

    std::atomic<bool> running { true };
    std::atomic<int> hostSaves { 0 }, hostRestores { 0 }, badBlobs { 0 };

    std::thread renderThread ([&]
    {
        std::vector<std::vector<float>> main (2, std::vector<float> (128)), side (2, std::vector<float> (128));
        float phase = 0.0f;
        while (running.load())
        {
            for (size_t i = 0; i < 128; ++i, phase += 0.03f)
            {
                main[0][i] = main[1][i] = 0.3f * std::sin (phase);
                side[0][i] = side[1][i] = 0.2f * std::sin (0.5f * phase);
            }
            host.render (main, side);
        }
    });

    std::thread hostThread ([&]
    {
        std::mt19937 random (7);
        while (running.load())
        {
            switch (random() % 3)
            {
                case 0:
                {
                    host.saveState();
                    const auto& blob = host.classInfo["jucePluginState"];
                    if (blob.getSize() < 9 || juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize()) == nullptr)
                        badBlobs.fetch_add (1);
                    hostSaves.fetch_add (1);
                    break;
                }
                case 1:
                    // A state this host saved a moment ago, possibly mid-preset.
                    if (host.restoreState())
                        hostRestores.fetch_add (1);
                    break;
                default:
                    host.classInfo["jucePluginState"] = taggedBlobs[random() % numTags];
                    host.restoreState();
                    hostRestores.fetch_add (1);
                    break;
            }
            std::this_thread::sleep_for (std::chrono::microseconds (random() % 500));
        }
    });

    // This thread is the message thread.
    std::mt19937 random (11);
    int gestures = 0, factoryPresets = 0, loads = 0, undos = 0, redos = 0;
    const auto names = processor.getFactoryPresetNames();
    const auto endTime = std::chrono::steady_clock::now() + std::chrono::seconds (3);

    auto oneByOne = [&processor] (auto&& change)
    {
        processor.oneByOneChanges.fetch_add (1);
        change();
        processor.oneByOneChanges.fetch_add (1);
    };

    while (std::chrono::steady_clock::now() < endTime)
    {
        switch (random() % 6)
        {
            case 0:
            {
                const char* knobs[] = { id::output, id::tubeCharacter, id::autoGain, id::transformer };
                const auto* knob = knobs[random() % 4];
                processor.beginUndoTransaction ("Edit Kelvor");
                for (int move = 0; move < 3; ++move)
                    oneByOne ([&] { setPlain (processor, knob, (float) (random() % 4)); });
                processor.commitUndoTransactionIfNeeded();
                ++gestures;
                break;
            }
            case 1:
                oneByOne ([&] { processor.applyFactoryPreset (names[(int) (random() % 12)]); });
                ++factoryPresets;
                break;
            case 2:
                loads += processor.loadUserPreset ("Tag " + juce::String ((int) (random() % numTags))) ? 1 : 0;
                break;
            case 3:
                processor.performUndo();
                ++undos;
                break;
            case 4:
                processor.performRedo();
                ++redos;
                break;
            default:
                // The menu bar's polling.
                processor.canUndo();
                processor.canRedo();
                processor.getCurrentPresetDisplayName();
                processor.isCurrentPresetUser();
                break;
        }
    }

    running = false;
    renderThread.join();
    hostThread.join();

    EXPECT_EQ (processor.failures.load(), 0) << processor.firstFailure;
    EXPECT_EQ (badBlobs.load(), 0);
    EXPECT_GT (processor.blocks.load(), 100);
    EXPECT_GT (hostSaves.load(), 10);
    EXPECT_GT (hostRestores.load(), 10);
    EXPECT_GT (gestures, 10);
    EXPECT_GT (factoryPresets, 10);
    EXPECT_GT (loads, 10);
    EXPECT_GT (undos + redos, 10);
    EXPECT_NE (processor.tagsSeen.load(), 0u);
    EXPECT_FALSE (processor.isSuspended());
}

// The host restores states on its own thread while the message thread records, undoes and redoes steps and
// polls canUndo. A restore empties the history together with applying the state, so no undo or redo ever
// brings back a state from before the latest restore. Each restore here carries a higher "mix" (its epoch),
// which the message thread never sets itself: seen from the message thread, "mix" never goes down.
TEST (ConcurrencyState, HostRestoresOverlapTheMessageThreadsUndoAndRedo)
{
    constexpr int epochs = 60;
    std::vector<juce::MemoryBlock> blobs;
    {
        KelvorCompressorAudioProcessor source;
        for (int epoch = 1; epoch <= epochs; ++epoch)
        {
            setPlain (source, id::mix, (float) epoch);
            blobs.push_back (blobOf (source));
        }
    }

    KelvorCompressorAudioProcessor processor;
    setPlain (processor, id::mix, 0.0f);

    // Relaxed, so the hand-over orders nothing between the threads that the processor should order itself.
    std::atomic<int> messageThreadRounds { 0 };
    std::atomic<bool> hostDone { false };

    std::thread hostThread ([&]
    {
        for (const auto& blob : blobs)
        {
            // Let the message thread run a few rounds between restores, so the two keep overlapping.
            const int seen = messageThreadRounds.load (std::memory_order_relaxed);
            while (messageThreadRounds.load (std::memory_order_relaxed) < seen + 3)
                std::this_thread::yield();

            restore (processor, blob);
        }

        hostDone.store (true, std::memory_order_relaxed);
    });

    std::mt19937 random (5);
    float lastEpoch = 0.0f;
    int wentBack = 0, undos = 0, redos = 0;
    auto checkEpoch = [&]
    {
        const auto epoch = raw (processor, id::mix);
        wentBack += epoch < lastEpoch - 0.5f ? 1 : 0;
        lastEpoch = epoch;
    };

    while (! hostDone.load (std::memory_order_relaxed))
    {
        processor.beginUndoTransaction ("Edit Kelvor");
        setPlain (processor, id::ratio, (float) (2 + random() % 40));
        processor.commitUndoTransactionIfNeeded();
        checkEpoch();

        if (processor.canUndo())
        {
            processor.performUndo();
            ++undos;
            checkEpoch();
        }

        if (random() % 2 == 0 && processor.canRedo())
        {
            processor.performRedo();
            ++redos;
            checkEpoch();
        }

        messageThreadRounds.fetch_add (1, std::memory_order_relaxed);
    }

    hostThread.join();

    EXPECT_EQ (wentBack, 0);
    EXPECT_GT (undos, epochs);
    EXPECT_GT (redos, 0);

    // Whatever the history holds now was recorded after the last restore.
    while (processor.canUndo())
        processor.performUndo();
    EXPECT_NEAR (raw (processor, id::mix), (float) epochs, 1.0e-3f);

    // A restore on the host's thread has emptied the history by the time it returns, with no message loop
    // running to deliver anything.
    processor.beginUndoTransaction ("Edit Kelvor");
    setPlain (processor, id::ratio, 30.0f);
    processor.commitUndoTransactionIfNeeded();
    ASSERT_TRUE (processor.canUndo());

    std::thread lastRestore ([&] { restore (processor, blobs.front()); });
    lastRestore.join();
    EXPECT_FALSE (processor.canUndo());
    EXPECT_FALSE (processor.canRedo());
}
