#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdlib>
#include <map>
#include <string>

#include "engine/ParameterIDs.h"
#include "engine/PluginProcessor.h"

namespace StateTest
{
    // Points HOME (and XDG_CONFIG_HOME with it) at a new, empty folder inside the
    // test process's temporary home for the lifetime of the object, so tests that
    // touch preset files never see each other's files.
    class FreshUserFolder
    {
    public:
        FreshUserFolder()
        {
            for (auto& [name, value] : saved)
                if (const char* old = std::getenv (name))
                    value = old;

            home = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                       .getChildFile ("home-" + juce::Uuid().toString());
            root = home.getChildFile (".config");
            root.createDirectory();
            setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
            setenv ("XDG_CONFIG_HOME", root.getFullPathName().toRawUTF8(), 1);
        }

        ~FreshUserFolder()
        {
            for (auto& [name, value] : saved)
                setenv (name, value.toRawUTF8(), 1);
            home.deleteRecursively();
        }

        juce::File presetsFolder() const
        {
            return root.getChildFile ("OrvaneAudio/Kelvor Compressor/version_1.2.1/Presets");
        }

        juce::File home, root;

    private:
        std::pair<const char*, juce::String> saved[2] { { "HOME", {} }, { "XDG_CONFIG_HOME", {} } };
    };

    inline float raw (KelvorCompressorAudioProcessor& p, const char* id)
    {
        return p.parameterTree.getRawParameterValue (id)->load();
    }

    // Sets a parameter in its own units, as the editor or the host would.
    inline void setPlain (KelvorCompressorAudioProcessor& p, const char* id, float value)
    {
        auto* parameter = p.parameterTree.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    inline std::map<juce::String, float> parameterValues (KelvorCompressorAudioProcessor& p)
    {
        std::map<juce::String, float> values;
        for (auto* id : ParameterIDs::all)
            values[id] = raw (p, id);
        return values;
    }

    inline float defaultOf (KelvorCompressorAudioProcessor& p, const char* id)
    {
        auto* parameter = p.parameterTree.getParameter (id);
        return parameter->convertFrom0to1 (parameter->getDefaultValue());
    }

    // Everything the full state carries, for comparing before and after.
    struct Observed
    {
        std::map<juce::String, float> parameters;
        juce::String presetName;
        bool presetIsUser;
        juce::String displayName;
        float width, height;
        bool sizeSet;

        bool operator== (const Observed& o) const
        {
            return parameters == o.parameters && presetName == o.presetName && presetIsUser == o.presetIsUser
                && displayName == o.displayName && width == o.width && height == o.height && sizeSet == o.sizeSet;
        }
    };

    inline Observed observe (KelvorCompressorAudioProcessor& p)
    {
        return { parameterValues (p), p.getCurrentPresetName(), p.isCurrentPresetUser(),
                 p.getCurrentPresetDisplayName(), p.savedWindowWidth.load(), p.savedWindowHeight.load(),
                 p.savedWindowSizeSet.load() };
    }

    inline std::ostream& operator<< (std::ostream& os, const Observed& o)
    {
        os << "preset '" << o.displayName << "' user " << o.presetIsUser << ", size " << o.width << " x "
           << o.height << " set " << o.sizeSet << ", parameters";
        for (const auto& [id, value] : o.parameters)
            os << " " << id << "=" << value;
        return os;
    }

    // Moves every parameter away from its default and gives the processor a user
    // preset, a modified mark and a remembered size.
    inline void makeDistinctive (KelvorCompressorAudioProcessor& p)
    {
        namespace id = ParameterIDs;
        setPlain (p, id::power, 0.0f);
        setPlain (p, id::input, 5.5f);
        setPlain (p, id::threshold, -31.0f);
        setPlain (p, id::ratio, 7.0f);
        setPlain (p, id::attack, 42.0f);
        setPlain (p, id::release, 900.0f);
        setPlain (p, id::mix, 61.0f);
        setPlain (p, id::output, -3.25f);
        setPlain (p, id::tubeDrive, 77.0f);
        setPlain (p, id::tubeCharacter, 3.0f);
        setPlain (p, id::sidechainOn, 0.0f);
        setPlain (p, id::externalSidechain, 1.0f);
        setPlain (p, id::sidechainHPF, 300.0f);
        setPlain (p, id::stereoLink, 20.0f);
        setPlain (p, id::autoGain, 1.0f);
        setPlain (p, id::autoRelease, 1.0f);
        setPlain (p, id::transformer, 1.0f);
        setPlain (p, id::softClipper, 0.0f);
        p.setCurrentPresetInfo ("Night Bus", true, true);
        p.savedWindowWidth = 812.0f;
        p.savedWindowHeight = 521.0f;
        p.savedWindowSizeSet = true;
    }

    inline juce::MemoryBlock blobOf (KelvorCompressorAudioProcessor& p)
    {
        juce::MemoryBlock blob;
        p.getStateInformation (blob);
        return blob;
    }

    // A host blob around any text: magic, the given stored length (the text's byte
    // count when negative), the text and a zero byte.
    inline juce::MemoryBlock makeBlob (const juce::String& text, juce::int64 storedLength = -1,
                                       juce::uint32 magic = 0x21324356)
    {
        juce::MemoryOutputStream out;
        out.writeInt ((int) magic);
        const auto bytes = (juce::int64) text.getNumBytesAsUTF8();
        out.writeInt ((int) (storedLength < 0 ? bytes : storedLength));
        out.write (text.toRawUTF8(), (size_t) bytes);
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    inline void restore (KelvorCompressorAudioProcessor& p, const juce::MemoryBlock& blob)
    {
        p.setStateInformation (blob.getData(), (int) blob.getSize());
    }

    // The bytes of a text file as an editor on another system may save it: UTF-16 after
    // its byte-order mark, in either order.
    inline std::string utf16File (const juce::String& text, bool bigEndian)
    {
        std::string out (bigEndian ? "\xfe\xff" : "\xff\xfe");
        const auto units = text.toUTF16();
        for (auto* unit = reinterpret_cast<const juce::uint16*> (units.getAddress()); *unit != 0; ++unit)
        {
            const char high = (char) (*unit >> 8), low = (char) (*unit & 0xff);
            out += bigEndian ? high : low;
            out += bigEndian ? low : high;
        }
        return out;
    }
}
