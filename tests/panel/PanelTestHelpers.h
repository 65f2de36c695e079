#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <cstring>

namespace juce
{
    // The framework's own message pump for one pending message (used by its plug-in
    // wrappers on Linux); tests use it to let timers and posted messages run.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace PanelTest
{
    // Runs the message loop for about `milliseconds`, so timers and posted messages are delivered.
    inline void pumpMessages (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

        while (juce::Time::getMillisecondCounter() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }

    // Runs the message loop until `done` holds or `maxMilliseconds` have passed; returns `done`'s last answer.
    template <typename Predicate>
    bool pumpMessagesUntil (Predicate&& done, int maxMilliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) maxMilliseconds;

        while (! done())
        {
            if (juce::Time::getMillisecondCounter() >= end)
                return false;

            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        }

        return true;
    }

    // Paints a component (and its children) into a fresh transparent image of its size.
    inline juce::Image render (juce::Component& component)
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
        juce::Graphics g (image);
        component.paintEntireComponent (g, true);
        return image;
    }

    inline bool isTransparent (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return false;
        return true;
    }

    // A sheet of solid frames whose colour encodes the frame number, so a test can
    // read back which frame a widget drew.
    inline juce::Image makeNumberedSheet (int frameWidth, int frameHeight, int frameCount, int framesPerRow,
                                          int sheetWidth, int sheetHeight)
    {
        juce::Image sheet (juce::Image::ARGB, sheetWidth, sheetHeight, true);
        juce::Graphics g (sheet);

        for (int k = 0; k < frameCount; ++k)
        {
            g.setColour (juce::Colour ((juce::uint8) (k & 0xff), (juce::uint8) (k >> 8), (juce::uint8) 0x80, (juce::uint8) 0xff));
            g.fillRect (frameWidth * (k % framesPerRow), frameHeight * (k / framesPerRow), frameWidth, frameHeight);
        }

        return sheet;
    }

    // The frame number a pixel of a numbered sheet shows, or -1 for a pixel of no frame.
    inline int frameNumberAt (const juce::Image& image, int x, int y)
    {
        const auto c = image.getPixelAt (x, y);
        if (c.getAlpha() != 0xff || c.getBlue() != 0x80)
            return -1;
        return c.getRed() + 256 * c.getGreen();
    }

    // Whether two images have the same size and the same pixels.
    inline bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;

        const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);

        if (da.pixelFormat != db.pixelFormat)
        {
            for (int y = 0; y < a.getHeight(); ++y)
                for (int x = 0; x < a.getWidth(); ++x)
                    if (da.getPixelColour (x, y) != db.getPixelColour (x, y))
                        return false;
            return true;
        }

        for (int y = 0; y < a.getHeight(); ++y)
            if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) (a.getWidth() * da.pixelStride)) != 0)
                return false;

        return true;
    }

    // A copy of an image that keeps only the pixels inside a circle, clear elsewhere.
    inline juce::Image insideCircle (const juce::Image& image, juce::Point<float> centre, float radius)
    {
        juce::Image kept (juce::Image::ARGB, image.getWidth(), image.getHeight(), true);
        juce::Graphics g (kept);
        juce::Path circle;
        circle.addEllipse (juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre));
        g.reduceClipRegion (circle);
        g.drawImageAt (image, 0, 0);
        return kept;
    }
}
