/*
 * Builds the faceplate picture in two passes. First, shadeMetal computes each pixel of the brushed
 * plate, its bevelled edge and its recessed wells through PixelTools::shadePixels. Then
 * juce::Graphics draws the engraved rules, the printed legends and the four screws on top. The
 * wells come from the fraction-based fields table through toPixels, plus the fixed powerSocket
 * rectangle, which paintLegends also uses to place the power legend. render fixes the order, and
 * each later step draws over the earlier ones.
 */
#include "PanelBackgroundArt.h"

#include "ArtPalette.h"
#include "PixelTools.h"

using Rgba = PixelTools::Rgba;

const PanelBackgroundArt::Field PanelBackgroundArt::fields[4] {
    { 0.027f, 0.416f, 0.232f, 0.377f },   // character
    { 0.42f,  0.748f, 0.232f, 0.377f },   // circuit
    { 0.027f, 0.748f, 0.406f, 0.96f  },   // knobs
    { 0.767f, 0.98f,  0.231f, 0.957f },   // meters
};

namespace
{
    // Corner radius in pixels of the outer plate's rounded outline.
    constexpr float plateCorner = 26.0f;
    // Corner radius of the four fields; the power socket passes its own 18 instead.
    constexpr float fieldCorner = 14.0f;

    // Direction towards the light, top left of the panel.
    const juce::Point<float> lightDir { -0.42f, -0.91f };

    // Horizontal grain of brushed metal: smooth along a row, independent from
    // row to row, so the picture stays cheap to compress.
    float brushedGrain (float x, float y, std::uint32_t seed)
    {
        // Pixel centres such as 10.5 truncate to row 10, so every pixel of a row shares the same
        // row key and hash values.
        const auto row = (std::uint32_t) (int) y;
        // Each noise cell spans 420 px. A per-row hash shifts the phase by up to 97 cells, so
        // neighbouring rows' streaks don't line up, and subtracting 0.5 centres the value on zero.
        const auto longStreak  = PixelTools::noise1D (x / 420.0f + 97.0f * PixelTools::hash (row, 1, seed), row, seed + 1) - 0.5f;
        const auto shortStreak = PixelTools::noise1D (x / 65.0f + 97.0f * PixelTools::hash (row, 2, seed), row, seed + 2) - 0.5f;
        const auto rowTone = PixelTools::hash (row, 3, seed) - 0.5f;
        // The magnitude stays below 0.5 × (0.075 + 0.05 + 0.03) = 0.0775, and shadeMetal applies
        // it as a relative change of tone.
        return 0.075f * longStreak + 0.05f * shortStreak + 0.03f * rowTone;
    }

    // Outward normal of a distance field, by central differences.
    template <typename Distance>
    juce::Point<float> normalOf (Distance&& distance, float x, float y)
    {
        // Samples 0.75 px either side. The result is normalised, so only its direction matters,
        // and a flat spot (length under 1e-6) yields a zero vector that makes the lighting terms
        // multiplying it drop out.
        const auto gx = distance (x + 0.75f, y) - distance (x - 0.75f, y);
        const auto gy = distance (x, y + 0.75f) - distance (x, y - 0.75f);
        const auto len = std::hypot (gx, gy);
        return len > 1.0e-6f ? juce::Point<float> { gx / len, gy / len } : juce::Point<float> {};
    }
}

juce::Rectangle<float> PanelBackgroundArt::toPixels (const Field& field)
{
    return { field.x0 * (float) width, field.y0 * (float) height,
             (field.x1 - field.x0) * (float) width, (field.y1 - field.y0) * (float) height };
}

juce::Rectangle<float> PanelBackgroundArt::powerSocket()
{
    // The power button lands on about (1761, 70, 112, 111) of this picture.
    return { 1749.0f, 58.0f, 136.0f, 135.0f };
}

juce::Image PanelBackgroundArt::render()
{
    // Cleared to transparent, so pixels that shadeMetal leaves out beyond the rounded plate stay
    // see-through.
    juce::Image image (juce::Image::ARGB, width, height, true);

    shadeMetal (image);

    // Vector drawing follows the pixel pass, so grooves, text and screws land on top of the shaded
    // metal.
    juce::Graphics g (image);
    paintGrooves (g);
    paintLegends (g);

    // Screws sit 27 px in from each corner, with the right pair 2 px further right. Each gets its
    // own slot angle in radians, so the crosses don't all line up.
    const float inset = 27.0f;
    paintScrew (g, { inset, inset }, 10.5f, 0.35f);
    paintScrew (g, { (float) width - inset + 2.0f, inset }, 10.5f, 1.1f);
    paintScrew (g, { inset, (float) height - inset }, 10.5f, 0.8f);
    paintScrew (g, { (float) width - inset + 2.0f, (float) height - inset }, 10.5f, 0.1f);

    return image;
}

void PanelBackgroundArt::shadeMetal (juce::Image& image)
{
    // Inset by one pixel so the half-pixel anti-aliased edge stays inside the image.
    const auto plate = juce::Rectangle<float> (1.0f, 1.0f, (float) width - 2.0f, (float) height - 2.0f);
    // 0.2 × 1110 = 222 px from the top.
    const auto bandBottom = titleBandFraction * (float) height;

    // Converted once here rather than for every pixel inside the shading lambda.
    std::vector<juce::Rectangle<float>> wells;
    for (const auto& f : fields)
        wells.push_back (toPixels (f));

    const auto socket = powerSocket();

    const auto plateColour = Rgba::from (ArtPalette::plateMetal);
    const auto fieldColour = Rgba::from (ArtPalette::fieldMetal);

    const auto plateDistance = [&] (float x, float y) { return PixelTools::roundedRectDistance (plate, plateCorner, x, y); };

    PixelTools::shadePixels (image, image.getBounds(), [&] (float x, float y) -> Rgba
    {
        const auto d = plateDistance (x, y);
        // One-pixel anti-aliasing: a centre at d = −0.5 is fully covered, d = 0 half covered, and
        // d ≥ 0.5 not at all.
        const auto coverage = PixelTools::clamp01 (0.5f - d);

        // A default Rgba has alpha 0, which shadePixels skips, leaving the transparent pixel
        // untouched.
        if (coverage <= 0.0f)
            return {};

        const auto grain = brushedGrain (x, y, 11u);

        // Brushed metal throws the light back in broad vertical bands.
        const auto u = x / (float) width;
        // Two Gaussian bands across the width: at u = 0.32 the sheen is 0.10, at u = 0.82 about
        // 0.05, and it fades to nearly zero between and beyond them.
        const auto sheen = 0.10f * std::exp (-juce::square ((u - 0.32f) / 0.22f))
                         + 0.05f * std::exp (-juce::square ((u - 0.82f) / 0.12f));
        // Example: at the top row, with u = 0.32 and no grain, the tone is 1.04 + 0.10 = 1.14. The
        // base falls linearly to 0.94 at the bottom edge before sheen, and grain then scales the
        // result by up to ±7.75%.
        auto tone = (1.04f - 0.10f * (y / (float) height) + sheen) * (1.0f + grain);

        // Title band: a slightly darker satin strip, set off by a milled step.
        if (y < bandBottom)
            tone *= 0.80f + 0.06f * (y / bandBottom);

        // Around y = 222: the 2.5 px just above the step are darkened to 55% and the 1.5 px from
        // it downward are brightened to 145%. The rest of the ±4 px window is unchanged.
        const auto stepDist = y - bandBottom;
        if (std::abs (stepDist) < 4.0f)
        {
            if (stepDist < 0.0f && stepDist > -2.5f)   tone *= 0.55f;   // shadowed lip
            else if (stepDist >= 0.0f && stepDist < 1.5f) tone *= 1.45f; // lit edge
        }

        auto colour = plateColour.scaled (tone);

        // Bevelled plate edge, lit from the top left.
        if (d > -4.0f)
        {
            // The outward normal of the plate outline, so on the top edge n is (0, −1) and on the
            // bottom edge (0, 1).
            const auto n = normalOf (plateDistance, x, y);
            const auto facing = n.x * lightDir.x + n.y * lightDir.y;
            // rim is 1 on the outline and falls smoothly to 0 at 4 px inside it.
            const auto rim = 1.0f - PixelTools::smoothStep (0.0f, 4.0f, -d);
            // On the top edge at d = 0, facing = 0.91, giving a factor of 1 + 0.9 × 0.91 ≈ 1.82.
            // On the bottom edge facing = −0.91, giving about 0.18, so the bevel is lit above and
            // shadowed below.
            colour = colour.scaled (1.0f + 0.9f * rim * facing);
        }

        // Milled fields and the power socket: darker, with a shadowed upper wall
        // and a lit lower wall.
        auto inWell = [&] (juce::Rectangle<float> box, float corner, float depth)
        {
            // Each call measures its own box, so the lambda serves both the fields and the socket,
            // with their different corners and depths.
            const auto dist = [&] (float px, float py) { return PixelTools::roundedRectDistance (box, corner, px, py); };
            const auto fd = dist (x, y);

            // Beyond 2 px outside the well nothing changes. Between 0.5 and 2 px outside,
            // wellCoverage is 0 and the mix leaves the colour as it is.
            if (fd > 2.0f)
                return;

            const auto wellCoverage = PixelTools::clamp01 (0.5f - fd);
            const auto vertical = (y - box.getY()) / box.getHeight();
            // The field floor brightens from 0.92 at its top to 1.06 at its bottom, and carries
            // the grain at 55% strength.
            auto fieldTone = (0.92f + 0.14f * vertical) * (1.0f + 0.55f * grain);

            // Measures from a point 3 px left and 7 × depth px up. Pixels just inside the top and
            // left walls therefore find that point outside the box and fall in shadow.
            const auto shifted = dist (x - 3.0f, y - 7.0f * depth);
            // A shifted distance of 0 or more darkens to 40%, fading back to full tone by −18 ×
            // depth. For the fields that is a shadow about 7 px deep, fading over the next 18 px;
            // for the socket (depth 0.6) it is about 4.2 px deep, fading over 10.8 px.
            fieldTone *= 1.0f - 0.6f * PixelTools::smoothStep (-18.0f * depth, 0.0f, shifted);

            auto fieldCol = fieldColour.scaled (fieldTone);

            // Wall catching the light (outward normal pointing away from it).
            const auto n = normalOf (dist, x, y);
            // Positive only where the outward normal points away from the light, so the bottom and
            // right walls catch it; on the bottom wall, away = 0.91.
            const auto away = -(n.x * lightDir.x + n.y * lightDir.y);
            // The highlight band peaks at fd = −0.5 and vanishes where fd is below −3 or above 2.
            const auto wall = 1.0f - PixelTools::smoothStep (0.0f, 2.5f, std::abs (fd + 0.5f));
            if (away > 0.0f)
                fieldCol = fieldCol.mixedWith (Rgba::from (ArtPalette::legend), 0.22f * wall * away);

            // Blends the well into whatever colour earlier steps produced, so a later well would
            // paint over an earlier one where they overlap.
            colour = colour.mixedWith (fieldCol, wellCoverage);
        };

        for (const auto& w : wells)
            inWell (w, fieldCorner, 1.0f);

        // The socket is shaded after the fields with a larger corner and a shallower depth, so its
        // shadow and walls are narrower.
        inWell (socket, 18.0f, 0.6f);

        // The final alpha comes only from the plate's coverage; the alpha carried through the
        // mixes is discarded.
        return colour.withAlpha (coverage);
    });
}

void PanelBackgroundArt::paintGrooves (juce::Graphics& g)
{
    // A fine engraved rule between the two knob rows.
    const auto knobs = toPixels (fields[2]);
    // 0.682 × 1110 ≈ 757 px, between the knob field's top (about 451 px) and bottom (about 1066
    // px).
    const auto ruleY = 0.682f * (float) height;
    // The rule is inset 40 px inside the knob field on both sides, running from about x 93 to
    // 1428.
    const auto x0 = knobs.getX() + 40.0f, x1 = knobs.getRight() - 40.0f;

    // Transparent at both ends and fully set at 10% and 90% of the length, so the rule fades in
    // and out instead of ending abruptly.
    juce::ColourGradient dark (juce::Colours::black.withAlpha (0.0f), x0, ruleY,
                               juce::Colours::black.withAlpha (0.0f), x1, ruleY, false);
    dark.addColour (0.1, juce::Colours::black.withAlpha (0.55f));
    dark.addColour (0.9, juce::Colours::black.withAlpha (0.55f));
    g.setGradientFill (dark);
    // The dark line covers ruleY − 1 to ruleY + 0.5.
    g.fillRect (juce::Rectangle<float> (x0, ruleY - 1.0f, x1 - x0, 1.5f));

    juce::ColourGradient lit (juce::Colours::white.withAlpha (0.0f), x0, ruleY,
                              juce::Colours::white.withAlpha (0.0f), x1, ruleY, false);
    lit.addColour (0.1, juce::Colours::white.withAlpha (0.07f));
    lit.addColour (0.9, juce::Colours::white.withAlpha (0.07f));
    g.setGradientFill (lit);
    // The faint lit line sits directly below the dark one, so the rule reads as a cut with a
    // shadowed upper edge.
    g.fillRect (juce::Rectangle<float> (x0, ruleY + 0.5f, x1 - x0, 1.0f));

    // Amber pin-stripe along the foot of the title band.
    const auto stripeY = titleBandFraction * (float) height - 14.0f;
    // At y = 222 − 14 = 208, spanning x 60 to 1700, which stops short of the socket at 1749. It
    // fades in and out over the first and last 4%, about 66 px each.
    juce::ColourGradient stripe (ArtPalette::accent.withAlpha (0.0f), 60.0f, stripeY,
                                 ArtPalette::accent.withAlpha (0.0f), 1700.0f, stripeY, false);
    stripe.addColour (0.04, ArtPalette::accent.withAlpha (0.55f));
    stripe.addColour (0.96, ArtPalette::accent.withAlpha (0.55f));
    g.setGradientFill (stripe);
    g.fillRect (juce::Rectangle<float> (60.0f, stripeY, 1640.0f, 2.0f));
}

void PanelBackgroundArt::paintLegends (juce::Graphics& g)
{
    const auto sans = juce::Font::getDefaultSansSerifFontName();

    // Printed text with a faint engraved edge: dark above, light below.
    const auto printText = [&g] (const juce::String& text, const juce::Font& font, float x, float baseline,
                                 juce::Colour colour)
    {
        // Drawn three times: a dark copy 2 px up, a faint light copy 2 px down, then the real
        // colour on the baseline over both.
        g.setFont (font);
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.drawSingleLineText (text, juce::roundToInt (x), juce::roundToInt (baseline - 2.0f));
        g.setColour (juce::Colours::white.withAlpha (0.10f));
        g.drawSingleLineText (text, juce::roundToInt (x), juce::roundToInt (baseline + 2.0f));
        g.setColour (colour);
        g.drawSingleLineText (text, juce::roundToInt (x), juce::roundToInt (baseline));
    };

    // Product name, left in the title band, in a brushed-brass inlay: lighter
    // at the top of the letters, deeper at the foot.
    auto brandFont = juce::Font (sans, 104.0f, juce::Font::bold).withExtraKerningFactor (0.14f);
    const float brandX = 74.0f, brandBaseline = 148.0f;
    // Printed first with the flat accent colour and its engraved edges, then redrawn below with a
    // gradient over the same letters.
    printText ("KELVOR", brandFont, brandX, brandBaseline, ArtPalette::accent);
    {
        // capTop lies three quarters of the ascent above the baseline.
        const auto capTop = brandBaseline - brandFont.getAscent() * 0.75f;
        // Both ends share x = 0, so the gradient runs vertically: brighter at capTop, plain accent
        // at 45% of the way down, darker at the baseline. Pixels above capTop keep the bright end.
        juce::ColourGradient brass (ArtPalette::accent.brighter (0.35f), 0.0f, capTop,
                                    ArtPalette::accent.darker (0.25f), 0.0f, brandBaseline, false);
        brass.addColour (0.45, ArtPalette::accent);
        g.setGradientFill (brass);
        g.drawSingleLineText ("KELVOR", juce::roundToInt (brandX), juce::roundToInt (brandBaseline));
    }

    // The brand word's measured width, including the font's extra kerning, places the divider 26
    // px to its right.
    const auto brandRight = brandX + brandFont.getStringWidthFloat ("KELVOR");
    const auto dividerX = brandRight + 26.0f;

    g.setColour (ArtPalette::legend.withAlpha (0.35f));
    // A 2 px wide bar from y 70 to 150 separates the brand from the two lines of text beside it.
    g.fillRect (juce::Rectangle<float> (dividerX, 70.0f, 2.0f, 80.0f));

    auto nameFont = juce::Font (sans, 40.0f, juce::Font::bold).withExtraKerningFactor (0.42f);
    // This line and the next line of text start just right of the divider, on baselines 106 and
    // 146.
    printText ("COMPRESSOR", nameFont, dividerX + 26.0f, 106.0f, ArtPalette::legend.withAlpha (0.92f));

    auto makerFont = juce::Font (sans, 29.0f, juce::Font::bold).withExtraKerningFactor (0.12f);
    printText ("OrvaneAudio", makerFont, dividerX + 28.0f, 146.0f, ArtPalette::dimText);

    // Legend beside the power button's socket.
    auto powerFont = juce::Font (sans, 24.0f, juce::Font::bold).withExtraKerningFactor (0.3f);
    const auto socket = powerSocket();
    const auto powerWidth = powerFont.getStringWidthFloat ("POWER");
    // Right-aligned so the word ends 24 px left of the socket's edge at 1749. Its baseline is 8 px
    // below the socket's centre, at 58 + 67.5 + 8 = 133.5.
    printText ("POWER", powerFont, socket.getX() - 24.0f - powerWidth, socket.getCentreY() + 8.0f,
               ArtPalette::legend.withAlpha (0.7f));
}

void PanelBackgroundArt::paintScrew (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle)
{
    // A square of side 2 × radius centred on the screw, used as the ellipse bounds for every part
    // of the head.
    const auto head = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);

    // Countersink around the head.
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    // The dark countersink reaches 2.5 px beyond the head on all sides.
    g.fillEllipse (head.expanded (2.5f));
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    // A faint ring shifted down and right gives the countersink a lit lower-right lip.
    g.drawEllipse (head.expanded (2.5f).translated (0.6f, 0.9f), 1.0f);

    // Domed head, lit from the top left.
    juce::ColourGradient dome (juce::Colour (0xffd9cbb8), centre.x - radius * 0.45f, centre.y - radius * 0.55f,
                               juce::Colour (0xff3b322b), centre.x + radius * 0.9f, centre.y + radius * 0.9f, true);
    // The gradient is radial (the final true). It is centred up-left of the screw's centre and
    // reaches its dark colour about 1.98 × radius away, roughly 20.8 px for radius 10.5.
    dome.addColour (0.45, juce::Colour (0xff8f8273));
    g.setGradientFill (dome);
    g.fillEllipse (head);

    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawEllipse (head, 1.0f);

    // Cross recess.
    const auto slotLength = radius * 1.25f;
    // For radius 10.5 each slot is about 13.1 by 3.2 px, with corners rounded to 40% of the width.
    const auto slotWidth = radius * 0.3f;

    for (int i = 0; i < 2; ++i)
    {
        // The two slots differ by a quarter turn, forming a cross rotated by slotAngle.
        const auto angle = slotAngle + (float) i * juce::MathConstants<float>::halfPi;
        juce::Path slot;
        slot.addRoundedRectangle (-slotLength * 0.5f, -slotWidth * 0.5f, slotLength, slotWidth, slotWidth * 0.4f);

        g.setColour (juce::Colours::white.withAlpha (0.25f));
        // A faint light copy 0.6 px right and 0.8 px down, drawn first, so it shows only as a lit
        // lower-right edge of the recess.
        g.fillPath (slot, juce::AffineTransform::rotation (angle).translated (centre.x + 0.6f, centre.y + 0.8f));
        g.setColour (juce::Colour (0xff17110d));
        // The dark slot is drawn over the light copy at the exact centre.
        g.fillPath (slot, juce::AffineTransform::rotation (angle).translated (centre.x, centre.y));
    }
}
