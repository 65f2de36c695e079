#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A button drawn as the button plate with one line of its text on it. It does not
// toggle; the panel shows the selected tube character through the text colour.
class ImageTextButton : public juce::Button
{
public:
    ImageTextButton();
    ~ImageTextButton() override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void setPlateImage (juce::Image plate);
    void setTextColour (juce::Colour colour);
    void setFontHeight (float height);

    juce::Colour getTextColour() const noexcept { return textColour; }
    float getFontHeight() const noexcept { return fontHeight; }

    // The box the text is fitted into, for the button's current size.
    juce::Rectangle<int> getTextBounds() const;

private:
    juce::Image plateImage;
    juce::Colour textColour { 0xffffffff };
    float fontHeight = 15.0f;
    int textPadding = 4;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageTextButton)
};
