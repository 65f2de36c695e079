#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A lever switch shown as one of two pictures, one per toggle state. Clicking
// toggles it; there is no hover or press overlay.
class ToggleSwitch : public juce::Button
{
public:
    ToggleSwitch();
    ~ToggleSwitch() override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void setImages (juce::Image off, juce::Image on);

    // The picture for the current toggle state (empty when it is missing).
    const juce::Image& getCurrentImage() const noexcept { return getToggleState() ? onImage : offImage; }

private:
    juce::Image offImage;
    juce::Image onImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleSwitch)
};
