/*
 * Builds a fresh processor, sets the requested parameter values and meter peaks on it, then paints
 * either its editor or a bare KelvorGUI panel three times and returns the last image; writePng
 * saves such an image. render reports a failure through an empty image plus a message in error.
 * applyValues stops at the first unknown ID, so values listed before it have already been set on a
 * processor that is then thrown away.
 */
#include "Snapshot.h"

#include "engine/PluginProcessor.h"
#include "panel/KelvorGUI.h"

namespace Snapshot
{
    namespace
    {
        // Values are set in list order, so a repeated ID ends at its last value.
        bool applyValues (KelvorCompressorAudioProcessor& processor, const Settings& settings, juce::String& error)
        {
            for (const auto& [id, value] : settings.parameterValues)
            {
                auto* parameter = processor.parameterTree.getParameter (id);

                if (parameter == nullptr)
                {
                    error = "unknown parameter '" + id + "'";
                    return false;
                }

                // The parameter's own conversion maps the plain unit into the 0..1 range that
                // setValueNotifyingHost expects.
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
            }

            return true;
        }

        juce::Image paintSettled (juce::Component& component)
        {
            // Each paint of the panel feeds the meters one reading and they average the
            // last three, so the third paint shows the level that was set.
            juce::Image image;
            // Only the last image is kept; clipping to bounds at scale 1 makes it exactly width by
            // height pixels.
            for (int i = 0; i < 3; ++i)
                image = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
            return image;
        }
    }

    juce::Image render (const Settings& settings, juce::String& error)
    {
        // Checked before any processor is built.
        if (settings.width <= 0 || settings.height <= 0)
        {
            error = "the size must be positive";
            return {};
        }

        KelvorCompressorAudioProcessor processor;

        if (! applyValues (processor, settings, error))
            return {};

        // Each meter gets the same peak on both channels.
        processor.inPeakL = settings.inputPeak;
        processor.inPeakR = settings.inputPeak;
        processor.outPeakL = settings.outputPeak;
        processor.outPeakR = settings.outputPeak;

        if (settings.wholeEditor)
        {
            // The caller owns what createEditor returns; it is destroyed before returning, while
            // the processor it refers to is still alive.
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
            editor->setSize (settings.width, settings.height);
            const auto image = paintSettled (*editor);
            editor.reset();
            return image;
        }

        // Declared after the processor, so it is destroyed first.
        KelvorGUI panel (processor);
        panel.setSize (settings.width, settings.height);
        return paintSettled (panel);
    }

    bool writePng (const juce::Image& image, const juce::File& file)
    {
        if (! image.isValid())
            return false;

        // JUCE's FileOutputStream appends to an existing file, so the old file is removed first to
        // avoid a PNG with stale bytes after it.
        file.deleteFile();
        juce::FileOutputStream stream (file);

        if (! stream.openedOk())
            return false;

        juce::PNGImageFormat png;
        return png.writeImageToStream (image, stream);
    }
}
