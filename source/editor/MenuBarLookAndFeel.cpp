/*
 * Draws the menu bar's popup menus in a dark style: a gradient panel with a double border, rows
 * inset into a band that lights up under the pointer, bold text for ticked items, a check box on
 * the "Make Default" row and a drawn chevron for submenus. drawPopupMenuItem takes all row
 * geometry from the static layoutItem. The fonts and row height come from setSizesForBarHeight,
 * and until it runs the header's defaults apply.
 */
#include "MenuBarLookAndFeel.h"

#include "panel/FontHelper.h"

#include <cmath>

MenuBarLookAndFeel::MenuBarLookAndFeel() = default;
MenuBarLookAndFeel::~MenuBarLookAndFeel() = default;

void MenuBarLookAndFeel::setSizesForBarHeight (int barHeight)
{
    // All three scale linearly with the bar: a 60-pixel bar gives 16.8-point items, 19.2-point
    // headers and rows of round(19.8) = 20 pixels.
    const auto h = (float) barHeight;
    itemFontSize = 0.28f * h;
    headerFontSize = 0.32f * h;
    itemHeight = (int) std::round (0.33f * h);
}

MenuBarLookAndFeel::ItemLayout MenuBarLookAndFeel::layoutItem (juce::Rectangle<int> area, const juce::String& text)
{
    // The band is the row inset 4 pixels at each side and 1 at top and bottom, clamped so a tiny
    // row gives an empty band rather than a negative size.
    ItemLayout layout;
    layout.band = { area.getX() + 4, area.getY() + 1, juce::jmax (area.getWidth() - 8, 0),
                    juce::jmax (area.getHeight() - 2, 0) };
    const auto& r = layout.band;

    float tx = (float) (area.getX() + 16);
    // The jmax keeps the text width at zero or more; a 200-wide row gives 192 - 24 = 168, so the
    // text spans x+16 to x+184.
    float tw = (float) (juce::jmax (area.getWidth() - 8, 24) - 24);

    // The row is picked by its caption alone, ignoring case, so any item with that text gets a
    // check box.
    if (text.equalsIgnoreCase ("Make Default"))
    {
        // The box is about half the band's height, never over 18 pixels, and centred on the band
        // vertically.
        const float bs = juce::jmin (0.52f * (float) r.getHeight(), 18.0f);
        layout.hasCheckBox = true;
        layout.checkBox = { tx, (float) (r.getY() + r.getHeight() / 2) - 0.5f * bs, bs, bs };

        // The shift is capped at the text width so the width stays non-negative; a 30-pixel,
        // 200-wide row gives band 28, box 14.56 and shift 27, so the text starts at x+43 with
        // width 141.
        const float shift = juce::jmin (tw, (float) std::round (0.9f * (float) area.getHeight()));
        tx += shift;
        tw -= shift;
    }

    layout.text = { tx, (float) r.getY(), tw, (float) r.getHeight() };
    return layout;
}

void MenuBarLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // Both borders lie inside the window: the outer one inset 1 pixel, the translucent inner line
    // inset 3, with jmax keeping tiny menus from giving negative sizes.
    const juce::Rectangle<float> outer (1.0f, 1.0f, (float) juce::jmax (width - 2, 0), (float) juce::jmax (height - 2, 0));

    // The one-pixel margin is meant to be see-through. Where the desktop cannot
    // show see-through windows, the menu window is opaque and the margin would
    // show whatever the window held before, so it takes the menu's colour.
    if (! juce::Desktop::canUseSemiTransparentWindows())
        g.fillAll (juce::Colour (0xff101112u));

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff101112u), 0.0f, 0.0f,
                                             juce::Colour (0xff0f1011u), 0.0f, (float) height, false));
    g.fillRect (outer);

    g.setColour (juce::Colour (0xff384452u));
    g.drawRect (outer, 1.0f);

    g.setColour (juce::Colour (0xb44e4f51u));
    g.drawRect (juce::Rectangle<float> (3.0f, 3.0f, (float) juce::jmax (width - 6, 0), (float) juce::jmax (height - 6, 0)),
                1.0f);
}

void MenuBarLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                            bool, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                            const juce::String& text, const juce::String&, const juce::Drawable*,
                                            const juce::Colour*)
{
    // The line runs across the middle of the row, 8 pixels in from each side, and is skipped when
    // the row is too narrow to leave any length.
    if (isSeparator)
    {
        const auto left = (float) (area.getX() + 8);
        const auto right = (float) (area.getRight() - 8);
        if (right > left)
        {
            g.setColour (juce::Colour (0xff2a333du));
            g.drawHorizontalLine (area.getY() + area.getHeight() / 2, left, right);
        }
        return;
    }

    const auto layout = layoutItem (area, text);
    const auto& r = layout.band;

    // Only the inset band is filled, so the row's margins stay dark.
    if (isHighlighted)
    {
        g.setColour (juce::Colour (0x28ffffffu));
        g.fillRect (r);
        g.setColour (juce::Colours::white);
    }
    else
    {
        g.setColour (juce::Colour (0xf0e6eef2u));
    }

    // A ticked item is told apart by its bold text alone.
    g.setFont (isTicked ? FontHelper::makeBoldFont (itemFontSize) : FontHelper::makeFont (itemFontSize, "Regular"));

    if (layout.hasCheckBox)
    {
        const auto& box = layout.checkBox;
        const float bs = box.getWidth();

        // Fill and outline brightness follow the tick state, and the tick's points are fractions
        // of the box size so it grows with the fonts.
        g.setColour (juce::Colour (isTicked ? 0x34ffffffu : 0x14ffffffu));
        g.fillRoundedRectangle (box, 4.0f);
        g.setColour (juce::Colour (isTicked ? 0xdcb4c2d4u : 0x84b4c2d4u));
        g.drawRoundedRectangle (box, 4.0f, 1.1f);

        if (isTicked)
        {
            juce::Path tick;
            tick.startNewSubPath (box.getX() + 0.22f * bs, box.getY() + 0.5f * bs);
            tick.lineTo (box.getX() + 0.43f * bs, box.getY() + 0.78f * bs);
            tick.lineTo (box.getX() + 0.82f * bs, box.getY() + 0.24f * bs);
            g.setColour (juce::Colour (0xf0f5faffu));
            g.strokePath (tick, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
        // The row's text keeps the colour set last: bright when ticked, dim when not.
    }

    g.drawText (text, layout.text, juce::Justification::centredLeft, true);

    // The chevron takes the text's colour and sits 14 pixels in from the band's right edge.
    if (hasSubMenu)
    {
        const float cx = (float) (r.getX() + r.getWidth() - 14);
        const float cy = (float) (r.getY() + r.getHeight() / 2);
        juce::Path chevron;
        chevron.startNewSubPath (cx - 3.0f, cy - 4.0f);
        chevron.lineTo (cx + 1.5f, cy);
        chevron.lineTo (cx - 3.0f, cy + 4.0f);
        g.strokePath (chevron, juce::PathStrokeType (1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}

void MenuBarLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                     const juce::String& sectionName)
{
    g.setColour (juce::Colours::white);
    g.setFont (FontHelper::makeBoldFont (headerFontSize));
    g.drawText (sectionName.toUpperCase(),
                juce::Rectangle<int> (area.getX() + 10, area.getY(), juce::jmax (area.getWidth() - 20, 0),
                                      juce::jmax (area.getHeight(), 0)),
                juce::Justification::centredLeft, true);
}

juce::Font MenuBarLookAndFeel::getPopupMenuFont()
{
    return FontHelper::makeFont (itemFontSize, "Regular");
}

void MenuBarLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                    int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    // The base class still works out the width; only the height is replaced, so rows follow
    // setSizesForBarHeight instead of the standard height passed in.
    juce::LookAndFeel_V4::getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth,
                                                     idealHeight);
    idealHeight = isSeparator ? 6 : itemHeight;
}
