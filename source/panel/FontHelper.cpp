/*
 * Creates fonts in the default sans-serif typeface by height and style; makeBoldFont passes the
 * style name "Bold" through makeFont.
 */
#include "FontHelper.h"

namespace FontHelper
{
    juce::Font makeFont (float height, const juce::String& style)
    {
       #if JUCE_MAJOR_VERSION >= 8
        return juce::Font (juce::FontOptions().withHeight (height).withStyle (style));
       #else
        // Older JUCE takes the typeface name explicitly.
        return juce::Font (juce::Font::getDefaultSansSerifFontName(), style, height);
       #endif
    }

    juce::Font makeBoldFont (float height)
    {
        return makeFont (height, "Bold");
    }
}
