/*
 * Float colour arithmetic, repeatable hashing and noise, shaping curves, a rounded-rectangle
 * distance and the compositing step behind shadePixels. noise1D builds on hash, smoothStep on
 * clamp01, and blendOver is called once for each pixel whose shade has positive alpha.
 */
#include "PixelTools.h"

PixelTools::Rgba PixelTools::Rgba::from (juce::Colour c, float alpha)
{
    return { c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha() * alpha };
}

PixelTools::Rgba PixelTools::Rgba::scaled (float k) const
{
    // Alpha is left unchanged, so only brightness scales; components may exceed 1 until blendOver
    // clamps them.
    return { r * k, g * k, b * k, a };
}

PixelTools::Rgba PixelTools::Rgba::mixedWith (const Rgba& other, float t) const
{
    // t is not clamped: 0 returns this colour, 1 returns other, alpha included.
    return { r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t, a + (other.a - a) * t };
}

PixelTools::Rgba PixelTools::Rgba::withAlpha (float newAlpha) const
{
    return { r, g, b, newAlpha };
}

float PixelTools::hash (std::uint32_t a, std::uint32_t b, std::uint32_t seed)
{
    std::uint32_t h = a * 0x8da6b343u ^ b * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    // Keeps the top 24 bits (0 to 16777215) and multiplies by 2^-24, so the largest result is just
    // below 1.
    return (float) (h >> 8) * (1.0f / 16777216.0f);
}

float PixelTools::noise1D (float x, std::uint32_t key, std::uint32_t seed)
{
    const auto cell = std::floor (x);
    const auto t = x - cell;
    // Casting through int32 keeps negative cells apart: cell −1 becomes 0xffffffff, and its right
    // neighbour wraps to 0, matching cell 0's left end.
    const auto i = (std::uint32_t) (std::int32_t) cell;
    const auto v0 = hash (i, key, seed);
    const auto v1 = hash (i + 1u, key, seed);
    const auto s = t * t * (3.0f - 2.0f * t);
    return v0 + (v1 - v0) * s;
}

float PixelTools::smoothStep (float edge0, float edge1, float x)
{
    const auto t = clamp01 ((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

float PixelTools::clamp01 (float x)
{
    return juce::jlimit (0.0f, 1.0f, x);
}

float PixelTools::roundedRectDistance (juce::Rectangle<float> box, float cornerRadius, float x, float y)
{
    const auto halfW = box.getWidth() * 0.5f - cornerRadius;
    const auto halfH = box.getHeight() * 0.5f - cornerRadius;
    const auto dx = std::abs (x - box.getCentreX()) - halfW;
    const auto dy = std::abs (y - box.getCentreY()) - halfH;
    const auto outside = std::hypot (juce::jmax (dx, 0.0f), juce::jmax (dy, 0.0f));
    const auto inside = juce::jmin (juce::jmax (dx, dy), 0.0f);
    // Example: a 100 by 50 box with radius 10, measured at its centre, gives dx = −40 and dy =
    // −15, so −15 − 10 = −25, the distance to the long sides.
    return outside + inside - cornerRadius;
}

void PixelTools::blendOver (juce::PixelARGB* pixel, const Rgba& c)
{
    const auto alpha = clamp01 (c.a);
    const auto keep = 1.0f - alpha;

    const auto toByte = [] (float v) { return (juce::uint8) juce::jlimit (0, 255, (int) std::lround (v * 255.0f)); };

    const auto dstA = (float) pixel->getAlpha() / 255.0f;
    const auto dstR = (float) pixel->getRed() / 255.0f;
    const auto dstG = (float) pixel->getGreen() / 255.0f;
    const auto dstB = (float) pixel->getBlue() / 255.0f;

    const auto outA = alpha + dstA * keep;
    // Capping each channel at outA keeps the premultiplied rule that no channel exceeds alpha.
    const auto outR = juce::jmin (outA, clamp01 (c.r) * alpha + dstR * keep);
    const auto outG = juce::jmin (outA, clamp01 (c.g) * alpha + dstG * keep);
    const auto outB = juce::jmin (outA, clamp01 (c.b) * alpha + dstB * keep);

    pixel->setARGB (toByte (outA), toByte (outR), toByte (outG), toByte (outB));
}
