#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Draws the menu bar's popup menus. The three sizes follow the bar's height,
// so the menus scale with the editor window.
class MenuBarLookAndFeel : public juce::LookAndFeel_V4
{
public:
    MenuBarLookAndFeel();
    ~MenuBarLookAndFeel() override;

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    // Sets the three sizes from the height of the bar the menus hang from.
    void setSizesForBarHeight (int barHeight);

    // Where an item's parts go: the inner band, the "Make Default" check box
    // (only on that row) and the text.
    struct ItemLayout
    {
        juce::Rectangle<int> band;
        bool hasCheckBox = false;
        juce::Rectangle<float> checkBox;
        juce::Rectangle<float> text;
    };
    static ItemLayout layoutItem (juce::Rectangle<int> area, const juce::String& text);

    float itemFontSize = 14.0f;
    float headerFontSize = 13.0f;
    int itemHeight = 30;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuBarLookAndFeel)
};
