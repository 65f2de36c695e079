/*
 * Paints IconButtons straight into images and checks sampled pixels against expected colours. The
 * cases cover the text-mode face and outline, the arrow icons and their mirroring, the hover fill,
 * and the drawn gear or a drawable that replaces it. Each case builds a fresh button and sets its
 * label or icon type, bounds, icon size and enabled state. It then calls paintButton through the
 * paint helper, passing the mouse flags as arguments, so no real mouse is involved. colourNear
 * compares channel by channel with a tolerance, which leaves room for antialiasing and blending.
 */
#include <gtest/gtest.h>

#include "editor/IconButton.h"

namespace
{
    // Paints the button alone on a transparent image with the given flags.
    juce::Image paint (IconButton& button, bool highlighted, bool down)
    {
        // The image starts fully transparent, so any pixel the button leaves unpainted reads as
        // alpha 0.
        juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
        juce::Graphics g (image);
        button.paintButton (g, highlighted, down);
        return image;
    }

    ::testing::AssertionResult colourNear (juce::Colour actual, juce::uint32 expected, int tolerance = 2)
    {
        const juce::Colour e (expected);
        // A channel fails only when it differs by more than the tolerance; a difference of exactly
        // the tolerance still passes.
        const auto off = [&] (int a, int b) { return std::abs (a - b) > tolerance; };
        if (off (actual.getAlpha(), e.getAlpha()) || off (actual.getRed(), e.getRed())
            || off (actual.getGreen(), e.getGreen()) || off (actual.getBlue(), e.getBlue()))
            return ::testing::AssertionFailure() << "got " << actual.toDisplayString (true) << ", expected "
                                                 << e.toDisplayString (true);
        return ::testing::AssertionSuccess();
    }
}

TEST (IconButton, TextModeFaceFollowsTheMouseAndDimsWhenDisabled)
{
    struct Case { bool enabled, highlighted, down; juce::uint32 face; };
    // The disabled face keeps the enabled red, green and blue and only lowers its alpha.
    const Case cases[] = {
        { true, false, false, 0xff181e24 },
        { true, true, false, 0xff30363b },
        { true, false, true, 0xff3b4045 },
        { true, true, true, 0xff3b4045 },   // down wins over highlighted
        { false, false, false, 0x59181e24 },
    };

    for (const auto& c : cases)
    {
        IconButton button ("Save");
        button.setLabel ("Save");
        button.setBounds (0, 0, 115, 42);
        button.setEnabled (c.enabled);

        const auto image = paint (button, c.highlighted, c.down);
        // (6, 21) sits near the left edge at mid height and (57, 2) near the top centre, both away
        // from the label, so both read the plain face.
        EXPECT_TRUE (colourNear (image.getPixelAt (6, 21), c.face))
            << "enabled " << c.enabled << " highlighted " << c.highlighted << " down " << c.down;
        EXPECT_TRUE (colourNear (image.getPixelAt (57, 2), c.face));
    }
}

TEST (IconButton, TextModeOutlineAndLabel)
{
    IconButton button ("Preset");
    button.setLabel ("MMMM");
    button.setBounds (0, 0, 240, 42);

    const auto image = paint (button, false, false);
    EXPECT_TRUE (colourNear (image.getPixelAt (120, 0), 0xff384452, 40)) << "outline along the top edge";

    // The label sits in the middle of the button, in the light ink.
    int inked = 0;
    // Row 21 is the middle of the 42-pixel height. More than four pixels in the ink colour show
    // that the label is drawn, while x = 30 and x = 210 keep the face, so the text stays clear of
    // both ends.
    for (int x = 0; x < 240; ++x)
        if (colourNear (image.getPixelAt (x, 21), 0xffdce6f0, 20))
            ++inked;
    EXPECT_GT (inked, 4);
    EXPECT_TRUE (colourNear (image.getPixelAt (30, 21), 0xff181e24));
    EXPECT_TRUE (colourNear (image.getPixelAt (210, 21), 0xff181e24));
}

TEST (IconButton, ArrowBoxFillShowsOnlyUnderTheMouse)
{
    struct Case { bool enabled, highlighted, down; juce::uint32 fill; };
    const Case cases[] = {
        { true, false, false, 0x00000000 },
        { true, true, false, 0x28ffffff },
        { true, true, true, 0x3cffffff },
        { false, false, false, 0x00000000 },
    };

    for (const auto& c : cases)
    {
        IconButton undo ("Undo");
        undo.setIconType (IconButton::iconUndo);
        // The hover background is turned off here, yet the table expects a fill when highlighted,
        // so the arrow box fill does not depend on that setting.
        undo.setHoverBackground (false);
        undo.setBounds (0, 0, 42, 42);
        undo.setIconSize (28.672f, 28.672f);
        undo.setEnabled (c.enabled);

        const auto image = paint (undo, c.highlighted, c.down);
        EXPECT_TRUE (colourNear (image.getPixelAt (7, 21), c.fill, 3))
            << "enabled " << c.enabled << " highlighted " << c.highlighted << " down " << c.down;
    }
}

TEST (IconButton, ArrowGlyphIsInkedAndMirroredForRedo)
{
    for (auto type : { IconButton::iconUndo, IconButton::iconRedo })
    {
        IconButton button ("Arrow");
        button.setIconType (type);
        button.setBounds (0, 0, 42, 42);
        button.setIconSize (28.672f, 28.672f);
        const auto image = paint (button, false, false);

        // The curve starts low on the right for undo, low on the left for redo.
        const int x = type == IconButton::iconUndo ? 31 : 42 - 1 - 31;
        EXPECT_TRUE (colourNear (image.getPixelAt (x, 26), 0xffdce6f0, 12)) << (int) type;
    }
}

TEST (IconButton, HoverBackgroundOnlyWhenEnabledHoveredAndWanted)
{
    struct Case { bool enabled, highlighted, down, wanted; juce::uint32 fill; };
    const Case cases[] = {
        { true, false, false, true, 0x00000000 },
        { true, true, false, true, 0x28ffffff },
        { true, true, true, true, 0x3cffffff },
        { false, true, false, true, 0x00000000 },
        { true, true, false, false, 0x00000000 },
    };

    for (const auto& c : cases)
    {
        IconButton settings ("Settings");
        settings.setIconType (IconButton::iconGear);
        // Only the case that is enabled, highlighted and wanted expects a fill at (25, 9).
        // Disabling the button or not wanting the background leaves that pixel transparent even
        // under the mouse.
        settings.setHoverBackground (c.wanted);
        settings.setBounds (0, 0, 51, 51);
        settings.setIconSize (25.6f, 25.6f);
        settings.setEnabled (c.enabled);

        const auto image = paint (settings, c.highlighted, c.down);
        EXPECT_TRUE (colourNear (image.getPixelAt (25, 9), c.fill, 3))
            << "enabled " << c.enabled << " highlighted " << c.highlighted << " wanted " << c.wanted;
    }
}

TEST (IconButton, DrawnGearHasASolidHubAndADrawableReplacesIt)
{
    IconButton settings ("Settings");
    settings.setIconType (IconButton::iconGear);
    settings.setBounds (0, 0, 51, 51);
    settings.setIconSize (25.6f, 25.6f);
    // The centre pixel of the 51-pixel button falls on the drawn gear's hub, which is painted in
    // the ink colour.
    EXPECT_TRUE (colourNear (paint (settings, false, false).getPixelAt (25, 25), 0xffdce6f0, 8));

    auto square = std::make_unique<juce::DrawableRectangle>();
    square->setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0.0f, 0.0f, 24.0f, 24.0f)));
    square->setFill (juce::Colours::red);
    settings.setIcon (std::move (square));
    settings.setEnabled (false);

    // The drawable is drawn at full strength, even on a disabled button, inside its box.
    const auto image = paint (settings, false, false);
    EXPECT_TRUE (colourNear (image.getPixelAt (25, 25), 0xffff0000, 8));
    // A 25.6-pixel box centred in 51 pixels spans about 12.7 to 38.3, so y = 10 lies outside it
    // and stays transparent.
    EXPECT_TRUE (colourNear (image.getPixelAt (25, 10), 0x00000000, 8)) << "outside the 25.6-pixel icon box";
}
