#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "EditorSizing.h"
#include "MenuBar.h"
#include "panel/KelvorGUI.h"
#include "state/AppInfo.h"

class KelvorCompressorAudioProcessor;

// The plug-in's window: the menu bar across the top, the control panel below.
// It opens at the size the host's project remembers, or else at a default size
// worked out from the display and the chosen display size, keeps a fixed aspect
// ratio between size limits, and writes every size the user gives it back into
// the processor so the project keeps it.
class KelvorCompressorAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit KelvorCompressorAudioProcessorEditor (KelvorCompressorAudioProcessor& processor);
    ~KelvorCompressorAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The default size for the current display and display size.
    EditorSizing::Size getAppWindowBounds() const;

    // Sets the resize behaviour, limits and aspect ratio, and gives the window
    // the remembered size or else the default one (which it then remembers).
    void applyWindowSizing();

    // The usable area of the display the editor is on (or would be on).
    juce::Rectangle<int> getScreenArea() const;

    KelvorGUI& getPanel() noexcept { return gui; }
    MenuBar& getMenuBar() noexcept { return menuBar; }
    int getGuiScalePreset() const noexcept { return guiScalePreset; }

private:
    void storeWindowSize (int width, int height);
    void applyGuiScalePreset (MenuBar::GuiScalePreset preset);

    KelvorCompressorAudioProcessor& audioProcessor;
    AppInfo appInfo;
    KelvorGUI gui;
    MenuBar menuBar;
    bool isApplyingWindowSizing = false;
    int guiScalePreset = MenuBar::scale100;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KelvorCompressorAudioProcessorEditor)
};
