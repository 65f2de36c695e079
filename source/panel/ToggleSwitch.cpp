/*
 * Draws the picture for the current toggle state stretched over the whole button. It draws nothing
 * when that picture is missing.
 */
#include "ToggleSwitch.h"

ToggleSwitch::ToggleSwitch()
    : juce::Button ("Button")
{
    setClickingTogglesState (true);
}

ToggleSwitch::~ToggleSwitch() = default;

void ToggleSwitch::setImages (juce::Image off, juce::Image on)
{
    offImage = std::move (off);
    onImage = std::move (on);
    repaint();
}

void ToggleSwitch::paintButton (juce::Graphics& g, bool, bool)
{
    const auto& image = getCurrentImage();

    if (image.isNull())
        return;

    // The highlighted and down flags are ignored, so hovering never changes the look.
    g.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}
