/*
 * Paints a menu-bar button in one of two modes, chosen at each paint: a non-empty label gives a
 * filled, outlined rounded box with the label in bold type, and an empty label gives icon mode. In
 * icon mode a supplied drawable takes precedence, and only without one does the icon type choose a
 * drawn gear, an undo or redo arrow, or nothing. The setters only store state and repaint. Every
 * paint path dims its colours by one alpha factor taken from the enabled state.
 */
#include "IconButton.h"

#include "panel/FontHelper.h"

#include <cmath>

namespace
{
    // A colour with an alpha byte of k (0..255) dimmed by the button's alpha factor.
    juce::Colour withAlphaByte (juce::uint32 rgb, float k, float alphaFactor)
    {
        // For example, k = 255 with the disabled factor 0.35 gives round(89.25) = 89, and jmin
        // caps the result at 255.
        const auto alpha = juce::jmin (255, (int) std::round (k * alphaFactor));
        // Forcing the alpha byte to full first turns the 24-bit value into an opaque colour, so
        // the alpha set here is its only transparency.
        return juce::Colour (rgb | 0xff000000u).withAlpha ((juce::uint8) alpha);
    }

    constexpr juce::uint32 faceColour = 0x181e24;
    constexpr juce::uint32 outlineColour = 0x384452;
    constexpr juce::uint32 inkColour = 0xdce6f0;
}

IconButton::IconButton (const juce::String& buttonName)
    : juce::Button (buttonName)
{
}

IconButton::~IconButton() = default;

void IconButton::setLabel (const juce::String& newLabel)
{
    label = newLabel;
    repaint();
}

void IconButton::setIcon (std::unique_ptr<juce::Drawable> newIcon)
{
    icon = std::move (newIcon);
    repaint();
}

void IconButton::setIconType (IconType newType)
{
    iconType = newType;
    repaint();
}

void IconButton::setIconSize (float width, float height)
{
    customIconSize = { width, height };
    useCustomIconSize = true;
    repaint();
}

void IconButton::setHoverBackground (bool shouldDraw)
{
    // Unlike the other setters this does not repaint, so the change appears at the next paint.
    hoverBackground = shouldDraw;
}

void IconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const float alphaFactor = isEnabled() ? 1.0f : 0.35f;

    // An empty label selects icon mode, so clearing the label is what turns a button into an icon
    // button.
    if (label.isNotEmpty())
        paintText (g, highlighted, down, alphaFactor);
    else
        paintIcon (g, highlighted, down, alphaFactor);
}

void IconButton::paintText (juce::Graphics& g, bool highlighted, bool down, float alphaFactor)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // The half-pixel inset places the 1-pixel outline on pixel centres, and jmax keeps the size
    // from going negative on components under a pixel wide.
    const juce::Rectangle<float> b (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f));

    auto fill = juce::Colour (0xff000000u | faceColour);
    if (down)
        fill = fill.brighter (0.18f);
    else if (highlighted)
        fill = fill.brighter (0.12f);

    // Masking off the alpha hands over only the brightened RGB, so the pressed and hover shades
    // are dimmed just like the plain face.
    g.setColour (withAlphaByte (fill.getARGB() & 0xffffffu, 255.0f, alphaFactor));
    g.fillRoundedRectangle (b, 5.0f);

    g.setColour (withAlphaByte (outlineColour, 255.0f, alphaFactor));
    g.drawRoundedRectangle (b, 5.0f, 1.0f);

    // The font is half the box height, but never below 11: a 30-pixel button has a 29-pixel box
    // and gets 14.5.
    const auto font = FontHelper::makeBoldFont (juce::jmax (0.5f * b.getHeight(), 11.0f));
    g.setFont (font);

    // Centred by the label's natural width; the framework squeezes or shortens
    // it when it does not fit before the right edge.
    const auto textWidth = font.getStringWidthFloat (label);
    // For example, a box centre of 60.5 and a 40-pixel label give x = round(40.5) = 41.
    const int x = (int) std::round (b.getCentreX() - 0.5f * textWidth);

    g.setColour (withAlphaByte (inkColour, 255.0f, alphaFactor));
    // The text area runs from x to 6 pixels short of the right edge and allows one line.
    g.drawFittedText (label, x, 0, getWidth() - x - 6, getHeight(), juce::Justification::centredLeft, 1);
}

void IconButton::paintIcon (juce::Graphics& g, bool highlighted, bool down, float alphaFactor)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // The margin is 3% on each side: a 100×40 button gives r = (3, 1.2, 94, 37.6).
    const juce::Rectangle<float> r (0.03f * w, 0.03f * h,
                                    juce::jmax (w - 2.0f * 0.03f * w, 0.0f),
                                    juce::jmax (h - 2.0f * 0.03f * h, 0.0f));

    // The ring appears only on enabled buttons that allow it, and pressing raises its alphas from
    // 40 and 82 to 60 and 120.
    if (isEnabled() && (highlighted || down) && hoverBackground)
    {
        const auto hr = r.reduced (0.08f * r.getWidth(), 0.08f * r.getHeight());
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (down ? 60 : 40)));
        g.fillEllipse (hr);
        g.setColour (juce::Colour (0x8296afu).withAlpha ((juce::uint8) (down ? 120 : 82)));
        g.drawEllipse (hr, juce::jmax (0.03f * h, 1.0f));
    }

    if (icon != nullptr)
    {
        // A custom size is clipped to r. Otherwise the box is a square of 62% of the shorter side,
        // so 37.6 gives about 23.3.
        const auto box = useCustomIconSize
                             ? juce::Rectangle<float> (juce::jmin (r.getWidth(), customIconSize.x),
                                                       juce::jmin (r.getHeight(), customIconSize.y))
                             : juce::Rectangle<float> (0.62f * juce::jmin (r.getWidth(), r.getHeight()),
                                                       0.62f * juce::jmin (r.getWidth(), r.getHeight()));
        // The early return means a drawable always hides the icon-type drawing.
        icon->drawWithin (g, box.withCentre (r.getCentre()), juce::RectanglePlacement::centred, 1.0f);
        return;
    }

    switch (iconType)
    {
        case iconGear: paintGear (g, r, alphaFactor); break;
        case iconUndo:
        // Both arrows share one painter, which mirrors the path horizontally for redo.
        case iconRedo: paintArrow (g, r, highlighted, down, alphaFactor); break;
        case iconNone:
        default: break;
    }
}

void IconButton::paintGear (juce::Graphics& g, juce::Rectangle<float> r, float alphaFactor) const
{
    // The gear uses 64% of the shorter side, and a custom size still ends up square through the
    // smaller of its two sides.
    const float side = 0.64f * juce::jmin (r.getWidth(), r.getHeight());
    const float boxW = useCustomIconSize ? juce::jmin (r.getWidth(), customIconSize.x) : side;
    const float boxH = useCustomIconSize ? juce::jmin (r.getHeight(), customIconSize.y) : side;
    const float d = juce::jmin (boxW, boxH);
    const auto c = r.getCentre();

    g.setColour (withAlphaByte (inkColour, 255.0f, alphaFactor));

    // For example, d = 25 gives a ring radius of 10.5 and a hub radius of 4.83. The 8 teeth run
    // from 7.98 to 11.76, crossing the ring.
    const float ro = 0.42f * d;
    g.drawEllipse (juce::Rectangle<float> (2.0f * ro, 2.0f * ro).withCentre (c), 1.6f);
    const float ri = 0.46f * ro;
    g.fillEllipse (juce::Rectangle<float> (2.0f * ri, 2.0f * ri).withCentre (c));

    for (int k = 0; k < 8; ++k)
    {
        // Angles grow clockwise on screen, starting along +x.
        const float angle = juce::degreesToRadians ((float) k * 45.0f);
        const juce::Point<float> dir (std::cos (angle), std::sin (angle));
        g.drawLine ({ c + dir * (0.76f * ro), c + dir * (1.12f * ro) }, 1.5f);
    }
}

void IconButton::paintArrow (juce::Graphics& g, juce::Rectangle<float> r, bool highlighted, bool down,
                             float alphaFactor) const
{
    const float side = juce::jmin (r.getWidth(), r.getHeight());
    const float pad = 0.07f * side;
    const float s = juce::jmax (side - 2.0f * pad, 0.0f);
    // This is a square centred in r and padded by 7% of the shorter side on every edge.
    const juce::Rectangle<float> box (r.getX() + (r.getWidth() - side) * 0.5f + pad,
                                      r.getY() + (r.getHeight() - side) * 0.5f + pad, s, s);
    const float t = 0.025f * s;
    const float corner = 0.18f * s;

    // The translucent fill appears only when highlighted, while the outline is always drawn.
    g.setColour (withAlphaByte (0xffffff, down ? 60.0f : 40.0f, alphaFactor));
    if (highlighted)
        g.fillRoundedRectangle (box, corner);
    g.drawRoundedRectangle (box, corner, t);

    const float f = highlighted ? 0.78f : 0.54f;
    g.setColour (juce::Colour (0x445260u).withAlpha ((juce::uint8) juce::jmin (255, (int) std::round (f * alphaFactor * 255.0f))));
    g.drawRoundedRectangle (box.reduced (0.5f * t), corner, t);

    g.setColour (juce::Colours::white.withAlpha (0.065f * alphaFactor));
    g.fillRoundedRectangle ({ box.getX() + 0.13f * s, box.getY() + 0.045f * s, s - 2.0f * 0.13f * s, 0.018f * s },
                            0.009f * s);

    // A custom size is limited by s and by both of its own sides, so the glyph stays square.
    const float glyph = useCustomIconSize ? juce::jmin (s, customIconSize.x, customIconSize.y) : 0.57f * s;
    const auto G = juce::Rectangle<float> (glyph, glyph).withCentre (box.getCentre());
    const bool mirror = iconType == iconRedo;
    // This maps unit coordinates into the glyph square. For redo, u becomes 1 − u, so the same
    // points draw the arrow facing the other way.
    auto at = [&] (float u, float v)
    {
        return juce::Point<float> (G.getX() + (mirror ? 1.0f - u : u) * glyph, G.getY() + v * glyph);
    };

    juce::Path curve;
    curve.startNewSubPath (at (0.86f, 0.76f));
    curve.cubicTo (at (0.88f, 0.54f), at (0.77f, 0.34f), at (0.55f, 0.30f));
    curve.cubicTo (at (0.48f, 0.29f), at (0.42f, 0.30f), at (0.37f, 0.34f));

    juce::Path head;
    head.startNewSubPath (at (0.36f, 0.15f));
    head.lineTo (at (0.15f, 0.35f));
    head.lineTo (at (0.36f, 0.55f));

    const juce::PathStrokeType stroke (0.095f * glyph, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    // The shadow is stroked first, 2.5% of the glyph lower, so the ink strokes drawn after it
    // cover all but its lower edge.
    const auto shadowOffset = juce::AffineTransform::translation (0.0f, 0.025f * glyph);

    g.setColour (juce::Colours::black.withAlpha (0.3f * alphaFactor));
    g.strokePath (curve, stroke, shadowOffset);
    g.strokePath (head, stroke, shadowOffset);

    g.setColour (withAlphaByte (inkColour, 255.0f, alphaFactor));
    g.strokePath (curve, stroke);
    g.strokePath (head, stroke);
}
