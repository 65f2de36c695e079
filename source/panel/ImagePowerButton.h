#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The power switch: the button plate with a vector power symbol whose colour shows
// whether the plug-in is on. Clicking toggles it; the button text is never drawn.
class ImagePowerButton : public juce::Button
{
public:
    ImagePowerButton();
    ~ImagePowerButton() override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void setPlateImage (juce::Image plate);
    void setIconColourOn (juce::Colour colour);

    juce::Colour getIconColourOn() const noexcept { return iconColourOn; }

    // Colour the symbol is drawn in, for the current toggle and enablement state.
    juce::Colour getCurrentIconColour() const;

    // Stroke width of the symbol on a button of `width` × `height`.
    float getStrokeWidthFor (float width, float height) const noexcept;

private:
    juce::Image plateImage;
    juce::Colour iconColourOn { 0xffffffff };
    juce::Colour iconColourOff { 0x73ffffff };
    float iconScale = 0.55f;
    float iconStrokeThickness = 0.0f;
    bool dimWhenOff = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImagePowerButton)
};
