/*
 * Draws a button plate by stretching the picture over the bounds, or filling a grey rounded
 * rectangle when there is none, then tinting it.
 */
#include "PlateDrawing.h"

namespace PlateDrawing
{
    void drawPlate (juce::Graphics& g, const juce::Image& plate, juce::Rectangle<float> bounds,
                    bool highlighted, bool down)
    {
        if (plate.isNull())
        {
            g.setColour (juce::Colours::darkgrey);
            g.fillRoundedRectangle (bounds, cornerSize);
        }
        else
        {
            g.drawImage (plate, bounds, juce::RectanglePlacement::stretchToFit);
        }

        if (highlighted || down)
        {
            // When the button is both down and hovered, the down overlay wins.
            g.setColour (juce::Colour (down ? downOverlay : hoverOverlay));
            g.fillRoundedRectangle (bounds, cornerSize);
        }
    }
}
