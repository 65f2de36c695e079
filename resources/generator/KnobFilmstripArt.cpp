#include "KnobFilmstripArt.h"

#include "ArtPalette.h"
#include "PixelTools.h"

using Rgba = PixelTools::Rgba;

namespace
{
    constexpr float centre = KnobFilmstripArt::frameSize * 0.5f;

    // Radii in frame pixels. The widget draws the frame at 0.9 of the knob's
    // side and starts its tick ring at about the frame's edge, so everything
    // stays inside radius 98 and the shadow fades out before the corners.
    constexpr float skirtRadius = 84.0f;
    constexpr float knurlInner = 70.0f;
    constexpr float capRadius = 60.0f;
    constexpr float chamferWidth = 4.0f;

    // Serrations around the skirt; one serration is a whole number of frames
    // of rotation (6 degrees), so the pattern repeats exactly and compresses.
    constexpr int serrations = 60;

    const juce::Point<float> lightDir { -0.5f, -0.866f };

    float lightFacing (float angle)
    {
        // angle clockwise from twelve o'clock; 1 facing the light, -1 away.
        const auto nx = std::sin (angle), ny = -std::cos (angle);
        return nx * lightDir.x + ny * lightDir.y;
    }
}

float KnobFilmstripArt::pointerAngle (int frame)
{
    const auto degrees = -sweepDegrees * 0.5f + sweepDegrees * (float) frame / (float) (numFrames - 1);
    return juce::degreesToRadians (degrees);
}

juce::Image KnobFilmstripArt::renderBase()
{
    juce::Image base (juce::Image::ARGB, frameSize, frameSize, true);

    // Contact shadow, offset down and right, fading out by radius 97.
    PixelTools::shadePixels (base, base.getBounds(), [] (float x, float y) -> Rgba
    {
        const auto r = std::hypot (x - centre - 1.5f, y - centre - 3.0f);
        const auto a = 0.62f * (1.0f - PixelTools::smoothStep (skirtRadius - 6.0f, 96.0f, r));
        const auto rc = std::hypot (x - centre, y - centre);
        return { 0.0f, 0.0f, 0.0f, rc < 97.0f ? a : 0.0f };
    });

    // Skirt body: dark anodised metal, a little lighter towards the light.
    const auto skirt = Rgba::from (juce::Colour (0xff2a2521));
    PixelTools::shadePixels (base, base.getBounds(), [&] (float x, float y) -> Rgba
    {
        const auto dx = x - centre, dy = y - centre;
        const auto r = std::hypot (dx, dy);
        const auto coverage = PixelTools::clamp01 (skirtRadius + 0.5f - r);

        if (coverage <= 0.0f)
            return {};

        const auto angle = std::atan2 (dx, -dy);
        const auto facing = lightFacing (angle);
        const auto radial = r / skirtRadius;
        auto tone = 0.9f + 0.35f * facing * radial * radial - 0.25f * PixelTools::smoothStep (0.9f, 1.0f, radial);
        return skirt.scaled (tone).withAlpha (coverage);
    });

    return base;
}

juce::Image KnobFilmstripArt::renderCap()
{
    juce::Image cap (juce::Image::ARGB, frameSize, frameSize, true);

    // Soft shadow of the cap's rim on the skirt.
    PixelTools::shadePixels (cap, cap.getBounds(), [] (float x, float y) -> Rgba
    {
        const auto r = std::hypot (x - centre - 1.0f, y - centre - 2.5f);
        const auto a = 0.55f * (1.0f - PixelTools::smoothStep (capRadius - 2.0f, capRadius + 7.0f, r));
        return { 0.0f, 0.0f, 0.0f, a };
    });

    // Spun aluminium: fine concentric lathe rings and the bow-tie highlight
    // that a spun surface shows under a single light.
    const auto metal = Rgba::from (juce::Colour (0xffb9b0a4));
    PixelTools::shadePixels (cap, cap.getBounds(), [&] (float x, float y) -> Rgba
    {
        const auto dx = x - centre, dy = y - centre;
        const auto r = std::hypot (dx, dy);
        const auto coverage = PixelTools::clamp01 (capRadius + 0.5f - r);

        if (coverage <= 0.0f)
            return {};

        const auto angle = std::atan2 (dx, -dy);
        const auto rings = PixelTools::noise1D (r * 1.7f, 7u, 31u) - 0.5f;

        if (r > capRadius - chamferWidth)
        {
            // Machined chamfer: bright where it faces the light.
            const auto facing = lightFacing (angle);
            const auto tone = 0.95f + 0.55f * facing + 0.05f * rings;
            return metal.scaled (tone).withAlpha (coverage);
        }

        const auto bowTie = std::pow (std::abs (std::cos (angle + juce::MathConstants<float>::pi * 0.25f)), 6.0f);
        const auto dim = std::pow (std::abs (std::sin (angle + juce::MathConstants<float>::pi * 0.25f)), 4.0f);
        const auto radial = r / capRadius;
        auto tone = 0.82f + 0.28f * bowTie - 0.12f * dim + 0.06f * rings - 0.06f * radial * radial;
        tone += 0.04f * (-dy / capRadius);
        return metal.scaled (tone).withAlpha (coverage);
    });

    // Thin dark line where the chamfer meets the face.
    juce::Graphics g (cap);
    g.setColour (juce::Colours::black.withAlpha (0.28f));
    g.drawEllipse (juce::Rectangle<float> (2.0f * (capRadius - chamferWidth), 2.0f * (capRadius - chamferWidth))
                       .withCentre ({ centre, centre }), 1.0f);

    return cap;
}

void KnobFilmstripArt::paintKnurl (juce::Graphics& g, float angle)
{
    const auto pitch = juce::MathConstants<float>::twoPi / (float) serrations;

    for (int i = 0; i < serrations; ++i)
    {
        const auto a = angle + (float) i * pitch;
        const auto facing = lightFacing (a);

        // Each serration: a lit flank and a shaded flank.
        for (int flank = 0; flank < 2; ++flank)
        {
            const auto a0 = a + (flank == 0 ? 0.0f : pitch * 0.5f);
            const auto a1 = a0 + pitch * 0.5f;

            juce::Path wedge;
            wedge.addCentredArc (centre, centre, skirtRadius - 1.0f, skirtRadius - 1.0f, 0.0f, a0, a1, true);
            wedge.addCentredArc (centre, centre, knurlInner, knurlInner, 0.0f, a1, a0, false);
            wedge.closeSubPath();

            const auto light = flank == 0 ? 0.5f + 0.5f * facing : 0.5f - 0.5f * facing;
            const auto colour = flank == 0 ? juce::Colours::white.withAlpha (0.05f + 0.16f * light)
                                           : juce::Colours::black.withAlpha (0.18f + 0.22f * (1.0f - light));
            g.setColour (colour);
            g.fillPath (wedge);
        }
    }

    // The knurled band fades into the flat top of the skirt.
    juce::ColourGradient fade (juce::Colour (0x00000000), centre, centre,
                               juce::Colour (0x00000000), centre + skirtRadius, centre, true);
    fade.addColour (knurlInner / skirtRadius - 0.02, juce::Colour (0x00000000));
    fade.addColour (knurlInner / skirtRadius + 0.02, juce::Colour (0x30000000));
    fade.addColour (0.97, juce::Colour (0x00000000));
    g.setGradientFill (fade);
    g.fillEllipse (juce::Rectangle<float> (2.0f * skirtRadius, 2.0f * skirtRadius).withCentre ({ centre, centre }));
}

void KnobFilmstripArt::paintPointer (juce::Graphics& g, float angle)
{
    const auto dir = juce::Point<float> (std::sin (angle), -std::cos (angle));
    const auto at = [&] (float r) { return juce::Point<float> (centre, centre) + dir * r; };

    // Index on the skirt: a bright filled engraving, visible against the dark.
    juce::Line<float> skirtLine (at (capRadius + 3.0f), at (skirtRadius - 3.0f));
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawLine (skirtLine, 7.0f);
    g.setColour (juce::Colour (0xfff3e6cf));
    g.drawLine (skirtLine, 4.5f);

    // Engraved line across the cap.
    juce::Line<float> capLine (at (14.0f), at (capRadius - 5.0f));
    g.setColour (juce::Colours::white.withAlpha (0.45f));
    g.drawLine (capLine.withShortenedStart (0.0f), 7.0f);
    g.setColour (juce::Colour (0xff1c1815));
    g.drawLine (capLine, 5.0f);
}

juce::Image KnobFilmstripArt::render()
{
    const auto base = renderBase();
    const auto cap = renderCap();

    juce::Image sheet (juce::Image::ARGB, frameSize * framesPerRow, frameSize * rows, true);
    juce::Graphics g (sheet);

    for (int frame = 0; frame < numFrames; ++frame)
    {
        const auto origin = juce::Point<int> ((frame % framesPerRow) * frameSize, (frame / framesPerRow) * frameSize);
        const auto angle = pointerAngle (frame);

        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion ({ origin.x, origin.y, frameSize, frameSize });
        g.setOrigin (origin);

        g.drawImageAt (base, 0, 0);
        paintKnurl (g, angle);
        g.drawImageAt (cap, 0, 0);
        paintPointer (g, angle);
    }

    return sheet;
}
