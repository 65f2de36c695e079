#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The menu bar's button. With a label it is a dark rounded text button; with
// an empty label it shows its drawable icon or, without one, a drawn gear or an
// undo or redo arrow, optionally over a round hover background.
class IconButton : public juce::Button
{
public:
    enum IconType : int
    {
        iconNone = 0,
        iconGear = 1,
        iconUndo = 4,
        iconRedo = 5
    };

    explicit IconButton (const juce::String& buttonName);
    ~IconButton() override;

    void setLabel (const juce::String& newLabel);
    void setIcon (std::unique_ptr<juce::Drawable> newIcon);
    void setIconType (IconType newType);
    void setIconSize (float width, float height);
    void setHoverBackground (bool shouldDraw);

    const juce::String& getLabel() const noexcept { return label; }
    const juce::Drawable* getIcon() const noexcept { return icon.get(); }
    IconType getIconType() const noexcept { return iconType; }
    bool hasCustomIconSize() const noexcept { return useCustomIconSize; }
    juce::Point<float> getCustomIconSize() const noexcept { return customIconSize; }
    bool drawsHoverBackground() const noexcept { return hoverBackground; }

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    void paintText (juce::Graphics& g, bool highlighted, bool down, float alphaFactor);
    void paintIcon (juce::Graphics& g, bool highlighted, bool down, float alphaFactor);
    void paintGear (juce::Graphics& g, juce::Rectangle<float> r, float alphaFactor) const;
    void paintArrow (juce::Graphics& g, juce::Rectangle<float> r, bool highlighted, bool down,
                     float alphaFactor) const;

    juce::String label;
    std::unique_ptr<juce::Drawable> icon;
    IconType iconType = iconNone;
    bool useCustomIconSize = false;
    juce::Point<float> customIconSize { 0.0f, 0.0f };
    bool hoverBackground = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
};
