/*
 * Shows a level as one frame of a pre-rendered sheet. pushLevel stores each reading in a
 * three-slot ring buffer and uses their mean. paint picks the sheet and frame from that mean and
 * the active flag.
 */
#include "VUMeter.h"

#include <cmath>

VUMeter::VUMeter() = default;
VUMeter::~VUMeter() = default;

void VUMeter::setSheets (juce::Image lit, juce::Image unlit)
{
    litSheet = std::move (lit);
    unlitSheet = std::move (unlit);
    repaint();
}

void VUMeter::pushLevel (float db)
{
    // The slots start at 0 dB, so the first -20 dB push averages to about -6.7 dB.
    averageBuffer[(size_t) writeIndex] = db;

    float sum = 0.0f;
    for (auto reading : averageBuffer)
        sum += reading;

    levelDb = averageBuffer.empty() ? 0.0f : sum / (float) averageBuffer.size();
    writeIndex = writeIndex + 1 < (int) averageBuffer.size() ? writeIndex + 1 : 0;
    repaint();
}

void VUMeter::setActive (bool shouldBeActive)
{
    isActive = shouldBeActive;
    repaint();
}

int VUMeter::frameIndexFor (float db)
{
    // A NaN reading would make the rounding below undefined; it shows the rest position.
    if (std::isnan (db) || db < -40.0f)
        return 0;

    // This maps -40…+9 dB linearly onto frames 0…84, capping anything above +9. For example, 0 dB
    // gives 68.6, which rounds to frame 69.
    const auto x = (juce::jmin (db, 9.0f) + 40.0f) / 49.0f * 84.0f;
    return juce::jlimit (0, numFrames - 1, (int) std::round (x));
}

juce::Rectangle<int> VUMeter::sourceRectFor (int index)
{
    // Index 23 lies at 1500, 1000 on the sheet.
    return { frameSize * (index % framesPerRow), frameSize * (index / framesPerRow), frameSize, frameSize };
}

void VUMeter::paint (juce::Graphics& g)
{
    const auto& sheet = isActive ? litSheet : unlitSheet;

    if (sheet.isNull())
        return;

    const auto index = isActive ? frameIndexFor (levelDb) : 0;
    const auto frame = sheet.getClippedImage (sourceRectFor (index));

    if (frame.isNull())
        return;

    g.drawImage (frame, getLocalBounds().toFloat(), juce::RectanglePlacement::centred);
}
