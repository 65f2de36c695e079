/*
 * Builds the control panel, binds each knob and switch to its processor parameter, and wraps every
 * user change in a named undo step on the processor. The constructor adds the widgets, attaches
 * them to the parameter tree, loads their pictures from PanelImages and starts the timer. resized
 * places every child from PanelLayout, and paint draws the cached background, titles, captions and
 * shadows from PanelPaintGeometry while feeding the meters. Knob drags, presses on the power
 * button and switches, tube-button clicks and typed label values each open a step with
 * beginUndoTransaction and close it with commitUndoTransactionIfNeeded. The knob arrays,
 * knobParameterIDs and knobValueKinds all share one index order.
 */
#include "KelvorGUI.h"

#include "FontHelper.h"
#include "PanelImages.h"
#include "PanelLayout.h"
#include "PanelPaintGeometry.h"
#include "ValueText.h"
#include "engine/PluginProcessor.h"

#include <cmath>

namespace
{
    // Colours are ARGB with alpha in the top byte, so the dim and off variants are translucent
    // white or grey over the dark panel fill.
    constexpr juce::uint32 panelFillColour = 0xff19120d;
    constexpr juce::uint32 knobTitleOnColour = 0xffffffff;
    constexpr juce::uint32 sectionTitleColour = 0xc8ffffff;
    constexpr juce::uint32 captionLitColour = 0xffffffff;
    constexpr juce::uint32 captionDimColour = 0xaaffffff;
    constexpr juce::uint32 shadowColour = 0x19000000;
    constexpr juce::uint32 powerSymbolOnColour = 0xfaffffff;
    constexpr juce::uint32 powerSymbolOffColour = 0x96ffffff;

    constexpr juce::uint32 tubeSelectedColour = 0xffffffff;
    constexpr juce::uint32 tubeUnselectedColour = 0x96ffffff;
    constexpr juce::uint32 tubePowerOffColour = 0x78b9b9b9;

    constexpr juce::uint32 labelOnColour = 0xdcffffff;
    constexpr juce::uint32 labelOffColour = 0x87bebebe;

    // Knob order.
    constexpr const char* knobParameterIDs[] = { "input", "threshold", "ratio", "tubeDrive", "attack",
                                                 "release", "mix", "stereoLink", "sidechainHPF", "output" };

    // One display kind per knob, in the same order as knobParameterIDs and getKnobs;
    // formatSliderText and the typed-value parse look up a knob's kind by that index.
    constexpr ValueText::Kind knobValueKinds[] = {
        ValueText::Kind::decibels, ValueText::Kind::decibels, ValueText::Kind::ratio,
        ValueText::Kind::percent,  ValueText::Kind::attack,   ValueText::Kind::release,
        ValueText::Kind::percent,  ValueText::Kind::percent,  ValueText::Kind::frequency,
        ValueText::Kind::decibels
    };

    // The property a value label keeps the text it showed when its editor opened,
    // so that closing the editor without changing that text changes nothing.
    const juce::Identifier textBeforeEditingProperty { "kelvorTextBeforeEditing" };
}

KelvorGUI::KelvorGUI (KelvorCompressorAudioProcessor& processor)
    : audioProcessor (processor),
      backgroundImage (PanelImages::get (PanelImages::Role::panelBackground))
{
    const auto knobs = getKnobs();

    for (size_t k = 0; k < knobs.size(); ++k)
    {
        addAndMakeVisible (*knobs[k]);
        // Each knob drag is its own undo step; the flag records the open drag so the destructor
        // can finish one that the closing editor interrupts.
        knobs[k]->onDragStart = [this, k]
        {
            knobDragInProgress[k] = true;
            audioProcessor.beginUndoTransaction ("Edit Kelvor");
        };
        knobs[k]->onDragEnd = [this, k]
        {
            knobDragInProgress[k] = false;
            audioProcessor.commitUndoTransactionIfNeeded();
        };
    }

    for (auto& label : valueLabels)
    {
        configureValueLabel (label);
        addAndMakeVisible (label);
    }

    // Labels and knobs share an index, so label k shows and edits knob k.
    for (size_t k = 0; k < valueLabels.size(); ++k)
        bindValueLabel (valueLabels[k], *knobs[k]);

    addAndMakeVisible (powerButton);

    auto& tree = audioProcessor.parameterTree;

    // The attachments are made only after the knobs exist; each one takes its parameter's range
    // and current value into the knob, which is why the label refresh at the end of the
    // constructor shows parameter values.
    for (size_t k = 0; k < knobs.size(); ++k)
        sliderAttachments[k] = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
            tree, knobParameterIDs[k], *knobs[k]);

    const std::pair<const char*, juce::Button*> buttonBindings[] = {
        { "power", &powerButton },
        { "sidechainOn", &sidechainOnSwitch },
        { "externalSidechain", &externalSidechainSwitch },
        { "autoGain", &autoGainSwitch },
        { "autoRelease", &autoReleaseSwitch },
        { "transformer", &transformerSwitch },
        { "softClipper", &softClipperSwitch }
    };

    // The seven bindings fill the seven attachment slots by index, pairing each parameter ID with
    // its button by pointer.
    for (size_t i = 0; i < buttonAttachments.size(); ++i)
        buttonAttachments[i] = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
            tree, buttonBindings[i].first, *buttonBindings[i].second);

    // A press on the power button or a switch opens the undo step before the
    // button changes anything; the step is committed after the button's click.
    for (auto* button : { static_cast<juce::Component*> (&powerButton), static_cast<juce::Component*> (&sidechainOnSwitch),
                          static_cast<juce::Component*> (&externalSidechainSwitch), static_cast<juce::Component*> (&autoGainSwitch),
                          static_cast<juce::Component*> (&autoReleaseSwitch), static_cast<juce::Component*> (&transformerSwitch),
                          static_cast<juce::Component*> (&softClipperSwitch) })
        button->addMouseListener (this, false);

    // One decoded filmstrip is shared by all ten knobs, cut into 301 frames of 200 × 200 laid out
    // ten per row.
    const auto filmstrip = PanelImages::get (PanelImages::Role::knobFilmstrip);
    for (auto* knob : knobs)
        knob->setFilmstrip (filmstrip, PanelImages::knobFrameWidth, PanelImages::knobFrameHeight,
                            PanelImages::knobFrameCount, PanelImages::knobFramesPerRow);

    const auto meterLit = PanelImages::get (PanelImages::Role::meterLit);
    const auto meterUnlit = PanelImages::get (PanelImages::Role::meterUnlit);
    inputMeter.setSheets (meterLit, meterUnlit);
    outputMeter.setSheets (meterLit, meterUnlit);
    addAndMakeVisible (inputMeter);
    addAndMakeVisible (outputMeter);

    cleanButton.setButtonText ("Clean");
    warmButton.setButtonText ("Warm");
    richButton.setButtonText ("Rich");
    hotButton.setButtonText ("Hot");
    powerButton.setButtonText ("Power");

    for (auto* button : getTubeButtons())
        button->setPlateImage (PanelImages::get (PanelImages::Role::buttonPlate));
    powerButton.setPlateImage (PanelImages::get (PanelImages::Role::buttonPlate));

    using PanelImages::Role;
    // The two lever pictures are split between two groups of three switches.
    for (auto* sw : { &autoGainSwitch, &autoReleaseSwitch, &softClipperSwitch })
        sw->setImages (PanelImages::get (Role::firstLeverOff), PanelImages::get (Role::firstLeverOn));
    for (auto* sw : { &externalSidechainSwitch, &sidechainOnSwitch, &transformerSwitch })
        sw->setImages (PanelImages::get (Role::secondLeverOff), PanelImages::get (Role::secondLeverOn));

    // The tube buttons do not toggle: each click sets "tubeCharacter" to a choice index from 0 to
    // 3 as its own undo step, and the timer then recolours the buttons.
    cleanButton.onClick = [this] { setChoiceParameter ("tubeCharacter", 0); };
    warmButton.onClick = [this] { setChoiceParameter ("tubeCharacter", 1); };
    richButton.onClick = [this] { setChoiceParameter ("tubeCharacter", 2); };
    hotButton.onClick = [this] { setChoiceParameter ("tubeCharacter", 3); };

    for (auto* button : getTubeButtons())
        addAndMakeVisible (*button);

    for (auto* sw : { &sidechainOnSwitch, &externalSidechainSwitch, &autoGainSwitch, &autoReleaseSwitch,
                      &transformerSwitch, &softClipperSwitch })
        addAndMakeVisible (*sw);

    // Applies the current parameter state at once instead of waiting for the first 33 ms timer
    // tick.
    syncChoiceButtons();
    updateValueLabels();
    startTimer (timerIntervalMs);
}

KelvorGUI::~KelvorGUI()
{
    // The editor can close in the middle of a gesture. A knob still being dragged ends its drag
    // here, while its attachment still exists to close the host's change gesture (the attachments
    // are destroyed before the knobs), and its onDragEnd commits the step. A press that has not
    // been released commits the step it opened, or that step would stay open for good.
    const auto knobs = getKnobs();
    for (size_t k = 0; k < knobs.size(); ++k)
        if (knobDragInProgress[k])
            endDrag (*knobs[k]);

    if (pressStepOpen)
        audioProcessor.commitUndoTransactionIfNeeded();

    // Removes the listeners added in the constructor from the same seven components.
    for (auto* button : { static_cast<juce::Component*> (&powerButton), static_cast<juce::Component*> (&sidechainOnSwitch),
                          static_cast<juce::Component*> (&externalSidechainSwitch), static_cast<juce::Component*> (&autoGainSwitch),
                          static_cast<juce::Component*> (&autoReleaseSwitch), static_cast<juce::Component*> (&transformerSwitch),
                          static_cast<juce::Component*> (&softClipperSwitch) })
        button->removeMouseListener (this);
}

//==============================================================================
std::array<SpriteKnob*, 10> KelvorGUI::getKnobs() noexcept
{
    // This order is the knob order used by knobParameterIDs, knobValueKinds, valueLabels,
    // knobDragInProgress and the layout's knob arrays; knobIndexOf repeats it.
    return { &inputKnob, &thresholdKnob, &ratioKnob, &tubeDriveKnob, &attackKnob,
             &releaseKnob, &mixKnob, &stereoLinkKnob, &sidechainHPFKnob, &outputKnob };
}

std::array<ToggleSwitch*, 6> KelvorGUI::getSwitches() noexcept
{
    // Indexes here match the layout's switch slots and the caption texts; the constructor's
    // binding list pairs by pointer instead, so its different order does not matter.
    return { &externalSidechainSwitch, &sidechainOnSwitch, &autoGainSwitch,
             &autoReleaseSwitch, &transformerSwitch, &softClipperSwitch };
}

std::array<ImageTextButton*, 4> KelvorGUI::getTubeButtons() noexcept
{
    return { &cleanButton, &warmButton, &richButton, &hotButton };
}

bool KelvorGUI::isPowerOn() const
{
    // A missing parameter reads as off; otherwise power is on at a raw value of 0.5 or above.
    const auto* power = audioProcessor.parameterTree.getRawParameterValue ("power");
    return power != nullptr && power->load() >= 0.5f;
}

//==============================================================================
void KelvorGUI::mouseDown (const juce::MouseEvent&)
{
    // Reached through the mouse listeners on the power button and switches, on the press and
    // therefore before the button's click changes its parameter; pressStepOpen lets the destructor
    // commit if the release never arrives.
    audioProcessor.beginUndoTransaction ("Toggle Kelvor");
    pressStepOpen = true;
}

void KelvorGUI::mouseUp (const juce::MouseEvent&)
{
    // Cleared before committing, so a destructor that runs afterwards does not commit the same
    // step a second time.
    pressStepOpen = false;
    audioProcessor.commitUndoTransactionIfNeeded();
}

void KelvorGUI::endDrag (juce::Slider& knob)
{
    // The framework ends a slider's drag only on a mouse release, whatever its position;
    // this is the release that the closing editor will no longer receive.
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    // The synthetic release uses the main mouse source, position zero, the current time and one
    // click, with the knob as both event and originator component.
    const juce::MouseEvent release (source, {}, {}, juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                                    juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
                                    &knob, &knob, now, {}, now, 1, true);
    knob.mouseUp (release);
}

void KelvorGUI::setChoiceParameter (const juce::String& parameterID, int index)
{
    auto* parameter = audioProcessor.parameterTree.getParameter (parameterID);

    if (parameter == nullptr)
        return;

    // Maps the choice index into the parameter's 0–1 range; on a range of 0 to 3, index 2 becomes
    // 2/3.
    const auto target = parameter->convertTo0to1 ((float) index);

    // Clicking the character that is already selected returns here, so no empty undo step is
    // opened.
    if (std::abs (parameter->getValue() - target) <= 1.0e-6f)
        return;

    // The host-notifying set sits between begin and commit so the change becomes one step named
    // for the character.
    audioProcessor.beginUndoTransaction ("Change Kelvor Character");
    parameter->setValueNotifyingHost (target);
    audioProcessor.commitUndoTransactionIfNeeded();
}

void KelvorGUI::syncChoiceButtons()
{
    const auto* character = audioProcessor.parameterTree.getRawParameterValue ("tubeCharacter");
    // The raw value is rounded to the nearest choice index; a missing parameter falls back to
    // index 0.
    const auto index = character != nullptr ? juce::roundToInt (character->load()) : 0;
    const auto on = isPowerOn();

    const auto buttons = getTubeButtons();

    for (int k = 0; k < (int) buttons.size(); ++k)
    {
        // With power off all four buttons take the grey; otherwise only the button at the current
        // index is full white. Example: index 1 with power on makes "Warm" white and the other
        // three dim.
        const auto colour = ! on ? tubePowerOffColour : (k == index ? tubeSelectedColour : tubeUnselectedColour);
        buttons[(size_t) k]->setTextColour (juce::Colour (colour));
    }
}

void KelvorGUI::timerCallback()
{
    // Runs every 33 ms; the repaint also drives the meters, which take one reading per paint.
    syncChoiceButtons();
    updateValueLabels();
    repaint();
}

//==============================================================================
// Value labels

void KelvorGUI::configureValueLabel (juce::Label& label)
{
    label.setJustificationType (juce::Justification::centred);
    // Edits open on a single or a double click, and losing focus keeps the typed text instead of
    // discarding it.
    label.setEditable (true, true, false);

    // Transparent when idle so only the text shows over the panel; a dark box with an accent
    // outline appears only while editing.
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0x00000000));
    label.setColour (juce::Label::outlineColourId, juce::Colour (0x00000000));
    label.setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (0xe112181f));
    label.setColour (juce::Label::outlineWhenEditingColourId, accentColour.withAlpha ((juce::uint8) 0x59));
    label.setColour (juce::Label::textWhenEditingColourId, juce::Colour (0xf5fff8eb));
    label.setColour (juce::Label::textColourId, juce::Colour (labelOnColour));

    label.onEditorShow = [&label]
    {
        // This captured text is what onEditorHide compares against to tell an unchanged close.
        label.getProperties().set (textBeforeEditingProperty, label.getText());

        if (auto* editor = label.getCurrentTextEditor())
            editor->setJustification (juce::Justification::centred);
    };
}

void KelvorGUI::bindValueLabel (juce::Label& label, juce::Slider& knob)
{
    // Moves the knob only when the typed number differs from its value by more than a quarter of
    // its step, each move as one "Edit Kelvor Value" step.
    label.onEditorHide = [this, &label, &knob]
    {
        // The framework has already copied a confirmed text into the label. A close
        // that leaves the shown text as it was (Escape, or confirming it unchanged)
        // must not move the knob to the shown rounding, so it only re-formats.
        const auto typed = label.getText();
        const auto& before = label.getProperties()[textBeforeEditingProperty];
        const auto unchanged = before.isString() && typed == before.toString();
        label.getProperties().remove (textBeforeEditingProperty);

        if (! unchanged)
        {
            const auto k = knobIndexOf (knob);
            // Uses the knob's kind-specific parser; a slider outside the knob list falls back to
            // reading a plain number.
            const auto number = k >= 0 ? ValueText::parse (knobValueKinds[k], typed) : typed.trim().getDoubleValue();
            // A quarter of the knob's interval, or 1e-9 when the interval is zero. Example: with
            // an interval of 0.1, typing a value within 0.025 of the current one leaves the knob
            // where it is.
            const auto tolerance = juce::jmax (0.25 * knob.getInterval(), 1.0e-9);

            if (std::abs (number - knob.getValue()) > tolerance)
            {
                audioProcessor.beginUndoTransaction ("Edit Kelvor Value");
                // The synchronous notification lets the attachment pass the new value to the
                // parameter inside the open step, before it is committed.
                knob.setValue (number, juce::sendNotificationSync);
                audioProcessor.commitUndoTransactionIfNeeded();
            }
        }

        // The label is always re-formatted from the knob's final value, so text that did not move
        // the knob is replaced by the knob's own formatted value.
        label.setText (formatSliderText (knob, knob.getValue()), juce::dontSendNotification);
    };
}

int KelvorGUI::knobIndexOf (const juce::Slider& knob) const noexcept
{
    // Same order as getKnobs, spelled out again here because getKnobs is not const.
    const std::array<const juce::Slider*, 10> knobs { &inputKnob, &thresholdKnob, &ratioKnob, &tubeDriveKnob, &attackKnob,
                                                      &releaseKnob, &mixKnob, &stereoLinkKnob, &sidechainHPFKnob, &outputKnob };

    for (size_t k = 0; k < knobs.size(); ++k)
        if (knobs[k] == &knob)
            return (int) k;

    return -1;
}

juce::String KelvorGUI::formatSliderText (const juce::Slider& knob, double value) const
{
    const auto k = knobIndexOf (knob);
    // A slider that is not one of the ten knobs is shown as a plain number.
    return k >= 0 ? ValueText::format (knobValueKinds[k], value) : juce::String (value);
}

void KelvorGUI::updateValueLabels()
{
    const auto on = isPowerOn();
    const auto colour = juce::Colour (on ? labelOnColour : labelOffColour);
    const auto knobs = getKnobs();

    for (size_t k = 0; k < valueLabels.size(); ++k)
    {
        auto& label = valueLabels[k];

        // A label being edited is skipped so the 33 ms refresh does not overwrite what the user is
        // typing; with power off the labels are emptied.
        if (! label.isBeingEdited())
            label.setText (on ? formatSliderText (*knobs[k], knobs[k]->getValue()) : juce::String(),
                           juce::dontSendNotification);

        // The colour is set even on a label being edited, so its idle text comes back in the
        // colour for the current power state.
        label.setColour (juce::Label::textColourId, colour);
    }
}

void KelvorGUI::placeValueLabel (juce::Label& label, juce::Rectangle<float> cell)
{
    // Bounds and font height both come from the knob cell, so labels scale with the panel.
    const auto placement = PanelLayout::placeValueLabel (cell);
    label.setBounds (placement.bounds);
    label.setFont (FontHelper::makeBoldFont (placement.fontHeight));
}

//==============================================================================
void KelvorGUI::resized()
{
    // Every bound comes from PanelLayout for the current size; the header and knob cells are kept
    // because paint needs them as well.
    const auto layout = PanelLayout::compute (getWidth(), getHeight());

    headerArea = layout.headerArea;
    knobCells = layout.knobCells;

    powerButton.setBounds (layout.powerButton);

    const auto knobs = getKnobs();
    for (size_t k = 0; k < knobs.size(); ++k)
        knobs[k]->setBounds (layout.knobs[k]);

    for (size_t k = 0; k < valueLabels.size(); ++k)
        placeValueLabel (valueLabels[k], knobCells[k]);

    inputMeter.setBounds (layout.inputMeter);
    outputMeter.setBounds (layout.outputMeter);

    const auto tubeButtons = getTubeButtons();
    for (size_t k = 0; k < tubeButtons.size(); ++k)
    {
        tubeButtons[k]->setBounds (layout.tubeButtons[k]);
        // The font is 45% of the button height; a 42-pixel-high button gets 18.9.
        tubeButtons[k]->setFontHeight (0.45f * (float) layout.tubeButtons[k].getHeight());
    }

    const auto switches = getSwitches();
    for (size_t k = 0; k < switches.size(); ++k)
        switches[k]->setBounds (layout.switches[k]);
}

//==============================================================================
void KelvorGUI::drawBackground (juce::Graphics& g, juce::Rectangle<float> pictureArea)
{
    // The cache is sized in physical pixels: at a display scale of 2, a 500 × 300 panel caches a
    // 1000 × 600 image, so the picture stays sharp.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto width = juce::roundToInt ((float) getWidth() * scale);
    const auto height = juce::roundToInt ((float) getHeight() * scale);

    if (width <= 0 || height <= 0)
        return;

    // Rebuilt only when the pixel size or the display scale changes; every other repaint reuses
    // the cached image.
    if (backgroundCache.getWidth() != width || backgroundCache.getHeight() != height || backgroundCacheScale != scale)
    {
        // The same fill and the same stretched picture as drawing them directly, drawn once per size.
        backgroundCache = juce::Image (juce::Image::RGB, width, height, false, juce::SoftwareImageType());
        backgroundCacheScale = scale;

        juce::Graphics cacheGraphics (backgroundCache);
        // The transform maps component coordinates onto cache pixels, so pictureArea, given in
        // component units, lands in the right place.
        cacheGraphics.addTransform (juce::AffineTransform::scale ((float) width / (float) getWidth(),
                                                                  (float) height / (float) getHeight()));
        cacheGraphics.fillAll (juce::Colour (panelFillColour));

        if (backgroundImage.isValid())
            cacheGraphics.drawImage (backgroundImage, pictureArea, juce::RectanglePlacement::stretchToFit);
    }

    // The cache is drawn over the whole component, at a pixel size that matches the physical
    // pixels of that area.
    g.drawImage (backgroundCache, getLocalBounds().toFloat());
}

void KelvorGUI::paint (juce::Graphics& g)
{
    // Power is read once so every part of this paint uses the same state.
    const auto power = isPowerOn();

    PanelPaintGeometry::Inputs in;
    in.width = getWidth();
    in.height = getHeight();
    in.headerHeight = headerArea.getHeight();
    in.knobCells = knobCells;

    const auto knobs = getKnobs();
    for (size_t k = 0; k < knobs.size(); ++k)
        in.knobs[k] = knobs[k]->getBounds();

    in.inputMeter = inputMeter.getBounds();
    in.outputMeter = outputMeter.getBounds();

    const auto switches = getSwitches();
    for (size_t k = 0; k < switches.size(); ++k)
        in.switches[k] = switches[k]->getBounds();

    // The paint geometry is derived from the same bounds that resized gave the children, so
    // titles, captions and shadows line up with them.
    const auto geometry = PanelPaintGeometry::compute (in);

    drawBackground (g, geometry.background);

    // Meter feed: one reading per meter per paint, from the processor's peak levels.
    {
        // Each meter shows the louder of its two channels, read from the processor's atomic peak
        // values.
        const auto inLevel = juce::jmax (audioProcessor.inPeakL.load(), audioProcessor.inPeakR.load());
        const auto outLevel = juce::jmax (audioProcessor.outPeakL.load(), audioProcessor.outPeakR.load());

        inputMeter.pushLevel (PanelPaintGeometry::peakToMeterDb (inLevel));
        outputMeter.pushLevel (PanelPaintGeometry::peakToMeterDb (outLevel));

        inputMeter.setActive (power);
        outputMeter.setActive (power);
        // The power symbol colour follows the parameter on every paint.
        powerButton.setIconColourOn (juce::Colour (power ? powerSymbolOnColour : powerSymbolOffColour));
    }

    // Knob titles switch to the dim colour when power is off.
    g.setColour (power ? juce::Colour (knobTitleOnColour) : dimTextColour);
    g.setFont (FontHelper::makeBoldFont (geometry.knobTitleFontHeight));
    for (size_t k = 0; k < knobs.size(); ++k)
        g.drawText (PanelPaintGeometry::knobTitleTexts[k], geometry.knobTitles[k], juce::Justification::centred, true);

    g.setColour (juce::Colour (sectionTitleColour));
    g.setFont (FontHelper::makeBoldFont (geometry.sectionTitleFontHeight));
    for (size_t i = 0; i < geometry.sectionTitles.size(); ++i)
        g.drawText (PanelPaintGeometry::sectionTitleTexts[i], geometry.sectionTitles[i],
                    juce::Justification::centredLeft, true);

    g.setFont (FontHelper::makeBoldFont (geometry.captionFontHeight));
    auto switchCaption = [&g, power] (const ToggleSwitch& sw, const juce::String& caption, juce::Rectangle<int> box)
    {
        // A caption is lit only when its switch is on and power is on.
        g.setColour (juce::Colour (sw.getToggleState() && power ? captionLitColour : captionDimColour));
        g.drawFittedText (caption, box, juce::Justification::centred, 1);
    };

    for (size_t k = 0; k < switches.size(); ++k)
        switchCaption (*switches[k], PanelPaintGeometry::captionTexts[k], geometry.captions[k]);

    g.setColour (juce::Colour (shadowColour));
    // Shadows are part of the panel's own paint, which runs before its children are painted, so
    // they end up under the knobs and meters.
    for (auto k : PanelPaintGeometry::knobShadowOrder)
        g.fillEllipse (geometry.knobShadows[(size_t) k]);

    g.fillRoundedRectangle (geometry.inputMeterShadow, geometry.meterShadowCorner);
    g.fillRoundedRectangle (geometry.outputMeterShadow, geometry.meterShadowCorner);
}
