/*
 * Checks three image-drawn panel widgets (the power button, the text button and the toggle switch)
 * by painting them into off-screen images and reading pixels. It also checks their names,
 * click-toggling, icon colours and stroke widths. solid makes one-colour images to use as plates
 * or lever pictures. paintButton calls a widget's own paint routine with a chosen hover and press
 * state, so no window or mouse events are needed.
 */
#include <gtest/gtest.h>

#include "PanelTestHelpers.h"
#include "panel/ImagePowerButton.h"
#include "panel/ImageTextButton.h"
#include "panel/ToggleSwitch.h"

namespace
{
    // The image is cleared to a single colour. The default 10×10 size is smaller than any widget
    // here, so a pixel in the plate colour at a far corner shows the image was stretched.
    juce::Image solid (juce::Colour colour, int w = 10, int h = 10)
    {
        juce::Image image (juce::Image::ARGB, w, h, true);
        image.clear (image.getBounds(), colour);
        return image;
    }

    // Paints a button in a given hover/press state into a fresh image.
    template <typename ButtonType>
    juce::Image paintButton (ButtonType& button, bool highlighted, bool down)
    {
        // The image is sized from the button, so the button must be given a size first. It starts
        // cleared, so pixels the widget does not paint keep alpha 0.
        juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
        juce::Graphics g (image);
        button.paintButton (g, highlighted, down);
        return image;
    }
}

TEST (ImageWidgets, NamesAndToggling)
{
    ImagePowerButton power;
    ImageTextButton text;
    ToggleSwitch lever;

    EXPECT_EQ (power.getName(), "PowerButton");
    // The text button and the switch share the name "Button", while the power button has a name of
    // its own.
    EXPECT_EQ (text.getName(), "Button");
    EXPECT_EQ (lever.getName(), "Button");
    EXPECT_TRUE (power.getClickingTogglesState());
    // Clicking the text button does not toggle it, unlike the power button and the switch.
    EXPECT_FALSE (text.getClickingTogglesState());
    EXPECT_TRUE (lever.getClickingTogglesState());
}

TEST (ImageWidgets, PlateFallbackAndOverlays)
{
    ImagePowerButton button;
    button.setSize (80, 80);

    // A point of the plate away from the symbol and the rounded corners.
    const auto px = 10, py = 40;

    // With no plate image set, the plate is painted in a flat fallback colour.
    EXPECT_EQ (paintButton (button, false, false).getPixelAt (px, py), juce::Colour (0xff555555));

    // The expected colours blend the given overlay colours onto the fallback plate colour, one for
    // pressed and one for hovered.
    const auto pressed = juce::Colour (0xff555555).overlaidWith (juce::Colour (0x59000000));
    const auto hovered = juce::Colour (0xff555555).overlaidWith (juce::Colour (0x14ffffff));
    const auto down = paintButton (button, true, true).getPixelAt (px, py);
    const auto over = paintButton (button, true, false).getPixelAt (px, py);

    // Only the red channel is compared, within 1, since blending rounds each channel.
    EXPECT_NEAR (down.getRed(), pressed.getRed(), 1);
    EXPECT_NEAR (over.getRed(), hovered.getRed(), 1);
    // The fallback plate has rounded corners, so its corner pixel stays transparent.
    EXPECT_EQ (paintButton (button, false, false).getPixelAt (0, 0).getAlpha(), 0);  // rounded corner

    // With a plate image, the image is stretched over the whole bounds, corners included, so (0,
    // 0) takes the image's colour.
    button.setPlateImage (solid (juce::Colour (0xff203040)));
    EXPECT_EQ (paintButton (button, false, false).getPixelAt (px, py), juce::Colour (0xff203040));
    EXPECT_EQ (paintButton (button, false, false).getPixelAt (0, 0), juce::Colour (0xff203040));  // stretched over all of it
}

TEST (ImageWidgets, PowerSymbolColourFollowsToggleStateAndEnablement)
{
    // The button needs a parent so that disabling the parent disables it, as it does at the end of
    // this test.
    juce::Component parent;
    ImagePowerButton button;
    parent.addAndMakeVisible (button);

    button.setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (button.getCurrentIconColour(), juce::Colour (0x73ffffff));

    button.setIconColourOn (juce::Colour (0xfaffffff));
    // A new on colour has no effect while the button is off.
    EXPECT_EQ (button.getCurrentIconColour(), juce::Colour (0x73ffffff));

    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (button.getCurrentIconColour(), juce::Colour (0xfaffffff));

    // When disabled, the icon uses one colour whatever the toggle state.
    parent.setEnabled (false);
    EXPECT_EQ (button.getCurrentIconColour(), juce::Colour (0x59ffffff));
    button.setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (button.getCurrentIconColour(), juce::Colour (0x59ffffff));
}

TEST (ImageWidgets, PowerSymbolStrokeWidth)
{
    ImagePowerButton button;
    // The numbers fit a width of 0.085 × s with s = 0.55 × the smaller side, and a floor of 2. For
    // 40 × 40, s = 22 and 0.085 × 22 = 1.87, so the width is 2. For 100 × 60, s = 33.
    EXPECT_FLOAT_EQ (button.getStrokeWidthFor (40.0f, 40.0f), 2.0f);      // 0.085 × 22 is below 2
    EXPECT_FLOAT_EQ (button.getStrokeWidthFor (100.0f, 100.0f), 4.675f);
    EXPECT_FLOAT_EQ (button.getStrokeWidthFor (100.0f, 60.0f), 0.085f * 33.0f);
}

TEST (ImageWidgets, PowerSymbolIsARingOpenAtTheTopWithAStem)
{
    ImagePowerButton button;
    button.setSize (100, 100);
    // On, so the symbol is drawn in the on colour. The black plate makes any bright pixel part of
    // the symbol.
    button.setToggleState (true, juce::dontSendNotification);
    button.setPlateImage (solid (juce::Colours::black));

    const auto image = paintButton (button, false, false);
    // s = 55, r = 19.25 around (50, 50).
    EXPECT_GT (image.getPixelAt (50, 50 + 19).getRed(), 200);       // bottom of the ring
    EXPECT_GT (image.getPixelAt (50 - 19, 50).getRed(), 200);       // left of the ring
    EXPECT_GT (image.getPixelAt (50, 50 - 15).getRed(), 200);       // the stem
    EXPECT_LT (image.getPixelAt (50 - 7, 50 - 18).getRed(), 60);    // the gap at the top
    EXPECT_LT (image.getPixelAt (50, 50).getRed(), 60);             // the centre is empty
}

TEST (ImageWidgets, TextButtonDrawsItsTextInItsColourInsideThePadding)
{
    ImageTextButton button;
    button.setButtonText ("Warm");
    button.setSize (98, 48);
    button.setFontHeight (21.6f);
    button.setPlateImage (solid (juce::Colours::black));
    button.setTextColour (juce::Colour (0xffff0000));

    // The text bounds are inset by 4 on every side, so 98 × 48 becomes 90 × 40 at (4, 4).
    EXPECT_EQ (button.getTextBounds(), juce::Rectangle<int> (4, 4, 90, 40));

    const auto image = paintButton (button, false, false);
    // Red text on a black plate: every pixel with strong red must lie inside the text bounds. More
    // than 20 such pixels shows the text was really drawn.
    int redPixels = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getRed() > 128)
            {
                ++redPixels;
                EXPECT_TRUE (button.getTextBounds().contains (x, y)) << x << ", " << y;
            }
    EXPECT_GT (redPixels, 20);
}

TEST (ImageWidgets, LowTextButtonDrawsNoText)
{
    ImageTextButton button;
    button.setButtonText ("Clean");
    button.setSize (60, 8);
    button.setPlateImage (solid (juce::Colours::black));

    // At a height of 8, the 4-pixel padding above and below leaves no room, so the text bounds are
    // 0 high.
    EXPECT_EQ (button.getTextBounds().getHeight(), 0);

    const auto image = paintButton (button, false, false);
    // The plate is black, so any brightness at all would be text.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            EXPECT_EQ (image.getPixelAt (x, y).getBrightness(), 0.0f) << x << ", " << y;  // no white text anywhere
}

TEST (ImageWidgets, SwitchShowsTheImageOfItsStateAndNothingWhenThatIsMissing)
{
    ToggleSwitch lever;
    lever.setSize (52, 52);
    lever.setImages (solid (juce::Colour (0xff0000ff)), solid (juce::Colour (0xff00ff00)));

    // Off state shows the first image. Exact equality while highlighted and pressed shows the
    // switch draws no hover or press overlay.
    EXPECT_EQ (paintButton (lever, true, true).getPixelAt (26, 26), juce::Colour (0xff0000ff));  // no overlay either
    lever.setToggleState (true, juce::dontSendNotification);
    // The bottom-left corner also shows the on image, so the picture is stretched over the whole
    // switch.
    EXPECT_EQ (paintButton (lever, false, false).getPixelAt (0, 51), juce::Colour (0xff00ff00));

    // With no image for the on state, nothing is drawn, even though an off image is set.
    lever.setImages (solid (juce::Colour (0xff0000ff)), {});
    EXPECT_TRUE (PanelTest::isTransparent (paintButton (lever, false, false)));
}
