#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <array>
#include <memory>

#include "ImagePowerButton.h"
#include "ImageTextButton.h"
#include "SpriteKnob.h"
#include "ToggleSwitch.h"
#include "VUMeter.h"

class KelvorCompressorAudioProcessor;

// The control panel: ten filmstrip knobs with typed-value labels, the power
// button, six lever switches, four tube-character buttons and the input and
// output meters. Every control is bound to its parameter; every user gesture
// becomes one named undo step on the processor. A 33 ms timer refreshes the
// tube-character buttons and the labels and repaints the panel, and each paint
// feeds the meters with the processor's peak levels.
class KelvorGUI : public juce::Component,
                  private juce::Timer
{
public:
    explicit KelvorGUI (KelvorCompressorAudioProcessor& processor);
    ~KelvorGUI() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // Sets a choice parameter to a choice index as one undo step (none if it already has that index).
    void setChoiceParameter (const juce::String& parameterID, int index);

    // Recolours the tube-character buttons from the "tubeCharacter" and "power" parameters.
    void syncChoiceButtons();

    // Refreshes the texts and text colour of the ten value labels from the knobs.
    void updateValueLabels();

    // The display text of `value` on one of the ten knobs.
    juce::String formatSliderText (const juce::Slider& knob, double value) const;

    static constexpr int timerIntervalMs = 33;

private:
    void timerCallback() override;

    void configureValueLabel (juce::Label& label);
    void bindValueLabel (juce::Label& label, juce::Slider& knob);
    void placeValueLabel (juce::Label& label, juce::Rectangle<float> cell);

    std::array<SpriteKnob*, 10> getKnobs() noexcept;
    std::array<ToggleSwitch*, 6> getSwitches() noexcept;           // left-to-right order
    std::array<ImageTextButton*, 4> getTubeButtons() noexcept;
    bool isPowerOn() const;
    void drawBackground (juce::Graphics& g, juce::Rectangle<float> pictureArea);
    int knobIndexOf (const juce::Slider& knob) const noexcept;  // position in knob order, -1 if not a panel knob
    static void endDrag (juce::Slider& knob);

    KelvorCompressorAudioProcessor& audioProcessor;
    juce::Colour accentColour { 0xffd6a05a };
    juce::Colour dimTextColour { 0xff7e7264 };

    SpriteKnob inputKnob, thresholdKnob, ratioKnob, tubeDriveKnob, attackKnob,
               releaseKnob, mixKnob, stereoLinkKnob, sidechainHPFKnob, outputKnob;
    ImagePowerButton powerButton;

    juce::Rectangle<float> headerArea;
    std::array<juce::Rectangle<float>, 10> knobCells;
    juce::Image backgroundImage;

    std::array<juce::Label, 10> valueLabels;
    VUMeter inputMeter, outputMeter;
    ImageTextButton cleanButton, warmButton, richButton, hotButton;
    ToggleSwitch externalSidechainSwitch, sidechainOnSwitch, autoGainSwitch, autoReleaseSwitch,
                 transformerSwitch, softClipperSwitch;

    // The panel fill with the background picture scaled onto it, kept for the current
    // size and display scale: scaling the large picture on every 33 ms repaint would
    // cost more than the rest of the panel together.
    juce::Image backgroundCache;
    float backgroundCacheScale = 0.0f;

    // Gestures under way, which the destructor ends if the editor closes before they do:
    // knob drags (knob order), and the "Toggle Kelvor" step of a press not yet released.
    std::array<bool, 10> knobDragInProgress {};
    bool pressStepOpen = false;

    // Declared after every widget, so they are destroyed before the controls they bind.
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, 10> sliderAttachments;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>, 7> buttonAttachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KelvorGUI)
};
