// What the panel draws in each state of the plug-in. A crossed wire between two
// correct parts (a picture handed to the wrong widget, a state read from the
// wrong switch or not read at all, a frame count off by one) shows here as the
// wrong picture, frame or colour on screen. The expectations are drawn from the
// compiled-in pictures at run time and from the panel's colours, so they hold
// whatever the art looks like.

#include <gtest/gtest.h>

#include "PanelTestHelpers.h"
#include "engine/PluginProcessor.h"
#include "panel/KelvorGUI.h"
#include "panel/PanelImages.h"
#include "support/GlyphRecorder.h"

#include <array>

namespace
{
    using PanelImages::Role;

    constexpr int firstKnobChild = 0, inputMeterChild = 21, outputMeterChild = 22, firstSwitchChild = 27;

    const char* const knobIDs[] = { "input", "threshold", "ratio", "tubeDrive", "attack",
                                    "release", "mix", "stereoLink", "sidechainHPF", "output" };

    // The switches in the order the panel adds them as children, with the lever pair each shows.
    struct SwitchWiring
    {
        const char* parameterID;
        Role offImage, onImage;
    };

    const SwitchWiring switches[] = {
        { "sidechainOn",       Role::secondLeverOff, Role::secondLeverOn },
        { "externalSidechain", Role::secondLeverOff, Role::secondLeverOn },
        { "autoGain",          Role::firstLeverOff,  Role::firstLeverOn },
        { "autoRelease",       Role::firstLeverOff,  Role::firstLeverOn },
        { "transformer",       Role::secondLeverOff, Role::secondLeverOn },
        { "softClipper",       Role::firstLeverOff,  Role::firstLeverOn },
    };

    // The captions in the order the panel draws them, each with the switch (index above) it stands under.
    const std::pair<const char*, int> captions[] = {
        { "Ext SC", 1 }, { "SC HPF", 0 }, { "Auto Gain", 2 }, { "Auto Rel", 3 }, { "Transformer", 4 }, { "Soft Clip", 5 },
    };

    const juce::Colour captionLit { 0xffffffff }, captionDim { 0xaaffffff };

    // Meter readings (the louder channel of each pair) and the needle frames they show while lit.
    struct MeterLevels
    {
        float inPeak, outPeak;
        int inFrame, outFrame;
    };

    const MeterLevels meterLevels[] = {
        { 1.0f, 0.1f, 69, 34 },                // 0 dB, -20 dB
        { 0.0316228f, 1.4125375f, 17, 74 },    // -30 dB, +3 dB
    };

    constexpr int knobFrameSize = 200, knobFramesPerRow = 10, lastKnobFrame = 300;
    constexpr int meterFrameSize = 500, meterFramesPerRow = 10, lastMeterFrame = 84;

    juce::Image frameOfSheet (const juce::Image& sheet, int frame, int frameSize, int framesPerRow)
    {
        return sheet.getClippedImage ({ frameSize * (frame % framesPerRow), frameSize * (frame / framesPerRow),
                                        frameSize, frameSize });
    }

    // A lever picture as a switch of this size shows it: stretched over the whole switch.
    juce::Image leverAsShown (Role role, juce::Rectangle<int> size)
    {
        juce::Image image (juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
        juce::Graphics g (image);
        g.drawImage (PanelImages::get (role), size.withZeroOrigin().toFloat(), juce::RectanglePlacement::stretchToFit);
        return image;
    }

    // A meter frame as a meter of this size shows it: scaled uniformly and centred.
    juce::Image meterAsShown (Role sheet, int frame, juce::Rectangle<int> size)
    {
        juce::Image image (juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
        juce::Graphics g (image);
        g.drawImage (frameOfSheet (PanelImages::get (sheet), frame, meterFrameSize, meterFramesPerRow),
                     size.withZeroOrigin().toFloat(), juce::RectanglePlacement::centred);
        return image;
    }

    // A knob's face as a knob of this size shows it: the frame fitted, centred and
    // shrunk to nine tenths, looked at inside the ring of tick marks only.
    juce::Image knobFaceAsShown (int frame, juce::Rectangle<int> size)
    {
        const auto w = (float) size.getWidth(), h = (float) size.getHeight();
        const auto side = 0.9f * juce::jmin (w, h);

        juce::Image image (juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
        {
            juce::Graphics g (image);
            g.drawImageWithin (frameOfSheet (PanelImages::get (Role::knobFilmstrip), frame, knobFrameSize, knobFramesPerRow),
                               juce::roundToInt ((w - side) / 2.0f), juce::roundToInt ((h - side) / 2.0f),
                               juce::roundToInt (side), juce::roundToInt (side), juce::RectanglePlacement::centred);
        }
        return image;
    }

    juce::Image faceOf (const juce::Image& knobImage)
    {
        const auto size = (float) juce::jmin (knobImage.getWidth(), knobImage.getHeight());
        return PanelTest::insideCircle (knobImage, knobImage.getBounds().toFloat().getCentre(), 0.4f * size);
    }

    class PanelWiring : public ::testing::Test
    {
    protected:
        KelvorCompressorAudioProcessor processor;
        KelvorGUI panel { processor };

        PanelWiring() { panel.setSize (1200, 692); }

        juce::Component& child (int index) { return *panel.getChildComponent (index); }

        void setNormalised (const char* id, float value) { processor.parameterTree.getParameter (id)->setValueNotifyingHost (value); }

        void setPeaks (const MeterLevels& levels, bool leftLouder)
        {
            const auto quieter = [] (float peak) { return 0.5f * peak; };
            processor.inPeakL = leftLouder ? levels.inPeak : quieter (levels.inPeak);
            processor.inPeakR = leftLouder ? quieter (levels.inPeak) : levels.inPeak;
            processor.outPeakL = leftLouder ? levels.outPeak : quieter (levels.outPeak);
            processor.outPeakR = leftLouder ? quieter (levels.outPeak) : levels.outPeak;
        }

        // Paints the panel itself (not its children) as the framework would, noting the texts it draws.
        std::unique_ptr<GlyphRecorder> paintPanel()
        {
            juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
            auto recorder = std::make_unique<GlyphRecorder> (image);
            juce::Graphics g (*recorder);
            panel.paint (g);
            return recorder;
        }
    };
}

TEST_F (PanelWiring, EachStateShowsItsMeterSheetLeversCaptionColoursAndKnobFrames)
{
    const auto switchSize = child (firstSwitchChild).getBounds();
    const auto meterSize = child (inputMeterChild).getBounds();
    const auto knobSize = child (firstKnobChild).getBounds();

    // The checks below can only see a crossed wire between pictures that look different.
    const Role levers[] = { Role::firstLeverOff, Role::firstLeverOn, Role::secondLeverOff, Role::secondLeverOn };
    for (auto a : levers)
        for (auto b : levers)
            if (a != b)
                ASSERT_FALSE (PanelTest::samePixels (leverAsShown (a, switchSize), leverAsShown (b, switchSize)))
                    << "two lever pictures look alike at the switch's size";

    for (const auto& levels : meterLevels)
        for (int frame : { 0, levels.inFrame, levels.outFrame })
        {
            const auto lit = meterAsShown (Role::meterLit, frame, meterSize);
            ASSERT_FALSE (PanelTest::samePixels (lit, meterAsShown (Role::meterUnlit, frame, meterSize))) << frame;
            if (frame > 0)
                ASSERT_FALSE (PanelTest::samePixels (lit, meterAsShown (Role::meterLit, frame - 1, meterSize))) << frame;
            if (frame < lastMeterFrame)
                ASSERT_FALSE (PanelTest::samePixels (lit, meterAsShown (Role::meterLit, frame + 1, meterSize))) << frame;
        }

    const std::array<std::pair<float, int>, 3> knobPositions { { { 0.0f, 0 }, { 0.5f, 150 }, { 1.0f, lastKnobFrame } } };
    for (const auto& [position, frame] : knobPositions)
    {
        const auto face = faceOf (knobFaceAsShown (frame, knobSize));
        if (frame > 0)
            ASSERT_FALSE (PanelTest::samePixels (face, faceOf (knobFaceAsShown (frame - 1, knobSize)))) << frame;
        if (frame < lastKnobFrame)
            ASSERT_FALSE (PanelTest::samePixels (face, faceOf (knobFaceAsShown (frame + 1, knobSize)))) << frame;
    }

    // Neighbouring switches are set apart, and each lever pair has one switch on and one off.
    const bool switchPatterns[2][6] = { { true, false, true, false, true, false },
                                        { false, true, false, true, false, true } };
    int rotation = 0;

    for (bool power : { true, false })
        for (const auto& pattern : switchPatterns)
            for (size_t levelIndex = 0; levelIndex < std::size (meterLevels); ++levelIndex)
            {
                const auto& levels = meterLevels[levelIndex];
                SCOPED_TRACE (juce::String ("power ") + (power ? "on" : "off") + ", switches from "
                              + (pattern[0] ? "on" : "off") + ", levels " + juce::String ((int) levelIndex));

                setNormalised ("power", power ? 1.0f : 0.0f);
                for (size_t k = 0; k < std::size (switches); ++k)
                    setNormalised (switches[k].parameterID, pattern[k] ? 1.0f : 0.0f);

                // Every knob at one end or the middle of its range, neighbours apart, turning each row.
                for (size_t k = 0; k < std::size (knobIDs); ++k)
                    setNormalised (knobIDs[k], knobPositions[(k + (size_t) rotation) % 3].first);

                // Three paints fill the meters' averages with this reading.
                setPeaks (levels, levelIndex == 0);
                paintPanel();
                paintPanel();
                const auto recorded = paintPanel();

                const std::pair<int, int> meters[] = { { inputMeterChild, levels.inFrame }, { outputMeterChild, levels.outFrame } };
                for (const auto& [meterChild, litFrame] : meters)
                {
                    const auto expected = power ? meterAsShown (Role::meterLit, litFrame, meterSize)
                                                : meterAsShown (Role::meterUnlit, 0, meterSize);
                    EXPECT_TRUE (PanelTest::samePixels (PanelTest::render (child (meterChild)), expected))
                        << (meterChild == inputMeterChild ? "input" : "output") << " meter: expected the "
                        << (power ? "lit" : "unlit") << " sheet at frame " << (power ? litFrame : 0);
                }

                for (size_t k = 0; k < std::size (switches); ++k)
                {
                    const auto role = pattern[k] ? switches[k].onImage : switches[k].offImage;
                    EXPECT_TRUE (PanelTest::samePixels (PanelTest::render (child (firstSwitchChild + (int) k)),
                                                        leverAsShown (role, switchSize)))
                        << switches[k].parameterID << " shows the wrong lever picture";
                }

                // The captions sit under the switches, drawn in their own order, each in one colour.
                const auto captionTop = (float) (switchSize.getBottom() - juce::roundToInt (0.016f * (float) panel.getHeight()));
                const auto captionRow = juce::Rectangle<float> (0.0f, captionTop - 1.0f, (float) panel.getWidth(),
                                                                (float) juce::roundToInt (0.03f * (float) panel.getHeight()) + 2.0f);
                const auto glyphs = recorded->glyphsIn (captionRow);

                juce::String allCaptions;
                for (const auto& [text, switchIndex] : captions)
                    allCaptions += GlyphRecorder::withoutBlanks (text);
                ASSERT_EQ (recorded->textIn (captionRow), allCaptions);

                size_t at = 0;
                for (const auto& [text, switchIndex] : captions)
                {
                    const auto expected = power && pattern[switchIndex] ? captionLit : captionDim;
                    for (int i = 0; i < GlyphRecorder::withoutBlanks (text).length(); ++i, ++at)
                        EXPECT_EQ (glyphs[at].colour, expected) << "caption " << text;
                }

                for (size_t k = 0; k < std::size (knobIDs); ++k)
                {
                    const auto frame = knobPositions[(k + (size_t) rotation) % 3].second;
                    EXPECT_TRUE (PanelTest::samePixels (faceOf (PanelTest::render (child (firstKnobChild + (int) k))),
                                                        faceOf (knobFaceAsShown (frame, knobSize))))
                        << knobIDs[k] << " should show frame " << frame;
                }

                ++rotation;
            }
}
