/*
 * Exercises two look-and-feel classes. The dialog one places alert-window buttons, draws their
 * faces and supplies fonts and colours. In the menu bar one, popup sizes scale with the bar height
 * and the item layout adds a check box for one row. Static layout helpers are checked as plain
 * rectangles, while drawing methods paint into off-screen images whose pixels are then sampled.
 * Tests that attach a look-and-feel to an AlertWindow detach it again before returning.
 */
#include <gtest/gtest.h>

#include "editor/DialogLookAndFeel.h"
#include "editor/MenuBarLookAndFeel.h"

namespace
{
    // Lets an expected list of rectangles be written inline and compared with the juce::Array that
    // buttonBounds returns.
    juce::Array<juce::Rectangle<int>> rects (std::initializer_list<juce::Rectangle<int>> list) { return list; }

    juce::Colour centrePixelOfButton (DialogLookAndFeel& lf, bool highlighted, bool down)
    {
        juce::TextButton button ("OK");
        button.setSize (120, 36);
        juce::Image image (juce::Image::ARGB, 120, 36, true);
        juce::Graphics g (image);
        // The hot pink passed in is never expected in the result, which shows that the face colour
        // comes from the look-and-feel alone.
        lf.drawButtonBackground (g, button, juce::Colours::hotpink, highlighted, down);
        return image.getPixelAt (60, 18);
    }
}

//==============================================================================
TEST (DialogLookAndFeel, PlacesOneOrTwoButtonsAtFixedFractions)
{
    // In a 400 x 200 dialog, two 120 x 36 buttons sit at x = 74 and x = 206, with a 12-pixel gap
    // and equal 74-pixel side margins. A single button widens to 136 and is centred at 132. Both
    // layouts end at y = 180. Three buttons still give two rectangles, and zero buttons give none.
    EXPECT_EQ (DialogLookAndFeel::buttonBounds (2, 400.0f, 200.0f), rects ({ { 74, 144, 120, 36 }, { 206, 144, 120, 36 } }));
    EXPECT_EQ (DialogLookAndFeel::buttonBounds (1, 400.0f, 200.0f), rects ({ { 132, 144, 136, 36 } }));
    EXPECT_EQ (DialogLookAndFeel::buttonBounds (3, 400.0f, 200.0f).size(), 2);
    EXPECT_TRUE (DialogLookAndFeel::buttonBounds (0, 400.0f, 200.0f).isEmpty());
}

TEST (DialogLookAndFeel, PaintingADialogMovesOnlyItsFirstTwoButtons)
{
    DialogLookAndFeel lf;
    juce::AlertWindow dialog ("Three", "Pick one", juce::MessageBoxIconType::NoIcon);
    dialog.setLookAndFeel (&lf);
    dialog.addButton ("One", 1);
    dialog.addButton ("Two", 2);
    dialog.addButton ("Three", 3);
    dialog.setSize (400, 200);

    juce::Array<juce::TextButton*> buttons;
    for (auto* child : dialog.getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*> (child))
            buttons.add (b);
    ASSERT_EQ (buttons.size(), 3);
    const auto thirdBefore = buttons[2]->getBounds();

    // Taking a snapshot paints the dialog, and painting is what moves the buttons, so their bounds
    // are only checked afterwards.
    dialog.createComponentSnapshot (dialog.getLocalBounds());

    EXPECT_EQ (buttons[0]->getBounds(), juce::Rectangle<int> (74, 144, 120, 36));
    EXPECT_EQ (buttons[1]->getBounds(), juce::Rectangle<int> (206, 144, 120, 36));
    EXPECT_EQ (buttons[2]->getBounds(), thirdBefore);
    dialog.setLookAndFeel (nullptr);
}

TEST (DialogLookAndFeel, AWarningDialogShowsNoIcon)
{
    DialogLookAndFeel lf;
    juce::AlertWindow dialog ("Delete Preset?", "Are you sure you want to delete \"Bass\"?",
                              juce::MessageBoxIconType::WarningIcon);
    dialog.setLookAndFeel (&lf);
    dialog.addButton ("Delete", 1);
    dialog.addButton ("Cancel", 0);
    dialog.setSize (400, 200);

    const auto image = dialog.createComponentSnapshot (dialog.getLocalBounds());

    // The framework's warning triangle would sit in the top-left corner; the body stays dark there.
    for (int y = 8; y < 120; y += 4)
        for (int x = 4; x < 40; x += 4)
        {
            // The grid covers x from 4 to 36 and y from 8 to 116 in steps of 4. Red and green both
            // staying under 0x30 at every point shows that nothing bright is painted there.
            const auto c = image.getPixelAt (x, y);
            EXPECT_LT (c.getRed(), 0x30) << x << ", " << y;
            EXPECT_LT (c.getGreen(), 0x30) << x << ", " << y;
        }
    dialog.setLookAndFeel (nullptr);
}

TEST (DialogLookAndFeel, ButtonFacesMatchTheMenuBarAndIgnoreTheGivenColour)
{
    DialogLookAndFeel lf;
    EXPECT_EQ (centrePixelOfButton (lf, false, false).getARGB(), 0xff181e24u);
    EXPECT_EQ (centrePixelOfButton (lf, true, false).getARGB(), 0xff30363bu);
    EXPECT_EQ (centrePixelOfButton (lf, false, true).getARGB(), 0xff3b4045u);
    EXPECT_EQ (centrePixelOfButton (lf, true, true).getARGB(), 0xff3b4045u);
}

TEST (DialogLookAndFeel, FontsAndColours)
{
    DialogLookAndFeel lf;
    juce::TextButton button;

    // The button font's height depends on the height passed in: 36 gives 16 and 10 gives 9, and
    // the font is bold in both cases.
    EXPECT_FLOAT_EQ (lf.getTextButtonFont (button, 36).getHeight(), 16.0f);
    EXPECT_FLOAT_EQ (lf.getTextButtonFont (button, 10).getHeight(), 9.0f);
    EXPECT_TRUE (lf.getTextButtonFont (button, 10).isBold());
    EXPECT_FLOAT_EQ (lf.getAlertWindowTitleFont().getHeight(), 20.0f);
    EXPECT_TRUE (lf.getAlertWindowTitleFont().isBold());
    EXPECT_FLOAT_EQ (lf.getAlertWindowMessageFont().getHeight(), 16.0f);
    EXPECT_FALSE (lf.getAlertWindowMessageFont().isBold());

    EXPECT_EQ (lf.findColour (juce::AlertWindow::textColourId).getARGB(), 0xdcd2e1ebu);
    EXPECT_EQ (lf.findColour (juce::TextEditor::backgroundColourId).getARGB(), 0xff161c22u);
    EXPECT_EQ (lf.findColour (juce::TextEditor::focusedOutlineColourId).getARGB(), 0xff4eff24u);
    EXPECT_EQ (lf.findColour (juce::TextButton::textColourOffId).getARGB(), 0xffeff5ffu);
}

//==============================================================================
TEST (MenuBarLookAndFeel, SizesFollowTheBarHeight)
{
    MenuBarLookAndFeel lf;
    EXPECT_FLOAT_EQ (lf.itemFontSize, 14.0f);
    EXPECT_FLOAT_EQ (lf.headerFontSize, 13.0f);
    EXPECT_EQ (lf.itemHeight, 30);

    // With a 64-pixel bar the item font is 64 * 0.28 = 17.92, the header font is 64 * 0.32 =
    // 20.48, and the item height is 64 / 3 ≈ 21.3, rounded to 21.
    lf.setSizesForBarHeight (64);
    EXPECT_FLOAT_EQ (lf.itemFontSize, 17.92f);
    EXPECT_FLOAT_EQ (lf.headerFontSize, 20.48f);
    EXPECT_EQ (lf.itemHeight, 21);
    EXPECT_FLOAT_EQ (lf.getPopupMenuFont().getHeight(), 17.92f);
    EXPECT_FALSE (lf.getPopupMenuFont().isBold());
}

TEST (MenuBarLookAndFeel, TheMakeDefaultRowGetsACheckBoxAndShiftsItsText)
{
    const auto layout = MenuBarLookAndFeel::layoutItem ({ 0, 0, 200, 30 }, "Make Default");
    // The band is inset 4 pixels at each side and 1 pixel at top and bottom. The check box starts
    // 16 pixels in and is centred on the row's middle at 15. The text moves 27 pixels right and
    // loses the same 27 from its 168-pixel width, which is 200 less 16 on each side.
    EXPECT_EQ (layout.band, juce::Rectangle<int> (4, 1, 192, 28));
    ASSERT_TRUE (layout.hasCheckBox);
    EXPECT_FLOAT_EQ (layout.checkBox.getWidth(), 14.56f);
    EXPECT_FLOAT_EQ (layout.checkBox.getX(), 16.0f);
    EXPECT_FLOAT_EQ (layout.checkBox.getY(), 15.0f - 7.28f);
    EXPECT_FLOAT_EQ (layout.text.getX(), 16.0f + 27.0f);
    EXPECT_FLOAT_EQ (layout.text.getWidth(), 168.0f - 27.0f);

    // The whole text is matched, ignoring case, so a longer text or only part of it gets no check
    // box.
    for (auto* text : { "make default", "MAKE DEFAULT", "Make default" })
        EXPECT_TRUE (MenuBarLookAndFeel::layoutItem ({ 0, 0, 200, 30 }, text).hasCheckBox) << text;
    for (auto* text : { "Make Defaults", "100%", "Default" })
        EXPECT_FALSE (MenuBarLookAndFeel::layoutItem ({ 0, 0, 200, 30 }, text).hasCheckBox) << text;
}

TEST (MenuBarLookAndFeel, NarrowItemsLoseTheirTextNotTheirCheckBox)
{
    const auto narrowDefault = MenuBarLookAndFeel::layoutItem ({ 0, 0, 40, 30 }, "Make Default");
    EXPECT_TRUE (narrowDefault.hasCheckBox);
    EXPECT_FLOAT_EQ (narrowDefault.text.getWidth(), 0.0f);
    EXPECT_FLOAT_EQ (narrowDefault.text.getX(), 16.0f + 8.0f);

    // Text width is the item width less 32, clamped at zero: 33 gives 1, and 32 or less gives 0.
    for (int width : { 32, 20, 0 })
        EXPECT_FLOAT_EQ (MenuBarLookAndFeel::layoutItem ({ 0, 0, width, 21 }, "Drum Smash").text.getWidth(), 0.0f)
            << width;
    EXPECT_FLOAT_EQ (MenuBarLookAndFeel::layoutItem ({ 0, 0, 33, 21 }, "Drum Smash").text.getWidth(), 1.0f);
}

TEST (MenuBarLookAndFeel, ItemHeightsAreFixedWhateverTheFrameworkProposes)
{
    MenuBarLookAndFeel lf;
    lf.setSizesForBarHeight (64);

    int width = 0, height = 0;
    // A separator is fixed at 6 pixels and any other item at the item height set from the bar, 21
    // here, whatever height the framework proposes.
    lf.getIdealPopupMenuItemSize ("---", true, 50, width, height);
    EXPECT_EQ (height, 6);

    lf.getIdealPopupMenuItemSize ("Vocal Leveler", false, 50, width, height);
    EXPECT_EQ (height, 21);
    EXPECT_GT (width, 0);
}

TEST (MenuBarLookAndFeel, HighlightedItemsGetALightBand)
{
    MenuBarLookAndFeel lf;
    juce::Image image (juce::Image::ARGB, 200, 30, true);
    {
        juce::Graphics g (image);
        // Filling black first makes the band's colour measurable and shows which pixels the band
        // leaves untouched.
        g.fillAll (juce::Colours::black);
        lf.drawPopupMenuItem (g, { 0, 0, 200, 30 }, false, true, true, false, false, "X", {}, nullptr, nullptr);
    }
    EXPECT_EQ (image.getPixelAt (150, 15).getARGB(), 0xff282828u);
    EXPECT_EQ (image.getPixelAt (2, 15).getARGB(), 0xff000000u) << "outside the inset band";
}

TEST (MenuBarLookAndFeel, BackgroundHasTwoOutlines)
{
    MenuBarLookAndFeel lf;
    juce::Image image (juce::Image::ARGB, 100, 60, true);
    {
        juce::Graphics g (image);
        lf.drawPopupMenuBackground (g, 100, 60);
    }
    // Whether the window can be semi-transparent decides the margin: it stays clear when it can
    // and is filled opaque when it cannot.
    if (juce::Desktop::canUseSemiTransparentWindows())
        EXPECT_EQ (image.getPixelAt (0, 30).getAlpha(), 0) << "a one-pixel margin stays clear";
    else
        EXPECT_EQ (image.getPixelAt (0, 30).getARGB(), 0xff101112u) << "an opaque menu window fills its margin";
    EXPECT_EQ (image.getPixelAt (1, 30).getARGB(), 0xff384452u);
    EXPECT_EQ (image.getPixelAt (50, 1).getARGB(), 0xff384452u);
    EXPECT_NE (image.getPixelAt (3, 30).getARGB(), image.getPixelAt (6, 30).getARGB()) << "the inner outline";
    EXPECT_EQ (image.getPixelAt (50, 30).getAlpha(), 0xff);
}
