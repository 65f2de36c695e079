/*
 * A toggle button drawn as a plate image with a power symbol on top; each click flips its toggle
 * state, and the setters repaint so a change shows at once. paintButton draws the plate first,
 * then strokes an open ring and a vertical bar in the colour from getCurrentIconColour, with the
 * stroke width from getStrokeWidthFor.
 */
#include "ImagePowerButton.h"
#include "PlateDrawing.h"

ImagePowerButton::ImagePowerButton()
    : juce::Button ("PowerButton")
{
    setClickingTogglesState (true);
}

ImagePowerButton::~ImagePowerButton() = default;

void ImagePowerButton::setPlateImage (juce::Image plate)
{
    plateImage = std::move (plate);
    repaint();
}

void ImagePowerButton::setIconColourOn (juce::Colour colour)
{
    iconColourOn = colour;
    repaint();
}

juce::Colour ImagePowerButton::getCurrentIconColour() const
{
    // When the button is off and dimWhenOff is set, iconColourOff is used; in every other case the
    // on colour is used.
    auto colour = getToggleState() ? iconColourOn : (dimWhenOff ? iconColourOff : iconColourOn);

    // A disabled panel shows the symbol faded, whatever its colour.
    if (! isEnabled())
        colour = colour.withAlpha ((juce::uint8) 0x59);

    return colour;
}

float ImagePowerButton::getStrokeWidthFor (float width, float height) const noexcept
{
    const auto s = juce::jmin (iconScale * width, iconScale * height);
    // A positive iconStrokeThickness overrides the derived width; otherwise the width is 8.5% of
    // the icon size, at least 2 px, so s = 20 gives 1.7, which is raised to 2.
    return iconStrokeThickness > 0.0f ? iconStrokeThickness : juce::jmax (0.085f * s, 2.0f);
}

void ImagePowerButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    PlateDrawing::drawPlate (g, plateImage, { 0.0f, 0.0f, w, h }, highlighted, down);

    const auto s = juce::jmin (iconScale * w, iconScale * h);
    const auto cx = w / 2.0f;
    const auto cy = h / 2.0f;
    const auto stroke = getStrokeWidthFor (w, h);
    const auto r = 0.35f * s;

    g.setColour (getCurrentIconColour());

    // A ring open at the top (about 61 degrees), angles clockwise from twelve o'clock.
    juce::Path ring;
    ring.addCentredArc (cx, cy, r, r, 0.0f, 0.5340708f, 5.7491145f, true);
    g.strokePath (ring, juce::PathStrokeType (stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.drawLine (cx, cy - 1.1f * r, cx, cy - 0.15f * r, stroke);
}
