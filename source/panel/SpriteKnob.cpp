/*
 * Paints a rotary slider as a ring of ticks, then one frame of a filmstrip sheet. The static
 * helpers turn the slider's proportion into a frame index, that index into a rectangle on the
 * sheet, and the component size into a drawing rectangle. paint chains them and stops quietly at
 * any empty step.
 */
#include "SpriteKnob.h"

#include <cmath>

namespace
{
    // Tick sizes are in pixels and do not scale with the knob.
    constexpr float majorTickLength = 6.0f;
    constexpr float majorTickThickness = 1.2f;
    constexpr juce::uint32 majorTickColour = 0xa8c8c8c8;
    constexpr float minorTickLength = 3.5f;
    constexpr float minorTickThickness = 1.0f;
    constexpr juce::uint32 minorTickColour = 0x88c8c8c8;
}

SpriteKnob::SpriteKnob()
{
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
}

SpriteKnob::~SpriteKnob() = default;

void SpriteKnob::setFilmstrip (juce::Image sheet, int newFrameWidth, int newFrameHeight, int frameCount, int perRow)
{
    filmstrip = std::move (sheet);
    frameWidth = newFrameWidth;
    frameHeight = newFrameHeight;
    numFrames = frameCount;
    framesPerRow = perRow;
    repaint();
}

int SpriteKnob::frameIndexFor (float proportion, int frameCount)
{
    // NaN compares false both ways; jlimit would pass it through, so pin it to the start.
    const auto p = proportion >= 0.0f ? juce::jmin (proportion, 1.0f) : 0.0f;
    // For example, with 301 frames a proportion of 0.5 picks frame 150. When the frame count is
    // zero or below, the index is always 0.
    const auto index = (int) std::round ((float) (frameCount - 1) * p);
    return juce::jlimit (0, juce::jmax (0, frameCount - 1), index);
}

juce::Rectangle<int> SpriteKnob::sourceRectFor (int index, int fw, int fh, int perRow, int sheetWidth, int sheetHeight)
{
    if (fw <= 0 || fh <= 0 || perRow <= 0)
        return {};

    // The arithmetic is 64-bit so that a large index times the frame size cannot overflow an int.
    // With index 23, 10 per row and 100-pixel frames, the frame starts at 300, 200.
    const auto x = (juce::int64) fw * (index % perRow);
    const auto y = (juce::int64) fh * (index / perRow);

    // A frame that reaches past the sheet's edge, or a negative index, gives an empty rectangle,
    // and paint then draws nothing.
    if (x < 0 || y < 0 || x + fw > sheetWidth || y + fh > sheetHeight)
        return {};

    return { (int) x, (int) y, fw, fh };
}

juce::Rectangle<int> SpriteKnob::destinationFor (float width, float height, int fw, int fh)
{
    const auto frameAspect = (float) fw / (float) fh;
    float w, h;

    // For a 200 × 100 knob and a square frame, the box is wider than the frame, so height limits.
    // The fitted 100 × 100 square at x 50 shrinks to 90 × 90 at 55, 5.
    if (width / height > frameAspect)
    {
        h = height;
        w = height * (float) fw / (float) fh;
    }
    else
    {
        w = width;
        h = width * (float) fh / (float) fw;
    }

    const auto fitted = juce::Rectangle<float> (w, h).withCentre ({ width * 0.5f, height * 0.5f });
    const auto shrunk = fitted.withSizeKeepingCentre (fitted.getWidth() * 0.9f, fitted.getHeight() * 0.9f);

    return { juce::roundToInt (shrunk.getX()), juce::roundToInt (shrunk.getY()),
             juce::roundToInt (shrunk.getWidth()), juce::roundToInt (shrunk.getHeight()) };
}

juce::Line<float> SpriteKnob::tickLine (int t, float width, float height)
{
    const auto cx = width / 2.0f;
    const auto cy = height / 2.0f;
    // The ticks start 3 pixels outside 42% of the shorter side. On a 100 × 100 knob a major tick
    // runs from radius 45 to 51.
    const auto r0 = 0.42f * juce::jmin (width, height) + 3.0f;
    const auto length = isMajorTick (t) ? majorTickLength : minorTickLength;
    // The eleven ticks are evenly spaced over a 5.235988-radian sweep. Tick 5 lands at -π/2,
    // straight up because y grows downward.
    const auto a = ((float) t / 10.0f) * 5.235988f - 2.617994f - 1.5707964f;
    const auto dx = std::cos (a);
    const auto dy = std::sin (a);

    return { cx + r0 * dx, cy + r0 * dy, cx + (r0 + length) * dx, cy + (r0 + length) * dy };
}

void SpriteKnob::paint (juce::Graphics& g)
{
    const auto width = getWidth();
    const auto height = getHeight();

    if (width <= 0 || height <= 0)
        return;

    // The proportion is read before painting, so ticks and frame share one value.
    const auto proportion = (float) valueToProportionOfLength (getValue());

    {
        juce::Graphics::ScopedSaveState ticksState (g);

        for (int t = 0; t < numTicks; ++t)
        {
            const auto major = isMajorTick (t);
            g.setColour (juce::Colour (major ? majorTickColour : minorTickColour));
            g.drawLine (tickLine (t, (float) width, (float) height), major ? majorTickThickness : minorTickThickness);
        }
    }

    if (! drawFilmstrip)
        return;

    // The saved state keeps setOpacity from leaking into later painting.
    juce::Graphics::ScopedSaveState frameState (g);
    g.setOpacity (1.0f);

    // No frame is drawn until setFilmstrip has given a sheet and positive sizes. This also keeps
    // destinationFor from dividing by zero.
    if (filmstrip.isNull() || frameWidth <= 0 || frameHeight <= 0 || numFrames <= 0 || framesPerRow <= 0)
        return;

    const auto index = frameIndexFor (proportion, numFrames);
    const auto source = sourceRectFor (index, frameWidth, frameHeight, framesPerRow,
                                       filmstrip.getWidth(), filmstrip.getHeight());

    if (source.isEmpty())
        return;

    const auto destination = destinationFor ((float) width, (float) height, frameWidth, frameHeight);

    // A sub-image view: no pixels are copied, only the one frame is scaled.
    g.drawImageWithin (filmstrip.getClippedImage (source),
                       destination.getX(), destination.getY(), destination.getWidth(), destination.getHeight(),
                       juce::RectanglePlacement::centred);
}
