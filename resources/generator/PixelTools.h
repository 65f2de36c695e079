#pragma once

#include <juce_graphics/juce_graphics.h>

// Small numeric helpers for the pictures that are shaded pixel by pixel:
// repeatable noise, smooth steps, distances to rounded shapes, and a loop that
// composites a shading function over an image.
class PixelTools
{
public:
    // Straight (not premultiplied) colour with components in 0..1.
    struct Rgba
    {
        float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

        static Rgba from (juce::Colour c, float alpha = 1.0f);
        Rgba scaled (float k) const;
        Rgba mixedWith (const Rgba& other, float t) const;
        Rgba withAlpha (float newAlpha) const;
    };

    // A value in [0, 1) that depends only on its three arguments.
    static float hash (std::uint32_t a, std::uint32_t b, std::uint32_t seed);

    // Smooth one-dimensional value noise in [0, 1): continuous along x, with an
    // independent curve for every key (a pixel row, a radius, ...).
    static float noise1D (float x, std::uint32_t key, std::uint32_t seed);

    static float smoothStep (float edge0, float edge1, float x);
    static float clamp01 (float x);

    // Signed distance from (x, y) to the outline of a rounded rectangle:
    // negative inside, positive outside.
    static float roundedRectDistance (juce::Rectangle<float> box, float cornerRadius, float x, float y);

    // Composites shade(x, y) over every pixel of area, x and y being pixel centres.
    // shade returns a straight colour whose alpha is its coverage.
    template <typename ShadeFunction>
    static void shadePixels (juce::Image& image, juce::Rectangle<int> area, ShadeFunction&& shade)
    {
        area = area.getIntersection (image.getBounds());

        if (area.isEmpty())
            return;

        juce::Image::BitmapData data (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                      juce::Image::BitmapData::readWrite);

        for (int row = 0; row < area.getHeight(); ++row)
        {
            auto* line = data.getLinePointer (row);

            for (int col = 0; col < area.getWidth(); ++col)
            {
                const auto c = shade ((float) (area.getX() + col) + 0.5f, (float) (area.getY() + row) + 0.5f);

                if (c.a <= 0.0f)
                    continue;

                blendOver (reinterpret_cast<juce::PixelARGB*> (line + col * data.pixelStride), c);
            }
        }
    }

    // Source-over of a straight colour onto a premultiplied pixel.
    static void blendOver (juce::PixelARGB* pixel, const Rgba& c);
};
