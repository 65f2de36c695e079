/*
 * Implements the audio processor: it declares the parameters, caches pointers to their raw atomic
 * values, and on each block reads them into a ChainParameters snapshot that goes, with the main
 * and sidechain channel pointers, to the processing chain, whose input and output peaks feed
 * decaying meters. Saved state is the parameter tree plus root properties for preset name, user
 * flag, modified flag and window size, and every restore goes through restoreFullState, which
 * screens numbers and checks that the resulting blob reads back before replacing anything. Factory
 * presets, user presets and undo share this full-state path: beginUndoTransaction snapshots the
 * state, the change is made, and commitUndoTransactionIfNeeded records one FullStateUndoAction
 * holding before and after. The isApplyingState flag keeps the plug-in's own writes from marking
 * the preset modified, while presetInfoLock, undoLock and the callback lock guard data shared
 * between threads.
 */
#include "PluginProcessor.h"
#include "HostProgramName.h"
#include "ParameterIDs.h"
#include "editor/PluginEditor.h"
#include "state/FactoryPresets.h"
#include "state/FullStateUndoAction.h"
#include "state/StateBudget.h"
#include "state/UntrustedXml.h"

#include <cmath>
#include <limits>

namespace
{
    // The skew that puts `centre` at the normalised position 0.5, in single precision.
    float skewForCentre (float start, float end, float centre)
    {
        // Solves 0.5 = proportion^skew for skew, since the range raises a value's proportion of
        // the span to the skew to get its normalised position. For ratio 1 to 50 with centre 10:
        // proportion 9/49 ≈ 0.184, skew ≈ -0.693 / -1.694 ≈ 0.409. The centre must lie strictly
        // between start and end for the logarithm to be finite and non-zero.
        return std::log (0.5f) / std::log ((centre - start) / (end - start));
    }

    std::unique_ptr<juce::AudioParameterFloat> makeFloat (const char* id, const char* name, float start, float end,
                                                          float skew, float defaultValue)
    {
        // Every float parameter snaps to steps of 0.01 and carries version hint 1.
        return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name,
                                                            juce::NormalisableRange<float> (start, end, 0.01f, skew),
                                                            defaultValue);
    }

    // Only External Sidechain passes a version hint other than the default 1.
    std::unique_ptr<juce::AudioParameterBool> makeBool (const char* id, const char* name, bool defaultValue,
                                                        int versionHint = 1)
    {
        return std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, versionHint }, name, defaultValue);
    }
}

// The main stereo input and output are enabled by default; the stereo sidechain input exists but
// starts disabled. The parameter tree gets no undo manager, since undo is done with whole-state
// actions instead.
KelvorCompressorAudioProcessor::KelvorCompressorAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withInput ("Sidechain", juce::AudioChannelSet::stereo(), false)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameterTree (*this, nullptr, "PARAMETERS", createParameterLayout())
{
    // Pointers are cached once so readParameters can load the atomics on the audio thread without
    // looking up IDs; index i follows ParameterIDs::all and therefore ChainParameters' field
    // order.
    for (int i = 0; i < ParameterIDs::count; ++i)
        rawValues[(size_t) i] = parameterTree.getRawParameterValue (ParameterIDs::all[i]);

    // Every parameter reports here, so parameterChanged can flag the current preset as modified.
    for (auto* id : ParameterIDs::all)
        parameterTree.addParameterListener (id, this);

    presetManager.setAppInfo (appInfo);
}

KelvorCompressorAudioProcessor::~KelvorCompressorAudioProcessor()
{
    // Before any member goes, so no parameter change reaches a half-destroyed processor.
    for (auto* id : ParameterIDs::all)
        parameterTree.removeParameterListener (id, this);
}

// The add order matches ParameterIDs::all, and hosts number the parameters in that order.
juce::AudioProcessorValueTreeState::ParameterLayout KelvorCompressorAudioProcessor::createParameterLayout()
{
    namespace id = ParameterIDs;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    layout.add (makeBool (id::power, "Power", true));
    layout.add (makeFloat (id::input, "Input", -36.0f, 36.0f, 1.0f, 0.0f));
    layout.add (makeFloat (id::threshold, "Threshold", -40.0f, 0.0f, 1.0f, -22.0f));
    layout.add (makeFloat (id::ratio, "Ratio", 1.0f, 50.0f, skewForCentre (1.0f, 50.0f, 10.0f), 4.0f));
    layout.add (makeFloat (id::attack, "Attack", 0.5f, 100.0f, skewForCentre (0.5f, 100.0f, 12.0f), 18.0f));
    layout.add (makeFloat (id::release, "Release", 30.0f, 2000.0f, skewForCentre (30.0f, 2000.0f, 220.0f), 240.0f));
    layout.add (makeFloat (id::mix, "Mix", 0.0f, 100.0f, 1.0f, 100.0f));
    layout.add (makeFloat (id::output, "Output", -24.0f, 24.0f, 1.0f, 0.0f));
    layout.add (makeFloat (id::tubeDrive, "Tube Drive", 0.0f, 100.0f, 1.0f, 34.0f));
    // A choice parameter's raw value is its index 0 to 3; the default is index 1.
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id::tubeCharacter, 1 }, "Tube Character",
                                                              juce::StringArray { "Clean", "Warm", "Rich", "Hot" }, 1));
    // Display name and ID differ here; only the ID is stored by hosts and in presets.
    layout.add (makeBool (id::sidechainOn, "Detector HPF On", true));
    layout.add (makeBool (id::externalSidechain, "External Sidechain", false, 2));
    layout.add (makeFloat (id::sidechainHPF, "Sidechain HPF", 20.0f, 500.0f, skewForCentre (20.0f, 500.0f, 90.0f), 90.0f));
    layout.add (makeFloat (id::stereoLink, "Stereo Link", 0.0f, 100.0f, 1.0f, 100.0f));
    layout.add (makeBool (id::autoGain, "Auto Gain", false));
    layout.add (makeBool (id::autoRelease, "Auto Release", false));
    layout.add (makeBool (id::transformer, "Transformer", false));
    layout.add (makeBool (id::softClipper, "Soft Clipper", true));

    return layout;
}

//==============================================================================
const juce::String KelvorCompressorAudioProcessor::getName() const { return "Kelvor Compressor"; }
// Tells the host to keep processing for 0.35 s after the input stops.
double KelvorCompressorAudioProcessor::getTailLengthSeconds() const { return 0.35; }
bool KelvorCompressorAudioProcessor::acceptsMidi() const { return false; }
bool KelvorCompressorAudioProcessor::producesMidi() const { return false; }
bool KelvorCompressorAudioProcessor::isMidiEffect() const { return false; }
bool KelvorCompressorAudioProcessor::hasEditor() const { return true; }
int KelvorCompressorAudioProcessor::getNumPrograms() { return 1; }
int KelvorCompressorAudioProcessor::getCurrentProgram() { return 0; }
void KelvorCompressorAudioProcessor::setCurrentProgram (int) {}
// The only program's name depends on the wrapper, as HostProgramName describes.
const juce::String KelvorCompressorAudioProcessor::getProgramName (int) { return HostProgramName::forWrapper (wrapperType); }
void KelvorCompressorAudioProcessor::changeProgramName (int, const juce::String&) {}
void KelvorCompressorAudioProcessor::releaseResources() {}

// The returned editor is owned and deleted by the caller.
juce::AudioProcessorEditor* KelvorCompressorAudioProcessor::createEditor()
{
    return new KelvorCompressorAudioProcessorEditor (*this);
}

// Accepts a mono or stereo main output, a main input of exactly the same set, and an optional
// sidechain that is disabled, mono or stereo. An absent bus counts as disabled, which the first
// test then refuses: stereo in, stereo out and a mono sidechain pass, while mono in with stereo
// out fails.
bool KelvorCompressorAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto mainOut = layouts.outputBuses.isEmpty() ? juce::AudioChannelSet::disabled()
                                                       : layouts.outputBuses.getReference (0);
    if (mainOut != juce::AudioChannelSet::mono() && mainOut != juce::AudioChannelSet::stereo())
        return false;

    const auto mainIn = layouts.inputBuses.isEmpty() ? juce::AudioChannelSet::disabled()
                                                     : layouts.inputBuses.getReference (0);
    if (mainIn != mainOut)
        return false;

    // The sidechain is the second input bus; any further input buses are not examined.
    if (layouts.inputBuses.size() > 1)
    {
        const auto& sidechain = layouts.inputBuses.getReference (1);
        if (! sidechain.isDisabled() && sidechain != juce::AudioChannelSet::mono()
            && sidechain != juce::AudioChannelSet::stereo())
            return false;
    }

    return true;
}

//==============================================================================
ChainParameters KelvorCompressorAudioProcessor::readParameters() const noexcept
{
    // A fixed stack array, so reading parameters on the audio thread allocates nothing; a null
    // pointer reads as 0.
    float v[ParameterIDs::count];
    for (size_t i = 0; i < (size_t) ParameterIDs::count; ++i)
        v[i] = rawValues[i] != nullptr ? rawValues[i]->load() : 0.0f;

    // Positional aggregate initialisation: v[i] lands in the i-th field of ChainParameters.
    return { v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8],
             v[9], v[10], v[11], v[12], v[13], v[14], v[15], v[16], v[17] };
}

void KelvorCompressorAudioProcessor::prepareToPlay (double newSampleRate, int)
{
    sampleRate = newSampleRate;
    // The chain is prepared from the current parameter values; the block size argument is not
    // used.
    chain.prepare (newSampleRate, readParameters());
}

void KelvorCompressorAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Denormals are flushed for the whole block and the previous mode comes back when this scope
    // ends.
    juce::ScopedNoDenormals noDenormals;

    // Channel ranges come from the bus layout, limited to what the buffer really holds,
    // so a host that hands fewer channels than it announced cannot make us read past them.
    const int bufferChannels = buffer.getNumChannels();
    const auto* mainBus = getBus (false, 0);
    const int nMain = mainBus != nullptr ? juce::jmin (mainBus->getNumberOfChannels(), bufferChannels) : 0;

    // With no output bus or no channels the block is left untouched and the meters keep their
    // values.
    if (nMain < 1)
        return;

    const auto* inputBus = getBus (true, 0);
    const auto* sidechainBus = getBus (true, 1);
    // The sidechain's channels follow the main input's channels in the buffer, so its first
    // channel sits at index equal to the main input's channel count.
    const int sidechainOffset = inputBus != nullptr ? inputBus->getNumberOfChannels() : 0;
    // Example: a 3-channel buffer, a stereo main input (offset 2) and a sidechain announcing 2
    // channels give jlimit (0, 1, 2) = 1, so only side[0] is set.
    const int nSidechain = (sidechainBus != nullptr && sidechainBus->isEnabled())
                               ? juce::jlimit (0, juce::jmax (0, bufferChannels - sidechainOffset),
                                               sidechainBus->getNumberOfChannels())
                               : 0;

    auto* const* channels = buffer.getArrayOfWritePointers();
    // Absent sidechain channels are passed as null, and at most two are ever used.
    const float* side[2] = { nSidechain > 0 ? channels[sidechainOffset] : nullptr,
                             nSidechain > 1 ? channels[sidechainOffset + 1] : nullptr };

    // The main channels are processed in place; the result holds input and output peaks per
    // channel, index 0 left and 1 right.
    const auto peaks = chain.process (channels, nMain, side, juce::jmin (nSidechain, 2),
                                      buffer.getNumSamples(), readParameters());

    // An infinite sample gives no reading, as one that is no number already does:
    // the decay would never bring an infinite meter down again.
    auto publish = [] (std::atomic<float>& meter, float blockPeak)
    {
        // Each block the shown value falls to 0.88 of itself unless the block's peak is higher: a
        // meter at 1.0 followed by a 0.5 peak shows 0.88, then 0.7744 after another quiet block.
        // The decay runs per block, so its rate in time follows the block size.
        meter.store (juce::jmax (meter.load() * 0.88f, std::isfinite (blockPeak) ? blockPeak : 0.0f));
    };
    publish (inPeakL, peaks.in[0]);
    publish (outPeakL, peaks.out[0]);
    publish (inPeakR, peaks.in[1]);
    publish (outPeakR, peaks.out[1]);
}

//==============================================================================
// Presets, full state and undo.
namespace
{
    // Root properties that keep preset information and window size next to the parameter tree's
    // own data; paramIdID and paramValueID are the properties of each parameter child.
    const juce::Identifier presetNameID { "uiCurrentPresetName" };
    const juce::Identifier presetIsUserID { "uiCurrentPresetIsUser" };
    const juce::Identifier presetModifiedID { "uiCurrentPresetModified" };
    const juce::Identifier windowWidthID { "uiSavedWindowWidth" };
    const juce::Identifier windowHeightID { "uiSavedWindowHeight" };
    const juce::Identifier windowSizeSetID { "uiSavedWindowSizeSet" };
    const juce::Identifier paramIdID { "id" };
    const juce::Identifier paramValueID { "value" };

    // The framework's number parser overflows a signed int on an exponent of ten or
    // more digits; text like that must not reach it (and is no usable number anyway).
    bool hasOverlongExponent (const juce::String& text)
    {
        // Looks at every 'e' or 'E' in the text, skips an optional sign and all leading zeros, and
        // counts the digits after them: "1e-0000012" has two and passes, "1e1234567890" has ten
        // and is rejected.
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        {
            if (*p != 'e' && *p != 'E')
                continue;

            auto digit = p + 1;
            if (*digit == '+' || *digit == '-')
                ++digit;
            while (*digit == '0')
                ++digit;

            int digits = 0;
            // Nine digits are allowed; the tenth returns true at once.
            for (; *digit >= '0' && *digit <= '9'; ++digit)
                if (++digits > 9)
                    return true;
        }

        return false;
    }

    // A number that survives the trip into a float parameter or size: finite and
    // within float range. Hand-edited states can hold "nan", "inf" or 1e300.
    bool isUsableNumber (const juce::var& v)
    {
        // Only string values are scanned; numeric values go straight to the conversion.
        if (v.isString() && hasOverlongExponent (v.toString()))
            return false;

        const auto d = (double) v;
        // Example: "1e300" passes the exponent scan with three digits but fails here, being far
        // above the largest float (about 3.4e38).
        return std::isfinite (d) && std::abs (d) <= (double) std::numeric_limits<float>::max();
    }

    // The last four of the full state's own root properties, in their order.
    void setModifiedAndSize (juce::ValueTree& state, bool modified, float width, float height, bool sizeSet)
    {
        // Width and height are stored as doubles.
        state.setProperty (presetModifiedID, modified, nullptr);
        state.setProperty (windowWidthID, (double) width, nullptr);
        state.setProperty (windowHeightID, (double) height, nullptr);
        state.setProperty (windowSizeSetID, sizeSet, nullptr);
    }

    // Holds the framework's processing suspension for one scope, so an early exit
    // or an exception can never leave the plug-in silent.
    struct ScopedProcessingSuspension
    {
        explicit ScopedProcessingSuspension (juce::AudioProcessor& p) : processor (p) { processor.suspendProcessing (true); }
        ~ScopedProcessingSuspension() { processor.suspendProcessing (false); }
        juce::AudioProcessor& processor;
    };
}

void KelvorCompressorAudioProcessor::setCurrentPresetInfo (const juce::String& name, bool isUser, bool modified)
{
    // The name goes into blobs and, through restores, into preset files: a control
    // character pasted into it would make them unreadable XML.
    const auto storable = StateBudget::withoutNonXmlCharacters (name);

    {
        const juce::ScopedLock sl (presetInfoLock);
        // A name that is empty after stripping becomes the "Presets" placeholder, the same default
        // used when reading state and building the display name. The modified flag is atomic, so
        // it is stored outside the lock.
        currentPresetName = storable.isEmpty() ? juce::String ("Presets") : storable;
        currentPresetIsUser = isUser;
    }
    currentPresetModified.store (modified);
}

// Changes from the host or the editor alike mark the preset modified; writes made while state is
// being applied do not.
void KelvorCompressorAudioProcessor::parameterChanged (const juce::String&, float)
{
    if (! isApplyingState.load())
        currentPresetModified.store (true);
}

juce::ValueTree KelvorCompressorAudioProcessor::createFullState()
{
    // The result is the parameter tree with preset and window-size properties added at its root,
    // used both for saved blobs and for undo snapshots.
    auto state = parameterTree.copyState();

    {
        const juce::ScopedLock sl (presetInfoLock);
        state.setProperty (presetNameID, currentPresetName, nullptr);
        state.setProperty (presetIsUserID, currentPresetIsUser, nullptr);
    }

    setModifiedAndSize (state, currentPresetModified.load(), savedWindowWidth.load(), savedWindowHeight.load(),
                        savedWindowSizeSet.load());
    return state;
}

// Returns false and changes nothing when the tree is invalid or the blob it would produce does not
// read back. With applyPresetInfo false the current preset name, user flag and modified flag are
// kept; with true they are taken from the state.
bool KelvorCompressorAudioProcessor::restoreFullState (const juce::ValueTree& state, bool applyPresetInfo)
{
    if (! state.isValid())
        return false;

    // An audio block runs wholly before or wholly after this.
    const juce::ScopedLock sl (getCallbackLock());

    // Absent properties fall back to the placeholder name, a factory preset, unmodified, and the
    // current size flag.
    const auto name = state.getProperty (presetNameID, "Presets").toString();
    const auto isUser = (bool) state.getProperty (presetIsUserID, false);
    const auto modified = (bool) state.getProperty (presetModifiedID, false);
    const auto sizeSet = (bool) state.getProperty (windowSizeSetID, savedWindowSizeSet.load());

    // A missing or unusable width or height keeps the current value: a width of "inf" fails
    // isUsableNumber and the stored width stays.
    auto sizeFromState = [&state] (const juce::Identifier& id, const std::atomic<float>& current)
    {
        const auto v = state.getProperty (id, (double) current.load());
        return isUsableNumber (v) ? (double) v : (double) current.load();
    };
    const auto width = sizeFromState (windowWidthID, savedWindowWidth);
    const auto height = sizeFromState (windowHeightID, savedWindowHeight);

    // Starting from the current tree means parameters the state does not mention keep their
    // present values.
    auto copy = parameterTree.copyState();

    // Every root property of the state, known or not, is carried over onto the tree handed to the
    // parameter tree.
    for (int i = 0; i < state.getNumProperties(); ++i)
    {
        const auto propertyName = state.getPropertyName (i);
        copy.setProperty (propertyName, state.getProperty (propertyName), nullptr);
    }

    bool sawExternalSidechain = false;

    // Children are matched by their "id"; a child without one, or naming no parameter, is dropped,
    // and a matched child replaces the target's properties and children.
    for (const auto& child : state)
    {
        const auto id = child.getProperty (paramIdID).toString();
        if (id.isEmpty())
            continue;

        auto target = copy.getChildWithProperty (paramIdID, id);
        if (! target.isValid())
            continue;

        target.copyPropertiesAndChildrenFrom (child, nullptr);

        // A value that is no usable number counts as missing, which gives the
        // parameter its default; NaN or infinity must never reach the audio code.
        if (target.hasProperty (paramValueID) && ! isUsableNumber (target.getProperty (paramValueID)))
            target.removeProperty (paramValueID, nullptr);

        if (id == ParameterIDs::externalSidechain)
            sawExternalSidechain = true;
    }

    // A state with no External Sidechain entry turns it off rather than keeping its current value.
    if (! sawExternalSidechain)
    {
        auto external = copy.getChildWithProperty (paramIdID, juce::String (ParameterIDs::externalSidechain));
        if (external.isValid())
            external.setProperty (paramValueID, 0.0, nullptr);
    }

    // Every later blob holds this tree, with the preset information and size below
    // and a value on every parameter: take it only if such a blob reads back.
    auto nextFullState = copy.createCopy();
    // Only this checked copy gets 0.0 for missing values; the tree actually applied keeps them
    // missing.
    for (auto parameter : nextFullState)
        if (! parameter.hasProperty (paramValueID))
            parameter.setProperty (paramValueID, 0.0, nullptr);

    // With applyPresetInfo false the checked tree carries the current preset information, as the
    // next saved blob would.
    nextFullState.setProperty (presetNameID, applyPresetInfo ? name : getCurrentPresetName(), nullptr);
    nextFullState.setProperty (presetIsUserID, applyPresetInfo ? isUser : isCurrentPresetUser(), nullptr);
    setModifiedAndSize (nextFullState, applyPresetInfo ? modified : currentPresetModified.load(), (float) width,
                        (float) height, sizeSet);

    // Everything above worked on copies, so refusing here leaves parameters, preset information
    // and size exactly as they were.
    if (! StateBudget::blobStaysReadable (nextFullState))
        return false;

    // The flag stops the parameter notifications raised by the replacement from marking the preset
    // modified.
    isApplyingState.store (true);
    parameterTree.replaceState (copy);
    isApplyingState.store (false);

    if (applyPresetInfo)
        setCurrentPresetInfo (name, isUser, modified);

    // A state whose size flag is off clears the flag but leaves the stored width and height as
    // they were.
    if (sizeSet)
    {
        savedWindowWidth.store ((float) width);
        savedWindowHeight.store ((float) height);
        savedWindowSizeSet.store (true);
    }
    else
    {
        savedWindowSizeSet.store (false);
    }

    return true;
}

void KelvorCompressorAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // If the tree yields no XML, destData is left untouched.
    if (const auto xml = createFullState().createXml())
        copyXmlToBinary (*xml, destData);
}

void KelvorCompressorAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = UntrustedXml::parseStateBlob (data, sizeInBytes);
    // A blob that does not parse leaves state and undo history as they were.
    if (xml == nullptr)
        return;

    // The host may call this on any thread, while the message thread undoes, redoes,
    // commits or polls canUndo/canRedo. Holding undoLock across the restore and the
    // emptying makes the pair one step for those operations: none of them can slip
    // an old step in between, and the history is already empty when this returns,
    // even where no message loop runs to deliver a posted clear.
    const juce::ScopedLock ul (undoLock);

    // A refused state keeps the history; only an accepted one empties it.
    if (! restoreFullState (juce::ValueTree::fromXml (*xml), true))
        return;

    undoBeforeState = {};
    undoTransactionOpen = false;
    undoManager.clearUndoHistory();
}

//==============================================================================
juce::StringArray KelvorCompressorAudioProcessor::getFactoryPresetNames() const
{
    juce::StringArray names;
    // Names come in the table's order.
    for (const auto& preset : FactoryPresets::all)
        names.add (preset.name);
    return names;
}

void KelvorCompressorAudioProcessor::applyFactoryPreset (const juce::String& name)
{
    const auto* preset = FactoryPresets::find (name.toRawUTF8());

    // The menu offers only the table's names; anything else is not a preset to apply.
    if (preset == nullptr)
        return;

    // The transaction opens before any write, so its before-snapshot holds the state prior to the
    // preset.
    beginUndoTransaction ("Factory Preset");
    isApplyingState.store (true);

    // Output is read here and written back last, so applying a preset never changes the output
    // level.
    const auto* outputValue = parameterTree.getRawParameterValue (ParameterIDs::output);
    const auto keptOutput = outputValue != nullptr ? outputValue->load() : 0.0f;

    auto write = [this] (const char* id, float plainValue)
    {
        // Plain values are converted to the parameter's normalised form: the choice index for Tube
        // Character, 0 or 1 for switches.
        if (auto* parameter = parameterTree.getParameter (id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    };

    auto onOff = [] (bool isOn) { return isOn ? 1.0f : 0.0f; };

    namespace id = ParameterIDs;
    // Power and the detector HPF are always switched on and the external sidechain off, whatever
    // the preset holds.
    write (id::power, 1.0f);
    write (id::input, preset->input);
    write (id::threshold, preset->threshold);
    write (id::attack, preset->attack);
    write (id::release, preset->release);
    write (id::mix, preset->mix);
    write (id::tubeDrive, preset->tubeDrive);
    write (id::sidechainOn, 1.0f);
    write (id::externalSidechain, 0.0f);
    write (id::sidechainHPF, preset->sidechainHPF);
    write (id::stereoLink, preset->stereoLink);
    write (id::ratio, preset->ratio);
    write (id::tubeCharacter, (float) preset->tubeCharacter);
    write (id::autoGain, onOff (preset->autoGain));
    write (id::autoRelease, onOff (preset->autoRelease));
    write (id::transformer, onOff (preset->transformer));
    write (id::softClipper, onOff (preset->softClipper));
    write (id::output, keptOutput);

    isApplyingState.store (false);
    // The preset is named as factory and unmodified before the commit, so the recorded after-state
    // already carries that information.
    setCurrentPresetInfo (name, false, false);
    // All the writes become one undo step, or none when the full state ended up unchanged.
    commitUndoTransactionIfNeeded();
}

juce::String KelvorCompressorAudioProcessor::getCurrentPresetName() const
{
    const juce::ScopedLock sl (presetInfoLock);
    return currentPresetName;
}

juce::String KelvorCompressorAudioProcessor::getCurrentPresetDisplayName() const
{
    // A modified preset shows its name with " *" appended, so "Drums" becomes "Drums *".
    const auto modified = currentPresetModified.load();

    juce::String name;
    {
        const juce::ScopedLock sl (presetInfoLock);
        name = currentPresetName;
    }

    if (name.isEmpty())
        name = "Presets";

    return modified ? name + " *" : name;
}

bool KelvorCompressorAudioProcessor::isCurrentPresetUser() const
{
    const juce::ScopedLock sl (presetInfoLock);
    return currentPresetIsUser;
}

//==============================================================================
juce::StringArray KelvorCompressorAudioProcessor::getUserPresetNames() const
{
    return presetManager.getUserPresetNames();
}

bool KelvorCompressorAudioProcessor::saveUserPreset (const juce::String& name)
{
    // Only the parameter tree goes into the file; preset information and window size are not
    // written by this call.
    const auto ok = presetManager.savePreset (name, parameterTree.copyState());

    if (ok)
        setCurrentPresetInfo (name, true, false);

    return ok;
}

bool KelvorCompressorAudioProcessor::loadUserPreset (const juce::String& name)
{
    // A missing or unreadable file returns false before any transaction begins or anything
    // changes.
    const auto xml = UntrustedXml::parseFile (presetManager.getPresetFile (name));
    if (xml == nullptr)
        return false;

    const auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid())
        return false;

    // Output is kept across loads, as for factory presets.
    const auto* outputValue = parameterTree.getRawParameterValue (ParameterIDs::output);
    const auto keptOutput = outputValue != nullptr ? outputValue->load() : 0.0f;

    beginUndoTransaction ("Load User Preset");
    bool loaded = false;

    {
        // Blocks rendered meanwhile come out silent instead of half loaded.
        const ScopedProcessingSuspension suspension (*this);

        // A preset too large to keep changes nothing, and the transaction records no step.
        loaded = restoreFullState (tree, false);

        // The output write-back happens under isApplyingState so it does not mark the freshly
        // loaded preset modified.
        if (loaded)
        {
            isApplyingState.store (true);
            if (auto* output = parameterTree.getParameter (ParameterIDs::output))
                output->setValueNotifyingHost (output->convertTo0to1 (keptOutput));
            isApplyingState.store (false);

            setCurrentPresetInfo (name, true, false);
        }

        // The commit still runs inside the suspension, and when nothing was loaded the unchanged
        // state records no step.
        commitUndoTransactionIfNeeded();
    }

    return loaded;
}

bool KelvorCompressorAudioProcessor::deleteUserPreset (const juce::String& name)
{
    const auto file = presetManager.getPresetFile (name);

    // Returns false when the file is absent or cannot be deleted, changing nothing else.
    if (! file.existsAsFile() || ! file.deleteFile())
        return false;

    // When the deleted file is the current user preset, as judged by the preset manager, the
    // display falls back to the placeholder.
    if (isCurrentPresetUser() && presetManager.nameTheSameFile (getCurrentPresetName(), name))
        setCurrentPresetInfo ("Presets", false, false);

    return true;
}

bool KelvorCompressorAudioProcessor::renameUserPreset (const juce::String& oldName, const juce::String& newName)
{
    const auto ok = presetManager.renamePreset (oldName, newName);

    // When the renamed preset is the current one, the shown name follows the file.
    if (ok && isCurrentPresetUser() && presetManager.nameTheSameFile (getCurrentPresetName(), oldName))
        setCurrentPresetInfo (newName, true, false);

    return ok;
}

//==============================================================================
void KelvorCompressorAudioProcessor::beginUndoTransaction (const juce::String& name)
{
    // undoLock orders this against setStateInformation, commits and undo or redo.
    const juce::ScopedLock sl (undoLock);

    // Transactions do not nest: a second begin keeps the first snapshot, and none starts while
    // undo or redo replays a state.
    if (isPerformingUndoRedo.load() || undoTransactionOpen)
        return;

    undoManager.beginNewTransaction (name);
    undoBeforeState = createFullState().createCopy();
    undoTransactionOpen = true;
}

void KelvorCompressorAudioProcessor::commitUndoTransactionIfNeeded()
{
    const juce::ScopedLock sl (undoLock);

    if (! undoTransactionOpen)
        return;

    // The transaction is closed before any early return, so each later begin takes a new snapshot.
    const auto before = undoBeforeState.createCopy();
    undoBeforeState = {};
    undoTransactionOpen = false;

    if (! before.isValid())
        return;

    const auto after = createFullState().createCopy();

    // A change that leaves the full state equivalent records no step.
    if (before.isEquivalentTo (after))
        return;

    // The undo manager takes ownership of the action.
    undoManager.perform (new FullStateUndoAction (*this, before, after));
}

bool KelvorCompressorAudioProcessor::canUndo() const
{
    const juce::ScopedLock sl (undoLock);
    return undoManager.canUndo();
}

bool KelvorCompressorAudioProcessor::canRedo() const
{
    const juce::ScopedLock sl (undoLock);
    return undoManager.canRedo();
}

void KelvorCompressorAudioProcessor::performUndo()
{
    const juce::ScopedLock sl (undoLock);

    // exchange sets the flag and refuses if it was already set.
    if (! undoManager.canUndo() || isPerformingUndoRedo.exchange (true))
        return;

    // An open transaction is discarded, so the next edit starts from the state after this undo.
    undoBeforeState = {};
    undoTransactionOpen = false;

    // The flag keeps parameter notifications raised during the restore from setting the modified
    // flag.
    isApplyingState.store (true);
    undoManager.undo();
    isApplyingState.store (false);

    isPerformingUndoRedo.store (false);
}

void KelvorCompressorAudioProcessor::performRedo()
{
    const juce::ScopedLock sl (undoLock);

    if (! undoManager.canRedo() || isPerformingUndoRedo.exchange (true))
        return;

    undoBeforeState = {};
    undoTransactionOpen = false;

    isApplyingState.store (true);
    undoManager.redo();
    isApplyingState.store (false);

    isPerformingUndoRedo.store (false);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The plug-in wrapper calls this to create the processor and owns the returned instance.
    return new KelvorCompressorAudioProcessor();
}
