/*
 * Renders the button cap picture pixel by pixel from a signed distance to a rounded rectangle. The
 * code treats pixels with a distance above zero as outside the cap and gives them a contact
 * shadow. Pixels inside are toned either as a rim band 16 px wide or as a dished face. Both use
 * the slope of the distance field against one light direction, which points up and slightly left.
 */
#include "ButtonPlateArt.h"

#include "ArtPalette.h"
#include "PixelTools.h"

using Rgba = PixelTools::Rgba;

juce::Image ButtonPlateArt::render()
{
    juce::Image image (juce::Image::ARGB, width, height, true);

    // The inset is 5 px on the left and right, 4 px at the top and 6 px at the bottom, which
    // leaves room for the shadow offset 3 px down.
    const auto cap = juce::Rectangle<float> (5.0f, 4.0f, (float) width - 10.0f, (float) height - 10.0f);
    const float corner = 42.0f;
    const float rim = 16.0f;
    const juce::Point<float> lightDir { -0.35f, -0.94f };

    const auto capColour = Rgba::from (juce::Colour (0xff2e2620));
    const auto shadow = Rgba::from (juce::Colours::black);

    const auto distance = [&] (float x, float y) { return PixelTools::roundedRectDistance (cap, corner, x, y); };

    PixelTools::shadePixels (image, image.getBounds(), [&] (float x, float y) -> Rgba
    {
        const auto d = distance (x, y);

        // Tight contact shadow below the cap.
        if (d > 0.0f)
        {
            const auto ds = PixelTools::roundedRectDistance (cap.translated (0.0f, 3.0f), corner, x, y);
            // The clamp01 (0.5 + d) factor is 0.5 right at the edge and reaches 1 by d = 0.5,
            // which softens the shadow's inner boundary.
            return shadow.withAlpha (0.5f * (1.0f - PixelTools::smoothStep (-1.0f, 5.0f, ds)) * PixelTools::clamp01 (0.5f + d));
        }

        const auto coverage = PixelTools::clamp01 (0.5f - d);
        const auto v = (y - cap.getY()) / cap.getHeight();

        // Central differences 1.5 px apart give the outward direction of the distance field. On
        // the top edge that direction is about (0, -1), so facing is about 0.94, which is lit.
        const auto gx = distance (x + 0.75f, y) - distance (x - 0.75f, y);
        const auto gy = distance (x, y + 0.75f) - distance (x, y - 0.75f);
        const auto len = std::hypot (gx, gy);
        const auto facing = len > 1.0e-6f ? (gx * lightDir.x + gy * lightDir.y) / len : 0.0f;

        float tone;

        if (d > -rim)
        {
            // Rounded rim: lit along the top, shaded along the bottom.
            const auto t = -d / rim;                              // 0 at the edge, 1 at the face
            // slope is 1 at the outer edge (t = 0) and falls to 0 at the face (t = 1), so the
            // light shading fades towards the inside.
            const auto slope = std::sin ((1.0f - t) * juce::MathConstants<float>::halfPi);
            tone = 1.0f + 0.75f * facing * slope - 0.15f * v;

            // Fine highlight on the crest of the rim.
            tone += 0.35f * std::max (0.0f, facing) * std::exp (-juce::square ((t - 0.25f) / 0.12f));
        }
        else
        {
            // Dished face: darker under the upper rim, lighter towards the bottom.
            const auto inner = -d - rim;
            // The darkening applies only where facing is below 0.2, and it fades over about 10 px
            // inward from the rim.
            tone = 0.78f + 0.22f * v - 0.25f * std::exp (-inner / 10.0f) * std::max (0.0f, -facing + 0.2f);
            tone += 0.07f * std::exp (-juce::square ((x / (float) width - 0.5f) / 0.35f)) * (1.0f - v);
        }

        // coverage gives the cap's anti-aliased edge, ranging from 0.5 at d = 0 to 1 at d = -0.5.
        return capColour.scaled (tone).withAlpha (coverage);
    });

    return image;
}
