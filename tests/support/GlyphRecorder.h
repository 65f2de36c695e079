#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <vector>

// A software renderer that also notes every glyph it draws: the character, where
// it stands (in the coordinates of what is being painted), and the colour and
// font it is drawn in. Lets a test read back which texts a paint routine drew
// and in which colours, without depending on fonts' pixels or on the art
// beneath the text.
class GlyphRecorder : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    struct Glyph
    {
        juce::juce_wchar character;
        juce::Point<float> origin;  // left end of the glyph's baseline
        juce::Colour colour;
        float fontHeight;
    };

    explicit GlyphRecorder (const juce::Image& target) : juce::LowLevelGraphicsSoftwareRenderer (target) {}

    void drawGlyph (int glyphNumber, const juce::AffineTransform& transform) override
    {
        glyphs.push_back ({ characterFor (stack->font, glyphNumber),
                            juce::Point<float>().transformedBy (stack->transform.getTransformWith (transform)),
                            stack->fillType.colour,
                            stack->font.getHeight() });
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, transform);
    }

    // The glyphs whose origins lie in an area, in the order they were drawn.
    std::vector<Glyph> glyphsIn (juce::Rectangle<float> area) const
    {
        std::vector<Glyph> found;
        for (const auto& glyph : glyphs)
            if (area.contains (glyph.origin))
                found.push_back (glyph);
        return found;
    }

    // The characters drawn in an area, in drawing order. Blanks are never drawn,
    // so they do not appear.
    juce::String textIn (juce::Rectangle<float> area) const
    {
        juce::String text;
        for (const auto& glyph : glyphsIn (area))
            text += juce::String::charToString (glyph.character);
        return text;
    }

    // A text as textIn reports it.
    static juce::String withoutBlanks (const juce::String& text) { return text.removeCharacters (" \t\n"); }

    std::vector<Glyph> glyphs;

private:
    // The glyph numbers of the font's typeface mapped back to printable ASCII characters.
    static juce::juce_wchar characterFor (const juce::Font& font, int glyphNumber)
    {
        const auto typeface = font.getTypefacePtr();
        if (typeface == nullptr)
            return '?';

        static std::map<juce::String, std::map<int, juce::juce_wchar>> tables;
        auto& table = tables[typeface->getName() + "/" + typeface->getStyle()];

        if (table.empty())
        {
            for (juce::juce_wchar c = 33; c < 127; ++c)
            {
                juce::Array<int> numbers;
                juce::Array<float> offsets;
                font.getGlyphPositions (juce::String::charToString (c), numbers, offsets);
                if (numbers.size() == 1)
                    table.emplace (numbers[0], c);
            }
        }

        const auto found = table.find (glyphNumber);
        return found != table.end() ? found->second : (juce::juce_wchar) '?';
    }
};
