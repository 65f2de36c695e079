// Draws the nine panel pictures and writes them as PNG files into the folder
// given as the only argument. Run by the build before the pictures are
// compiled into the plug-in.

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include "ButtonPlateArt.h"
#include "KnobFilmstripArt.h"
#include "LeverSwitchArt.h"
#include "MeterSheetArt.h"
#include "PanelBackgroundArt.h"

#include <functional>
#include <iostream>

namespace
{
    // One picture to write: its file name, the size its drawing must come out at, and the function
    // that draws it, called only when the loop below reaches that picture.
    struct Picture
    {
        const char* fileName;
        int width, height;
        std::function<juce::Image()> draw;
    };

    bool writePng (const juce::Image& image, const juce::File& file)
    {
        // Write next to the target and move it into place, so an interrupted
        // run never leaves a half-written picture behind.
        const auto temp = file.getSiblingFile (file.getFileName() + ".partial");
        // Clears a partial file left by an earlier interrupted run, since the stream would
        // otherwise add its bytes after whatever is already there.
        temp.deleteFile();

        {
            // The stream lives in this inner block so that it is closed before the file is moved
            // into place below.
            juce::FileOutputStream out (temp);

            if (! out.openedOk())
                return false;

            juce::PNGImageFormat png;

            if (! png.writeImageToStream (image, out))
                return false;

            out.flush();

            // The flush itself reports nothing, so a failed write shows up only in the stream's
            // status.
            if (out.getStatus().failed())
                return false;
        }

        // If the move fails, the partial file stays beside the target and the old picture, if any,
        // is left untouched.
        return temp.moveFileTo (file);
    }
}

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: KelvorPanelArtGenerator <output folder>\n";
        return 2;
    }

    // A relative argument is taken from the working directory; an absolute one is used as it
    // stands.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));

    // The folder may already exist; only a failure to create it stops the run.
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    using Style = LeverSwitchArt::Style;

    // The sizes follow from the frame constants: the knob strip is 200 × 10 by 200 × 31, so 2000 ×
    // 6200, and each meter sheet is 500 × 10 by 500 × 9, so 5000 × 4500.
    const Picture pictures[] {
        { "button_plate.png",     ButtonPlateArt::width, ButtonPlateArt::height, [] { return ButtonPlateArt::render(); } },
        { "panel_background.png", PanelBackgroundArt::width, PanelBackgroundArt::height, [] { return PanelBackgroundArt::render(); } },
        { "lever_a_off.png",      LeverSwitchArt::size, LeverSwitchArt::size, [] { return LeverSwitchArt::render (Style::chromeHexNut, false); } },
        { "lever_a_on.png",       LeverSwitchArt::size, LeverSwitchArt::size, [] { return LeverSwitchArt::render (Style::chromeHexNut, true); } },
        { "lever_b_off.png",      LeverSwitchArt::size, LeverSwitchArt::size, [] { return LeverSwitchArt::render (Style::blackTipRoundNut, false); } },
        { "lever_b_on.png",       LeverSwitchArt::size, LeverSwitchArt::size, [] { return LeverSwitchArt::render (Style::blackTipRoundNut, true); } },
        { "knob_filmstrip.png",   KnobFilmstripArt::frameSize * KnobFilmstripArt::framesPerRow,
                                  KnobFilmstripArt::frameSize * KnobFilmstripArt::rows, [] { return KnobFilmstripArt::render(); } },
        { "meter_lit.png",        MeterSheetArt::frameSize * MeterSheetArt::framesPerRow,
                                  MeterSheetArt::frameSize * MeterSheetArt::rows, [] { return MeterSheetArt::render (true); } },
        { "meter_unlit.png",      MeterSheetArt::frameSize * MeterSheetArt::framesPerRow,
                                  MeterSheetArt::frameSize * MeterSheetArt::rows, [] { return MeterSheetArt::render (false); } },
    };

    const auto started = juce::Time::getMillisecondCounterHiRes();

    for (const auto& picture : pictures)
    {
        const auto t0 = juce::Time::getMillisecondCounterHiRes();
        const auto image = picture.draw();

        // A drawing that disagrees with its declared size stops the run, but pictures already
        // written stay in the folder.
        if (image.getWidth() != picture.width || image.getHeight() != picture.height)
        {
            std::cerr << picture.fileName << ": drawn at the wrong size\n";
            return 1;
        }

        const auto file = folder.getChildFile (picture.fileName);

        if (! writePng (image, file))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return 1;
        }

        // The size in KiB is rounded down by integer division, so a picture under 1024 bytes shows
        // as 0 KiB.
        std::cout << picture.fileName << ": " << picture.width << " x " << picture.height << ", "
                  << file.getSize() / 1024 << " KiB, "
                  << juce::roundToInt (juce::Time::getMillisecondCounterHiRes() - t0) << " ms\n";
    }

    std::cout << "panel images drawn in "
              << juce::roundToInt (juce::Time::getMillisecondCounterHiRes() - started) << " ms\n";
    return 0;
}
