#include "LeverSwitchArt.h"

#include "ArtPalette.h"

namespace
{
    // The switch fills its picture as far as the panel lets it: the section
    // title above may reach a few pixels into the top of the picture and the
    // caption below is drawn beneath its lowest eighth, so the lever spans
    // 14..174 between its two positions, and the nut or escutcheon takes more
    // than half the width, as on a panel toggle with a bat-handle lever.
    const juce::Point<float> pivot { 100.0f, 94.0f };
    constexpr float leverReach = 62.0f;          // pivot to the centre of the tip
    constexpr float tipRadius = 18.0f;
    constexpr float leverBaseHalf = 10.0f, leverTipHalf = 13.0f;
    constexpr float hexNutRadius = 54.0f, washerRadius = 64.0f;
    constexpr float roundNutRadius = 35.0f, amberRingRadius = 40.0f, escutcheonRadius = 70.0f;
    constexpr float bushingRadius = 26.0f;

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
    const auto plate = juce::Rectangle<float> (2.0f * escutcheonRadius, 2.0f * escutcheonRadius).withCentre (pivot);
    juce::Path outline;
    outline.addEllipse (plate);

    juce::DropShadow (juce::Colours::black.withAlpha (0.75f), 8, { 2, 4 }).drawForPath (g, outline);

    juce::ColourGradient face (juce::Colour (0xff3a312a), plate.getX(), plate.getY(),
                               juce::Colour (0xff120e0b), plate.getRight(), plate.getBottom(), false);
    g.setGradientFill (face);
    g.fillPath (outline);

    g.setColour (juce::Colours::white.withAlpha (0.2f));
    g.drawEllipse (plate.reduced (1.5f), 2.5f);

    // The ring hugs the nut, inside the lever's reach, so the black tip always
    // shows against the dark plate; it is drawn broad so that it still shows
    // as a line when the switch is only a few dozen pixels tall.
    const auto ring = juce::Rectangle<float> (2.0f * amberRingRadius, 2.0f * amberRingRadius).withCentre (pivot);
    g.setColour (ArtPalette::accent.withAlpha (0.95f));
    g.drawEllipse (ring, 7.0f);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.drawEllipse (ring.expanded (3.5f), 1.5f);
}

void LeverSwitchArt::paintHexNut (juce::Graphics& g)
{
    // Washer under the nut.
    const auto washer = juce::Rectangle<float> (2.0f * washerRadius, 2.0f * washerRadius).withCentre (pivot);
    juce::Path washerPath;
    washerPath.addEllipse (washer);
    juce::DropShadow (juce::Colours::black.withAlpha (0.75f), 8, { 2, 4 }).drawForPath (g, washerPath);

    juce::ColourGradient washerFill (juce::Colour (0xff7a7269), washer.getX(), washer.getY(),
                                     juce::Colour (0xff26221e), washer.getRight(), washer.getBottom(), false);
    g.setGradientFill (washerFill);
    g.fillPath (washerPath);

    // Hex nut, flats left and right, lit from the top left: blackened steel,
    // well below the chrome lever, so the lever stands out against it.
    const auto hex = hexagon (pivot, hexNutRadius, juce::MathConstants<float>::pi / 6.0f);
    juce::ColourGradient nutFill (juce::Colour (0xff9a9286), pivot.x - hexNutRadius, pivot.y - hexNutRadius,
                                  juce::Colour (0xff2c2925), pivot.x + hexNutRadius, pivot.y + hexNutRadius, false);
    nutFill.addColour (0.45, juce::Colour (0xff605a52));
    g.setGradientFill (nutFill);
    g.fillPath (hex);

    // Facets: darker lower facets, brighter upper.
    const auto inner = hexagon (pivot, hexNutRadius * 0.72f, juce::MathConstants<float>::pi / 6.0f);
    juce::ColourGradient topFill (juce::Colour (0xff857e73), pivot.x, pivot.y - hexNutRadius,
                                  juce::Colour (0xff403b36), pivot.x, pivot.y + hexNutRadius, false);
    g.setGradientFill (topFill);
    g.fillPath (inner);

    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (hex, juce::PathStrokeType (2.0f));
    g.setColour (juce::Colours::black.withAlpha (0.3f));
    g.strokePath (inner, juce::PathStrokeType (1.5f));

    // Edges catching the light on the upper left.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.45f), pivot.x - hexNutRadius, pivot.y - hexNutRadius,
                                             juce::Colours::white.withAlpha (0.0f), pivot.x + 0.3f * hexNutRadius,
                                             pivot.y + 0.3f * hexNutRadius, false));
    g.strokePath (inner, juce::PathStrokeType (2.0f));
    g.strokePath (hexagon (pivot, hexNutRadius - 2.0f, juce::MathConstants<float>::pi / 6.0f), juce::PathStrokeType (2.0f));

    // Threaded bushing the lever comes out of.
    const auto bush = juce::Rectangle<float> (2.0f * bushingRadius, 2.0f * bushingRadius).withCentre (pivot);
    g.setColour (juce::Colour (0xff1a1613));
    g.fillEllipse (bush);
    g.setColour (juce::Colours::white.withAlpha (0.3f));
    g.drawEllipse (bush.reduced (1.0f), 2.0f);
}

void LeverSwitchArt::paintRoundNut (juce::Graphics& g)
{
    const auto nut = juce::Rectangle<float> (2.0f * roundNutRadius, 2.0f * roundNutRadius).withCentre (pivot);

    juce::Path nutPath;
    nutPath.addEllipse (nut);
    juce::DropShadow (juce::Colours::black.withAlpha (0.6f), 5, { 1, 3 }).drawForPath (g, nutPath);

    juce::ColourGradient ring (juce::Colour (0xff948c80), nut.getX(), nut.getY(),
                               juce::Colour (0xff2a2623), nut.getRight(), nut.getBottom(), false);
    ring.addColour (0.5, juce::Colour (0xff59534c));
    g.setGradientFill (ring);
    g.fillPath (nutPath);

    // Knurled rim.
    for (int i = 0; i < 40; ++i)
    {
        const auto a = (float) i * juce::MathConstants<float>::twoPi / 40.0f;
        const auto d = juce::Point<float> (std::cos (a), std::sin (a));
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.drawLine ({ pivot + d * (roundNutRadius - 12.0f), pivot + d * (roundNutRadius - 2.0f) }, 2.5f);
    }

    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawEllipse (nut, 2.0f);

    const auto bush = juce::Rectangle<float> (2.0f * bushingRadius, 2.0f * bushingRadius).withCentre (pivot);
    g.setColour (juce::Colour (0xff171310));
    g.fillEllipse (bush);
    g.setColour (juce::Colours::white.withAlpha (0.28f));
    g.drawEllipse (bush.reduced (1.0f), 2.0f);
}

void LeverSwitchArt::paintLever (juce::Graphics& g, Style style, bool on)
{
    const auto direction = on ? -1.0f : 1.0f;
    const auto tip = pivot + juce::Point<float> (0.0f, direction * leverReach);

    // Shaft: a tapered cylinder from the bushing to the tip.
    juce::Path shaft;
    shaft.startNewSubPath (pivot.x - leverBaseHalf, pivot.y);
    shaft.lineTo (tip.x - leverTipHalf, tip.y);
    shaft.lineTo (tip.x + leverTipHalf, tip.y);
    shaft.lineTo (pivot.x + leverBaseHalf, pivot.y);
    shaft.closeSubPath();

    const auto tipBall = juce::Rectangle<float> (2.0f * tipRadius, 2.0f * tipRadius).withCentre (tip);

    juce::Path lever (shaft);
    lever.addEllipse (tipBall);

    // Shadow cast down and right onto the panel (kept short below the lever,
    // where the caption sits).
    juce::DropShadow (juce::Colours::black.withAlpha (0.7f), 7, { 4, 3 }).drawForPath (g, lever);

    // A dark edge parts the chrome lever from the metal of the nut behind it,
    // so the lever's direction reads even when the switch is drawn small.
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.strokePath (lever, juce::PathStrokeType (6.0f));

    // The end nearer the viewer (the tip) is brighter.
    g.setGradientFill (chromeAcross (tip.x - leverTipHalf, tip.x + leverTipHalf, tip.y, 1.0f));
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
        g.fillEllipse (juce::Rectangle<float> (11.0f, 7.0f).withCentre (tip + juce::Point<float> (-7.0f, -8.0f)));

        // A light rim keeps the black tip apart from the dark escutcheon.
        g.setColour (juce::Colours::white.withAlpha (0.3f));
        g.drawEllipse (tipBall.reduced (1.0f), 2.0f);
    }

    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.drawEllipse (tipBall, 1.5f);
}
