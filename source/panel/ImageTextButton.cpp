/*
 * Draws a non-toggling button as the shared plate picture with its text on top, bold and in the
 * set colour, fitted into one centred line inside the bounds inset by the padding. Each setter
 * stores its value and repaints, so the next paint picks it up.
 */
#include "ImageTextButton.h"
#include "FontHelper.h"
#include "PlateDrawing.h"

ImageTextButton::ImageTextButton()
    : juce::Button ("Button")
{
}

ImageTextButton::~ImageTextButton() = default;

void ImageTextButton::setPlateImage (juce::Image plate)
{
    plateImage = std::move (plate);
    repaint();
}

void ImageTextButton::setTextColour (juce::Colour colour)
{
    textColour = colour;
    repaint();
}

void ImageTextButton::setFontHeight (float height)
{
    fontHeight = height;
    repaint();
}

juce::Rectangle<int> ImageTextButton::getTextBounds() const
{
    return getLocalBounds().reduced (textPadding);
}

void ImageTextButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // The plate goes down first so the text is painted over it; a long text is shrunk to fit its
    // single line.
    PlateDrawing::drawPlate (g, plateImage, getLocalBounds().toFloat(), highlighted, down);

    g.setColour (textColour);
    g.setFont (FontHelper::makeBoldFont (fontHeight));
    g.drawFittedText (getButtonText(), getTextBounds(), juce::Justification::centred, 1);
}
