#include "MeterSheetArt.h"

#include "ArtPalette.h"
#include "PixelTools.h"

using Rgba = PixelTools::Rgba;

namespace
{
    constexpr float size = (float) MeterSheetArt::frameSize;
    const juce::Point<float> pivot { 250.0f, 452.0f };
    constexpr float scaleRadius = 262.0f;
    constexpr float halfSweepDegrees = 40.0f;

    const juce::Rectangle<float> bezel { 6.0f, 6.0f, size - 12.0f, size - 12.0f };
    constexpr float bezelCorner = 30.0f;
    const juce::Rectangle<float> window { 32.0f, 32.0f, size - 64.0f, size - 64.0f };
    constexpr float windowCorner = 14.0f;

    juce::Point<float> polar (float radius, float angle)
    {
        return pivot + juce::Point<float> (std::sin (angle), -std::cos (angle)) * radius;
    }
}

float MeterSheetArt::frameToDb (int frame)
{
    return minDb + (float) frame * (maxDb - minDb) / (float) (numFrames - 1);
}

float MeterSheetArt::dbToAngle (float db)
{
    const auto t = (juce::jlimit (minDb, maxDb, db) - minDb) / (maxDb - minDb);
    return juce::degreesToRadians (-halfSweepDegrees + 2.0f * halfSweepDegrees * t);
}

juce::Image MeterSheetArt::renderFace (bool lit)
{
    juce::Image face (juce::Image::ARGB, frameSize, frameSize, true);

    const auto bezelMetal = Rgba::from (juce::Colour (0xff2b2520));
    const juce::Point<float> lightDir { -0.42f, -0.91f };

    // Lamp-lit card: brightest low in the middle where the lamps sit.
    const auto faceCentre = Rgba::from (lit ? juce::Colour (0xfff7d9a0) : juce::Colour (0xff5e5142));
    const auto faceMid    = Rgba::from (lit ? juce::Colour (0xffe2a95e) : juce::Colour (0xff4a3f33));
    const auto faceEdge   = Rgba::from (lit ? juce::Colour (0xff9c6328) : juce::Colour (0xff2c241c));

    PixelTools::shadePixels (face, face.getBounds(), [&] (float x, float y) -> Rgba
    {
        const auto d = PixelTools::roundedRectDistance (bezel, bezelCorner, x, y);
        const auto coverage = PixelTools::clamp01 (0.5f - d);

        if (coverage <= 0.0f)
            return {};

        const auto wd = PixelTools::roundedRectDistance (window, windowCorner, x, y);

        if (wd < 0.5f)
        {
            const auto r = std::hypot ((x - 250.0f) / 1.15f, y - 300.0f) / 260.0f;
            const auto c = r < 0.55f ? faceCentre.mixedWith (faceMid, PixelTools::smoothStep (0.0f, 0.55f, r))
                                     : faceMid.mixedWith (faceEdge, PixelTools::smoothStep (0.55f, 1.05f, r));
            const auto inWindow = PixelTools::clamp01 (0.5f - wd);

            if (inWindow >= 1.0f)
                return c;

            return c.mixedWith (bezelMetal.scaled (0.5f), 1.0f - inWindow).withAlpha (coverage);
        }

        // Bezel: a rounded frame, lit on its upper outer edge and on its lower
        // inner edge, where it steps down to the glass.
        const auto gx = PixelTools::roundedRectDistance (bezel, bezelCorner, x + 0.75f, y) - PixelTools::roundedRectDistance (bezel, bezelCorner, x - 0.75f, y);
        const auto gy = PixelTools::roundedRectDistance (bezel, bezelCorner, x, y + 0.75f) - PixelTools::roundedRectDistance (bezel, bezelCorner, x, y - 0.75f);
        const auto len = std::hypot (gx, gy);
        const auto facing = len > 1.0e-6f ? (gx * lightDir.x + gy * lightDir.y) / len : 0.0f;

        const auto span = (bezel.getWidth() - window.getWidth()) * 0.5f;
        const auto t = PixelTools::clamp01 (-d / span);               // 0 outer edge, 1 window edge
        auto tone = 1.0f + 0.7f * facing * (1.0f - t) * (1.0f - t) - 0.55f * facing * t * t;
        tone += 0.5f * std::max (0.0f, facing) * std::exp (-juce::square ((t - 0.12f) / 0.08f));

        auto c = bezelMetal.scaled (tone);

        // A lit lamp spills a little warm light onto the inner lip.
        if (lit)
            c = c.mixedWith (Rgba::from (ArtPalette::accent), 0.22f * std::exp (-(wd) / 5.0f));

        return c.withAlpha (coverage);
    });

    juce::Graphics g (face);
    paintScale (g, lit);
    return face;
}

void MeterSheetArt::paintScale (juce::Graphics& g, bool lit)
{
    // The face is drawn at 500 pixels and shown at anything from about 100 to
    // 300, scaled down in one step by a bilinear filter that samples every
    // second to fifth pixel. Every line is therefore drawn at least 5 pixels
    // wide and the printing large and bold, so that the scale stays whole and
    // the figures legible at the smallest size.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (window.toNearestInt());

    const auto ink = lit ? ArtPalette::meterInk : ArtPalette::meterInk.withAlpha (0.85f);
    const auto red = lit ? ArtPalette::meterRed : ArtPalette::meterRed.withMultipliedBrightness (0.55f);
    const auto sans = juce::Font::getDefaultSansSerifFontName();

    // Main arc: ink up to 0 dB, a broad red band above it.
    {
        juce::Path arc;
        arc.addCentredArc (pivot.x, pivot.y, scaleRadius, scaleRadius, 0.0f, dbToAngle (minDb), dbToAngle (0.0f), true);
        g.setColour (ink);
        g.strokePath (arc, juce::PathStrokeType (7.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        juce::Path redArc;
        redArc.addCentredArc (pivot.x, pivot.y, scaleRadius + 7.0f, scaleRadius + 7.0f, 0.0f, dbToAngle (0.0f), dbToAngle (maxDb), true);
        g.setColour (red);
        g.strokePath (redArc, juce::PathStrokeType (18.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    // A long tick at every figure and a short one halfway between two
    // figures; finer graduation would run together at the smallest size.
    const std::pair<int, const char*> figures[] {
        { -40, "40" }, { -30, "30" }, { -20, "20" }, { -10, "10" }, { -5, "5" },
        { 0, "0" }, { 3, "3" }, { 6, "6" }, { 9, "9" }
    };

    const auto tick = [&] (float db, bool major)
    {
        const auto angle = dbToAngle (db);
        g.setColour (db > 0.0f ? red.darker (0.45f) : ink);
        g.drawLine ({ polar (scaleRadius - 2.0f, angle), polar (scaleRadius + (major ? 26.0f : 15.0f), angle) },
                    major ? 8.0f : 5.0f);
    };

    for (size_t i = 0; i < std::size (figures); ++i)
    {
        tick ((float) figures[i].first, true);

        if (i + 1 < std::size (figures))
            tick (0.5f * (float) (figures[i].first + figures[i + 1].first), false);
    }

    // Figures, set along the arc and narrowed a little. The red ones stand
    // only 3 dB apart and are set smaller, so that they read as separate
    // figures; the wide "40" at the left end sits a little inside its tick,
    // clear of the bezel.
    const auto figureFont = juce::Font (sans, 40.0f, juce::Font::bold).withHorizontalScale (0.86f);
    const auto redFigureFont = juce::Font (sans, 33.0f, juce::Font::bold).withHorizontalScale (0.86f);

    const auto leftmostFigure = juce::degreesToRadians (3.0f - halfSweepDegrees);

    for (const auto& [db, text] : figures)
    {
        const auto angle = juce::jmax (leftmostFigure, dbToAngle ((float) db));
        const auto at = polar (scaleRadius + 48.0f, angle);

        juce::Graphics::ScopedSaveState figureState (g);
        g.addTransform (juce::AffineTransform::rotation (angle, at.x, at.y));
        g.setFont (db > 0 ? redFigureFont : figureFont);
        g.setColour (db > 0 ? red : ink);
        g.drawText (text, juce::Rectangle<float> (70.0f, 44.0f).withCentre (at), juce::Justification::centred, false);
    }

    // Signs below the ends of the arc.
    g.setFont (juce::Font (sans, 54.0f, juce::Font::bold));
    {
        const auto at = polar (scaleRadius - 40.0f, dbToAngle (minDb) + 0.06f);
        g.setColour (ink);
        g.drawText (juce::String::fromUTF8 ("\xe2\x88\x92"), juce::Rectangle<float> (50.0f, 50.0f).withCentre (at), juce::Justification::centred, false);
    }
    {
        const auto at = polar (scaleRadius - 40.0f, dbToAngle (maxDb) - 0.06f);
        g.setColour (red);
        g.drawText ("+", juce::Rectangle<float> (50.0f, 50.0f).withCentre (at), juce::Justification::centred, false);
    }

    // Legends.
    g.setColour (ink);
    g.setFont (juce::Font (sans, 76.0f, juce::Font::bold).withExtraKerningFactor (0.06f));
    g.drawText ("VU", juce::Rectangle<float> (240.0f, 80.0f).withCentre ({ 250.0f, 322.0f }), juce::Justification::centred, false);

    g.setFont (juce::Font (sans, 30.0f, juce::Font::bold).withExtraKerningFactor (0.2f));
    g.setColour (ink.withMultipliedAlpha (0.8f));
    g.drawText ("dB", juce::Rectangle<float> (100.0f, 36.0f).withCentre ({ 250.0f, 262.0f }), juce::Justification::centred, false);

    g.setFont (juce::Font (sans, 28.0f, juce::Font::bold).withExtraKerningFactor (0.3f));
    g.drawText ("KELVOR", juce::Rectangle<float> (260.0f, 34.0f).withCentre ({ 250.0f, 84.0f }), juce::Justification::centred, false);
}

juce::Image MeterSheetArt::renderCover (bool lit)
{
    juce::Image cover (juce::Image::ARGB, frameSize, frameSize, true);
    juce::Graphics g (cover);

    juce::Graphics::ScopedSaveState state (g);
    juce::Path windowPath;
    windowPath.addRoundedRectangle (window, windowCorner);
    g.reduceClipRegion (windowPath);

    // Bakelite housing over the needle's pivot.
    const auto housing = juce::Rectangle<float> (150.0f, 150.0f).withCentre (pivot.translated (0.0f, 18.0f));
    juce::Path housingPath;
    housingPath.addEllipse (housing);
    juce::DropShadow (juce::Colours::black.withAlpha (0.55f), 14, { 0, -2 }).drawForPath (g, housingPath);

    juce::ColourGradient bakelite (juce::Colour (0xff4a4039), housing.getCentreX() - 30.0f, housing.getY() + 10.0f,
                                   juce::Colour (0xff120e0b), housing.getCentreX() + 40.0f, housing.getBottom(), true);
    g.setGradientFill (bakelite);
    g.fillPath (housingPath);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.drawEllipse (housing.reduced (1.5f), 1.5f);

    // Zero-adjust screw.
    const auto screw = juce::Rectangle<float> (22.0f, 22.0f).withCentre ({ pivot.x, housing.getY() + 30.0f });
    juce::ColourGradient screwFill (juce::Colour (0xffb8ada0), screw.getX(), screw.getY(),
                                    juce::Colour (0xff3a332d), screw.getRight(), screw.getBottom(), false);
    g.setGradientFill (screwFill);
    g.fillEllipse (screw);
    g.setColour (juce::Colour (0xff1a1512));
    g.drawLine ({ screw.getX() + 4.0f, screw.getCentreY() + 2.0f, screw.getRight() - 4.0f, screw.getCentreY() - 2.0f }, 3.0f);

    // The bezel's lip shades the top of the card; glass catches a soft sheen.
    juce::ColourGradient lip (juce::Colours::black.withAlpha (0.45f), 0.0f, window.getY(),
                              juce::Colours::black.withAlpha (0.0f), 0.0f, window.getY() + 34.0f, false);
    g.setGradientFill (lip);
    g.fillRect (window.withHeight (34.0f));

    juce::ColourGradient sideL (juce::Colours::black.withAlpha (0.3f), window.getX(), 0.0f,
                                juce::Colours::black.withAlpha (0.0f), window.getX() + 20.0f, 0.0f, false);
    g.setGradientFill (sideL);
    g.fillRect (window.withWidth (20.0f));

    juce::Path glare;
    glare.startNewSubPath (window.getX(), window.getY());
    glare.lineTo (window.getX() + 260.0f, window.getY());
    glare.lineTo (window.getX(), window.getY() + 190.0f);
    glare.closeSubPath();
    juce::ColourGradient sheen (juce::Colours::white.withAlpha (lit ? 0.16f : 0.10f), window.getX(), window.getY(),
                                juce::Colours::white.withAlpha (0.0f), window.getX() + 120.0f, window.getY() + 90.0f, false);
    g.setGradientFill (sheen);
    g.fillPath (glare);

    return cover;
}

void MeterSheetArt::paintNeedle (juce::Graphics& g, float angle, bool lit)
{
    const auto tipRadius = scaleRadius + 20.0f;
    const auto baseRadius = 40.0f;

    // Wide enough to stay one unbroken line when the meter is shown small.
    juce::Path needle;
    needle.startNewSubPath (-5.0f, -baseRadius);
    needle.lineTo (-2.6f, -tipRadius);
    needle.lineTo (2.6f, -tipRadius);
    needle.lineTo (5.0f, -baseRadius);
    needle.closeSubPath();

    const auto placed = juce::AffineTransform::rotation (angle).translated (pivot.x, pivot.y);

    juce::Graphics::ScopedSaveState state (g);
    juce::Path windowPath;
    windowPath.addRoundedRectangle (window, windowCorner);
    g.reduceClipRegion (windowPath);

    // Shadow on the card behind the needle.
    g.setColour (juce::Colours::black.withAlpha (lit ? 0.22f : 0.15f));
    g.fillPath (needle, placed.translated (5.0f, 6.0f));

    g.setColour (lit ? juce::Colour (0xff140d08) : juce::Colour (0xff0e0a07));
    g.fillPath (needle, placed);
}

juce::Image MeterSheetArt::render (bool lit)
{
    const auto face = renderFace (lit);
    const auto cover = renderCover (lit);

    juce::Image sheet (juce::Image::ARGB, frameSize * framesPerRow, frameSize * rows, true);
    juce::Graphics g (sheet);

    for (int frame = 0; frame < numFrames; ++frame)
    {
        const auto origin = juce::Point<int> ((frame % framesPerRow) * frameSize, (frame / framesPerRow) * frameSize);

        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion ({ origin.x, origin.y, frameSize, frameSize });
        g.setOrigin (origin);

        g.drawImageAt (face, 0, 0);
        paintNeedle (g, dbToAngle (frameToDb (frame)), lit);
        g.drawImageAt (cover, 0, 0);
    }

    return sheet;
}
