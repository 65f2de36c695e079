#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

// A needle meter drawn as one frame of a sheet of pre-rendered needle positions:
// the lit sheet while active, the unlit sheet (needle at rest) while not. It
// smooths by averaging the last three readings it was given; it has no timer.
class VUMeter : public juce::Component
{
public:
    VUMeter();
    ~VUMeter() override;

    void paint (juce::Graphics& g) override;

    void setSheets (juce::Image lit, juce::Image unlit);
    void pushLevel (float db);
    void setActive (bool shouldBeActive);

    float getLevelDb() const noexcept { return levelDb; }
    bool getActive() const noexcept { return isActive; }

    // Frame shown for a level in dB while active (-40 dB → 0 … +9 dB → 84).
    static int frameIndexFor (float db);

    // Where frame `index` lies on a sheet.
    static juce::Rectangle<int> sourceRectFor (int index);

    static constexpr int frameSize = 500;
    static constexpr int framesPerRow = 10;
    static constexpr int numFrames = 85;

private:
    juce::Image litSheet;
    juce::Image unlitSheet;
    float levelDb = -40.0f;
    bool isActive = true;
    std::vector<float> averageBuffer = std::vector<float> (3, 0.0f);
    int writeIndex = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VUMeter)
};
