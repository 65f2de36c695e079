#include "LeverSwitchArt.h"

#include "ArtPalette.h"

namespace
{
    // The caption under each switch covers the lowest fifth of the picture and
    // the section title may touch the top, so the lever stays within 20..180.
    const juce::Point<float> pivot { 100.0f, 100.0f };
    constexpr float leverLength = 60.0f;
    constexpr float nutRadius = 40.0f;

    juce::Path hexagon (juce::Point<float> c, float radius, float rotation)
    {
        juce::Path p;
        for (int i = 0; i < 6; ++i)
        {
            const auto a = rotation + (float) i * juce::MathConstants<float>::twoPi / 6.0f;
            const auto pt = c + juce::Point<float> (std::cos (a), std::sin (a)) * radius;
            if (i == 0) p.startNewSubPath (pt);
            else        p.lineTo (pt);
        }
        p.closeSubPath();
        return p;
    }

    // Horizontal chrome gradient across a cylinder from x0 to x1.
    juce::ColourGradient chromeAcross (float x0, float x1, float y, float brightness)
    {
        const auto c = [brightness] (juce::uint32 argb) { return juce::Colour (argb).withMultipliedBrightness (brightness); };
        juce::ColourGradient grad (c (0xff4a4540), x0, y, c (0xff3a3632), x1, y, false);
        grad.addColour (0.18, c (0xffe8e2d8));
        grad.addColour (0.32, c (0xffffffff));
        grad.addColour (0.5,  c (0xff9a938a));
        grad.addColour (0.78, c (0xff5f5953));
        grad.addColour (0.9,  c (0xff847c72));
        return grad;
    }
}

juce::Image LeverSwitchArt::render (Style style, bool on)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);

    if (style == Style::blackTipRoundNut)
    {
        paintEscutcheon (g);
        paintRoundNut (g);
    }
    else
    {
        paintHexNut (g);
    }

    paintLever (g, style, on);
    return image;
}

void LeverSwitchArt::paintEscutcheon (juce::Graphics& g)
{
    // A dark round plate with an amber ring inlaid around the nut.
    const auto plate = juce::Rectangle<float> (2.0f * (nutRadius + 16.0f), 2.0f * (nutRadius + 16.0f)).withCentre (pivot);
    juce::Path outline;
    outline.addEllipse (plate);

    juce::DropShadow (juce::Colours::black.withAlpha (0.75f), 9, { 2, 5 }).drawForPath (g, outline);

    juce::ColourGradient face (juce::Colour (0xff3a312a), plate.getX(), plate.getY(),
                               juce::Colour (0xff120e0b), plate.getRight(), plate.getBottom(), false);
    g.setGradientFill (face);
    g.fillPath (outline);

    g.setColour (juce::Colours::white.withAlpha (0.16f));
    g.drawEllipse (plate.reduced (1.0f), 1.5f);

    const auto ring = plate.reduced (8.0f);
    g.setColour (ArtPalette::accent.withAlpha (0.9f));
    g.drawEllipse (ring, 3.0f);
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.drawEllipse (ring.reduced (2.5f), 1.0f);
}

void LeverSwitchArt::paintHexNut (juce::Graphics& g)
{
    // Washer under the nut.
    const auto washer = juce::Rectangle<float> (2.0f * (nutRadius + 9.0f), 2.0f * (nutRadius + 9.0f)).withCentre (pivot);
    juce::Path washerPath;
    washerPath.addEllipse (washer);
    juce::DropShadow (juce::Colours::black.withAlpha (0.75f), 7, { 2, 4 }).drawForPath (g, washerPath);

    juce::ColourGradient washerFill (juce::Colour (0xff8a8279), washer.getX(), washer.getY(),
                                     juce::Colour (0xff2c2824), washer.getRight(), washer.getBottom(), false);
    g.setGradientFill (washerFill);
    g.fillPath (washerPath);

    // Hex nut, flats left and right, lit from the top left.
    const auto hex = hexagon (pivot, nutRadius, juce::MathConstants<float>::pi / 6.0f);
    juce::ColourGradient nutFill (juce::Colour (0xfff2ece2), pivot.x - nutRadius, pivot.y - nutRadius,
                                  juce::Colour (0xff4b4640), pivot.x + nutRadius, pivot.y + nutRadius, false);
    nutFill.addColour (0.45, juce::Colour (0xffa59d92));
    g.setGradientFill (nutFill);
    g.fillPath (hex);

    // Facets: darker lower facets, brighter upper.
    const auto inner = hexagon (pivot, nutRadius * 0.72f, juce::MathConstants<float>::pi / 6.0f);
    juce::ColourGradient topFill (juce::Colour (0xffd8d1c6), pivot.x, pivot.y - nutRadius,
                                  juce::Colour (0xff6f685f), pivot.x, pivot.y + nutRadius, false);
    g.setGradientFill (topFill);
    g.fillPath (inner);

    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.strokePath (hex, juce::PathStrokeType (1.2f));
    g.setColour (juce::Colours::black.withAlpha (0.25f));
    g.strokePath (inner, juce::PathStrokeType (1.0f));

    // Threaded bushing the lever comes out of.
    const auto bush = juce::Rectangle<float> (38.0f, 38.0f).withCentre (pivot);
    g.setColour (juce::Colour (0xff1a1613));
    g.fillEllipse (bush);
    g.setColour (juce::Colours::white.withAlpha (0.3f));
    g.drawEllipse (bush.reduced (1.0f), 1.2f);
}

void LeverSwitchArt::paintRoundNut (juce::Graphics& g)
{
    const auto nut = juce::Rectangle<float> (2.0f * (nutRadius - 4.0f), 2.0f * (nutRadius - 4.0f)).withCentre (pivot);

    juce::Path nutPath;
    nutPath.addEllipse (nut);
    juce::DropShadow (juce::Colours::black.withAlpha (0.6f), 5, { 1, 3 }).drawForPath (g, nutPath);

    juce::ColourGradient ring (juce::Colour (0xffe2dbd0), nut.getX(), nut.getY(),
                               juce::Colour (0xff3e3934), nut.getRight(), nut.getBottom(), false);
    ring.addColour (0.5, juce::Colour (0xff8d867c));
    g.setGradientFill (ring);
    g.fillPath (nutPath);

    // Knurled rim.
    for (int i = 0; i < 40; ++i)
    {
        const auto a = (float) i * juce::MathConstants<float>::twoPi / 40.0f;
        const auto d = juce::Point<float> (std::cos (a), std::sin (a));
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.drawLine ({ pivot + d * (nutRadius - 12.0f), pivot + d * (nutRadius - 4.5f) }, 2.0f);
    }

    const auto bush = juce::Rectangle<float> (38.0f, 38.0f).withCentre (pivot);
    g.setColour (juce::Colour (0xff171310));
    g.fillEllipse (bush);
    g.setColour (juce::Colours::white.withAlpha (0.28f));
    g.drawEllipse (bush.reduced (1.0f), 1.2f);
}

void LeverSwitchArt::paintLever (juce::Graphics& g, Style style, bool on)
{
    const auto direction = on ? -1.0f : 1.0f;
    const auto tip = pivot + juce::Point<float> (0.0f, direction * leverLength);

    const float baseHalf = 9.0f, tipHalf = 13.0f;
    const auto tipRadius = style == Style::chromeHexNut ? 16.0f : 17.0f;

    // Shaft: a tapered cylinder from the bushing to the tip.
    juce::Path shaft;
    shaft.startNewSubPath (pivot.x - baseHalf, pivot.y);
    shaft.lineTo (tip.x - tipHalf, tip.y);
    shaft.lineTo (tip.x + tipHalf, tip.y);
    shaft.lineTo (pivot.x + baseHalf, pivot.y);
    shaft.closeSubPath();

    const auto tipBall = juce::Rectangle<float> (2.0f * tipRadius, 2.0f * tipRadius).withCentre (tip);

    juce::Path lever (shaft);
    lever.addEllipse (tipBall);

    // Shadow cast down and right onto the panel.
    juce::DropShadow (juce::Colours::black.withAlpha (0.7f), 8, { 5, 8 }).drawForPath (g, lever);

    // The end nearer the viewer (the tip) is brighter.
    g.setGradientFill (chromeAcross (tip.x - tipHalf, tip.x + tipHalf, tip.y, 1.0f));
    g.fillPath (shaft);

    juce::ColourGradient depth (juce::Colours::black.withAlpha (0.45f), pivot.x, pivot.y,
                                juce::Colours::black.withAlpha (0.0f), tip.x, tip.y, false);
    g.setGradientFill (depth);
    g.fillPath (shaft);

    if (style == Style::chromeHexNut)
    {
        juce::ColourGradient ball (juce::Colours::white, tip.x - tipRadius * 0.4f, tip.y - tipRadius * 0.45f,
                                   juce::Colour (0xff3e3a35), tip.x + tipRadius, tip.y + tipRadius, true);
        ball.addColour (0.35, juce::Colour (0xffc9c2b8));
        ball.addColour (0.7, juce::Colour (0xff6e675f));
        g.setGradientFill (ball);
        g.fillEllipse (tipBall);
    }
    else
    {
        juce::ColourGradient ball (juce::Colour (0xff6a625b), tip.x - tipRadius * 0.4f, tip.y - tipRadius * 0.45f,
                                   juce::Colour (0xff0b0908), tip.x + tipRadius, tip.y + tipRadius, true);
        ball.addColour (0.4, juce::Colour (0xff221d1a));
        g.setGradientFill (ball);
        g.fillEllipse (tipBall);

        g.setColour (juce::Colours::white.withAlpha (0.55f));
        g.fillEllipse (juce::Rectangle<float> (9.0f, 6.0f).withCentre (tip + juce::Point<float> (-6.0f, -7.0f)));
    }

    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawEllipse (tipBall, 1.0f);
}
