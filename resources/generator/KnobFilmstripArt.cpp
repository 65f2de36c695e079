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
    constexpr float skirtRadius = 85.0f;
    constexpr float gripInner = 77.0f;     // knurled grip band: gripInner..skirtRadius
    constexpr float capRadius = 60.0f;
    constexpr float chamferWidth = 4.0f;

    // Serrations around the grip. They are part of the still picture: only
    // the pointer moves from frame to frame, which keeps the sheet small.
    constexpr int serrations = 72;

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

    // Skirt: dark anodised metal. The flat top between the cap and the grip
    // is turned, so it shows fine concentric grain and a faint bow-tie sheen.
    const auto skirt = Rgba::from (juce::Colour (0xff2b2622));
    PixelTools::shadePixels (base, base.getBounds(), [&] (float x, float y) -> Rgba
    {
        const auto dx = x - centre, dy = y - centre;
        const auto r = std::hypot (dx, dy);
        const auto coverage = PixelTools::clamp01 (skirtRadius + 0.5f - r);

        if (coverage <= 0.0f)
            return {};

        const auto angle = std::atan2 (dx, -dy);
        const auto facing = lightFacing (angle);

        if (r >= gripInner)
        {
            // Grip band body, shaded as the side of a cylinder seen from above.
            const auto t = (r - gripInner) / (skirtRadius - gripInner);
            const auto tone = 0.75f + 0.3f * facing * (1.0f - t) - 0.25f * t;
            return skirt.scaled (tone).withAlpha (coverage);
        }

        const auto grain = PixelTools::noise1D (r * 2.3f, 3u, 17u) - 0.5f;
        const auto bowTie = std::pow (std::abs (std::cos (angle + juce::MathConstants<float>::pi * 0.25f)), 8.0f);
        auto tone = 1.0f + 0.5f * bowTie + 0.12f * grain;

        // A narrow lit bevel on the outer edge of the turned top.
        tone += 0.9f * std::max (0.0f, facing) * std::exp (-juce::square ((r - (gripInner - 1.5f)) / 1.3f));
        tone -= 0.35f * std::max (0.0f, -facing) * std::exp (-juce::square ((r - (gripInner - 1.5f)) / 1.3f));
        return skirt.scaled (tone).withAlpha (coverage);
    });

    juce::Graphics g (base);
    paintGrip (g);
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
    const auto metal = Rgba::from (juce::Colour (0xffc9c0b3));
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
        auto tone = 0.9f + 0.24f * bowTie - 0.1f * dim + 0.05f * rings - 0.05f * radial * radial;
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

void KnobFilmstripArt::paintGrip (juce::Graphics& g)
{
    const auto pitch = juce::MathConstants<float>::twoPi / (float) serrations;

    for (int i = 0; i < serrations; ++i)
    {
        const auto a = (float) i * pitch;
        const auto facing = lightFacing (a + pitch * 0.25f);

        // Each serration: a lit flank and a shaded flank.
        for (int flank = 0; flank < 2; ++flank)
        {
            const auto a0 = a + (flank == 0 ? 0.0f : pitch * 0.5f);
            const auto a1 = a0 + pitch * 0.5f;

            juce::Path wedge;
            wedge.addCentredArc (centre, centre, skirtRadius - 0.5f, skirtRadius - 0.5f, 0.0f, a0, a1, true);
            wedge.addCentredArc (centre, centre, gripInner, gripInner, 0.0f, a1, a0, false);
            wedge.closeSubPath();

            const auto light = flank == 0 ? 0.5f + 0.5f * facing : 0.5f - 0.5f * facing;
            const auto colour = flank == 0 ? juce::Colours::white.withAlpha (0.04f + 0.2f * light)
                                           : juce::Colours::black.withAlpha (0.15f + 0.3f * (1.0f - light));
            g.setColour (colour);
            g.fillPath (wedge);
        }
    }
}

void KnobFilmstripArt::paintPointer (juce::Graphics& g, float angle)
{
    const auto dir = juce::Point<float> (std::sin (angle), -std::cos (angle));
    const auto at = [&] (float r) { return juce::Point<float> (centre, centre) + dir * r; };

    // Index on the skirt: a bright filled engraving, visible against the dark.
    juce::Line<float> skirtLine (at (capRadius + 4.0f), at (skirtRadius - 1.5f));
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawLine (skirtLine, 7.0f);
    g.setColour (juce::Colour (0xfff3e6cf));
    g.drawLine (skirtLine, 4.5f);

    // Engraved line across the cap.
    juce::Line<float> capLine (at (14.0f), at (capRadius - 5.0f));
    g.setColour (juce::Colours::white.withAlpha (0.45f));
    g.drawLine (capLine, 7.0f);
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
        g.drawImageAt (cap, 0, 0);
        paintPointer (g, angle);
    }

    return sheet;
}
