#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A rotary knob drawn as one frame of a filmstrip sheet, chosen by the knob's
// position, inside a ring of eleven printed tick marks. Dragging, values and
// ranges are the framework slider's own behaviour.
class SpriteKnob : public juce::Slider
{
public:
    SpriteKnob();
    ~SpriteKnob() override;

    void paint (juce::Graphics& g) override;

    // The sheet of frames: frame width and height in pixels, the number of frames
    // (the first at the minimum position) and how many frames one row holds.
    void setFilmstrip (juce::Image sheet, int frameWidth, int frameHeight, int frameCount, int framesPerRow);

    // Frame shown at a position `proportion` (0..1) of the range, for a sheet of `frameCount` frames.
    static int frameIndexFor (float proportion, int frameCount);

    // Where frame `index` lies on the sheet; empty when it does not lie wholly on the sheet.
    static juce::Rectangle<int> sourceRectFor (int index, int frameWidth, int frameHeight, int framesPerRow,
                                               int sheetWidth, int sheetHeight);

    // Where the frame is drawn in a knob of `width` × `height`: the largest rectangle of
    // the frame's aspect ratio that fits, centred, shrunk to 0.9 about its centre.
    static juce::Rectangle<int> destinationFor (float width, float height, int frameWidth, int frameHeight);

    // Tick mark t (0..10) of a knob of `width` × `height`, from its inner to its outer end.
    static juce::Line<float> tickLine (int t, float width, float height);
    static bool isMajorTick (int t) noexcept { return t == 0 || t == 5 || t == 10; }

    static constexpr int numTicks = 11;

private:
    juce::Image filmstrip;
    int frameWidth = 0;
    int frameHeight = 0;
    int numFrames = 301;
    int framesPerRow = 10;
    bool drawFilmstrip = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpriteKnob)
};
