#include "DialogLookAndFeel.h"

#include "panel/FontHelper.h"

#include <cmath>

namespace
{
    int roundPixel (float x) { return (int) std::round (x); }
}

DialogLookAndFeel::DialogLookAndFeel()
{
    setColour (juce::AlertWindow::textColourId, juce::Colour (0xdcd2e1ebu));
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff161c22u));
    setColour (juce::TextEditor::textColourId, juce::Colour (0xffeff5ffu));
    setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xffffffffu));
    setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff384452u));
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff4eff24u));
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xffeff5ffu));
}

DialogLookAndFeel::~DialogLookAndFeel() = default;

void DialogLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool highlighted, bool down)
{
    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();
    const juce::Rectangle<float> b (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f));

    // The same face as the menu bar's text buttons, so the two match.
    const juce::Colour face (0xff181e24u);
    g.setColour (down ? face.brighter (0.18f) : highlighted ? face.brighter (0.12f) : face);
    g.fillRoundedRectangle (b, 5.0f);

    g.setColour (juce::Colour (0xff384452u));
    g.drawRoundedRectangle (b, 5.0f, 1.0f);
}

juce::Font DialogLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return FontHelper::makeBoldFont (juce::jmin (0.9f * (float) buttonHeight, 16.0f));
}

juce::Font DialogLookAndFeel::getAlertWindowTitleFont() { return FontHelper::makeBoldFont (20.0f); }
juce::Font DialogLookAndFeel::getAlertWindowMessageFont() { return FontHelper::makeFont (16.0f, "Regular"); }

// The framework's look draws a field inside an alert window as a bare underline
// and never shows its focus. The name field here gets a full outline that turns
// bright while the user types into it.
void DialogLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
    g.fillRect (0, 0, width, height);
}

void DialogLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    if (! editor.isEnabled())
        return;

    // The outline colours come from this look, not from the field: an alert
    // window stamps its combo-box outline colour onto every field it adds.
    if (editor.hasKeyboardFocus (true) && ! editor.isReadOnly())
    {
        g.setColour (findColour (juce::TextEditor::focusedOutlineColourId));
        g.drawRect (0, 0, width, height, 2);
    }
    else
    {
        g.setColour (findColour (juce::TextEditor::outlineColourId));
        g.drawRect (0, 0, width, height, 1);
    }
}

juce::Array<juce::Rectangle<int>> DialogLookAndFeel::buttonBounds (int numButtons, float width, float height)
{
    juce::Array<juce::Rectangle<int>> result;
    const float top = 0.72f * height;
    const float buttonHeight = 0.18f * height;

    if (numButtons >= 2)
    {
        const float buttonWidth = 0.3f * width;
        const float gap = 0.03f * width;
        for (const float left : { 0.5f * width - buttonWidth - 0.5f * gap, 0.5f * width + 0.5f * gap })
            result.add ({ roundPixel (left), roundPixel (top), roundPixel (buttonWidth), roundPixel (buttonHeight) });
    }
    else if (numButtons == 1)
    {
        const float buttonWidth = 0.34f * width;
        result.add ({ roundPixel ((width - buttonWidth) * 0.5f), roundPixel (top), roundPixel (buttonWidth),
                      roundPixel (buttonHeight) });
    }

    return result;
}

void DialogLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert,
                                      const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    const auto W = (float) alert.getWidth();
    const auto H = (float) alert.getHeight();

    // The framework lays the buttons out along the bottom edge; this look wants
    // them at fixed fractions of the dialog, so they are moved on every paint.
    const auto places = buttonBounds (alert.getNumButtons(), W, H);
    int placed = 0;
    for (auto* child : alert.getChildren())
    {
        if (placed >= places.size())
            break;
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            button->setBounds (places.getReference (placed++));
    }

    const juce::Rectangle<float> body (0.0f, 0.0f, W, H);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff131415u), 0.0f, 0.0f,
                                             juce::Colour (0xff0e0f10u), 0.0f, H, false));
    g.fillRoundedRectangle (body, 5.0f);

    g.setColour (juce::Colour (0xffd2e1ebu));
    g.drawRoundedRectangle (body, 5.0f, 1.0f);

    // No alert icon, whatever the dialog's icon type: the text sits centred.
    const float layoutWidth = textLayout.getWidth();
    const float layoutHeight = textLayout.getHeight();
    const juce::Rectangle<float> textBounds (
        (float) roundPixel ((float) textArea.getX() + ((float) textArea.getWidth() - layoutWidth) * 0.5f),
        (float) roundPixel ((float) textArea.getY() + 0.1f * (float) textArea.getHeight()),
        (float) roundPixel (layoutWidth), (float) roundPixel (layoutHeight));
    textLayout.draw (g, textBounds);
}
