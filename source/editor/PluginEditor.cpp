/*
 * Builds the plug-in window from the control panel and the menu bar and keeps its size in step
 * with the processor. applyWindowSizing sets limits and aspect ratio and picks the remembered or
 * default size; resized() lays out the children and writes each user-made size back into the
 * processor. A display-size pick comes back from the bar through applyGuiScalePreset.
 */
#include "PluginEditor.h"

#include "engine/PluginProcessor.h"

KelvorCompressorAudioProcessorEditor::KelvorCompressorAudioProcessorEditor (KelvorCompressorAudioProcessor& owner)
    : juce::AudioProcessorEditor (owner),
      audioProcessor (owner),
      gui (owner)
{
    setResizable (true, true);

    menuBar.setPresettableProcessor (&audioProcessor);
    menuBar.setAppInfo (appInfo);
    menuBar.setSettingsButtonShown (true);

    guiScalePreset = menuBar.getSavedDefaultGuiScalePreset();
    menuBar.currentGuiScalePreset = guiScalePreset;
    // Assigning through GuiScaleCallback also tells the bar it now has a receiver for display-size
    // picks.
    menuBar.onGuiScalePresetChanged = [this] (MenuBar::GuiScalePreset preset) { applyGuiScalePreset (preset); };

    addAndMakeVisible (gui);
    addAndMakeVisible (menuBar);

    // Sizing comes last because setBounds calls resized(), which lays out both children.
    applyWindowSizing();
}

KelvorCompressorAudioProcessorEditor::~KelvorCompressorAudioProcessorEditor() = default;

void KelvorCompressorAudioProcessorEditor::paint (juce::Graphics&)
{
    // The panel and the menu bar cover the whole window.
}

juce::Rectangle<int> KelvorCompressorAudioProcessorEditor::getScreenArea() const
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();

    // Before the window is on screen its bounds may match no display, so the primary display and
    // then all displays together are used instead.
    if (const auto* display = displays.getDisplayForRect (getScreenBounds()))
        return display->userArea;
    if (const auto* primary = displays.getPrimaryDisplay())
        return primary->userArea;
    return displays.getTotalBounds (true);
}

EditorSizing::Size KelvorCompressorAudioProcessorEditor::getAppWindowBounds() const
{
    const auto area = getScreenArea();
    return EditorSizing::defaultWindowSize (appInfo, area.getWidth(), area.getHeight(), guiScalePreset);
}

void KelvorCompressorAudioProcessorEditor::storeWindowSize (int width, int height)
{
    audioProcessor.savedWindowWidth.exchange ((float) width);
    audioProcessor.savedWindowHeight.exchange ((float) height);
    audioProcessor.savedWindowSizeSet.exchange (true);
}

void KelvorCompressorAudioProcessorEditor::applyWindowSizing()
{
    // Keeps the resized() calls set off below from storing sizes while the remembered or default
    // size is being chosen.
    const juce::ScopedValueSetter<bool> applying (isApplyingWindowSizing, true);

    const auto base = getAppWindowBounds();
    const auto limits = EditorSizing::resizeLimits (appInfo, getScreenArea().getWidth());

    setResizable (true, true);
    setResizeLimits (limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight);
    if (auto* sizeConstrainer = getConstrainer())
        sizeConstrainer->setFixedAspectRatio (juce::jmax ((double) appInfo.aspectRatio, 0.1));

    auto size = base;
    // A remembered size is clamped into the current limits; with none, the default becomes the
    // remembered size.
    if (audioProcessor.savedWindowSizeSet.load())
        size = EditorSizing::limitRememberedSize (audioProcessor.savedWindowWidth.load(),
                                                  audioProcessor.savedWindowHeight.load(), limits);
    else
        storeWindowSize (base.width, base.height);

    setBounds (getX(), getY(), size.width, size.height);
}

void KelvorCompressorAudioProcessorEditor::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int m = EditorSizing::menuBarHeight (appInfo, h);

    menuBar.setBounds (0, 0, w, m);
    gui.setBounds (0, m, w, h - m);

    if (! isApplyingWindowSizing && ! EditorSizing::isTooSmallToRemember (appInfo, w, h))
        storeWindowSize (w, h);
}

void KelvorCompressorAudioProcessorEditor::applyGuiScalePreset (MenuBar::GuiScalePreset preset)
{
    guiScalePreset = preset;
    menuBar.currentGuiScalePreset = preset;

    // A display-size pick replaces any remembered size with the new default.
    audioProcessor.savedWindowSizeSet.exchange (false);
    applyWindowSizing();
    // Called directly because setBounds only triggers resized() when the size changes, and a new
    // preset can give the same size.
    resized();
    repaint();
}
