// Renders the control panel (or the editor) to a PNG file.
//
//   KelvorSnapshot --size 1200x692 --out panel.png --set threshold=-30 --set tubeCharacter=2 --meters 0.5,0.25 [--editor]
//
// Values are in each parameter's own unit; --meters gives the linear input and
// output peak levels. Run it where a display is available (e.g. under xvfb-run).

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/Snapshot.h"

#include <iostream>

namespace
{
    // Prints the problem and the usage line to stderr and returns 2, so main can return it
    // directly; a failed write returns 1 instead.
    int usage (const juce::String& problem)
    {
        std::cerr << problem << "\n"
                  << "usage: KelvorSnapshot [--size WxH] [--out file.png] [--set id=value]... "
                     "[--meters in,out] [--editor]\n";
        return 2;
    }
}

int main (int argc, char* argv[])
{
    // JUCE must be initialised before components are created and painted.
    juce::ScopedJuceInitialiser_GUI gui;

    Snapshot::Settings settings;
    // Relative --out paths resolve against the working directory; absolute ones are used as given.
    juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile ("panel.png");

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        // An option given last without its value falls through to the unknown-or-incomplete
        // branch.
        const auto hasValue = i + 1 < argc;

        if (arg == "--size" && hasValue)
        {
            const juce::String size (argv[++i]);
            // "1200x692" gives 1200 and 692; "1200" alone gives width 1200 and height 0, which
            // render rejects.
            settings.width = size.upToFirstOccurrenceOf ("x", false, true).getIntValue();
            settings.height = size.fromFirstOccurrenceOf ("x", false, true).getIntValue();
        }
        else if (arg == "--out" && hasValue)
        {
            out = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[++i]));
        }
        else if (arg == "--set" && hasValue)
        {
            const juce::String assignment (argv[++i]);
            if (! assignment.contains ("="))
                return usage ("--set needs id=value, not '" + assignment + "'");
            // "threshold=-30" gives ("threshold", -30); a non-numeric value parses as 0, and an
            // unknown ID only shows up when render fails.
            settings.parameterValues.emplace_back (assignment.upToFirstOccurrenceOf ("=", false, false).trim(),
                                                   assignment.fromFirstOccurrenceOf ("=", false, false).getFloatValue());
        }
        else if (arg == "--meters" && hasValue)
        {
            const juce::String levels (argv[++i]);
            // "0.5,0.25" gives 0.5 and 0.25; with no comma the whole text is the input peak and
            // the output peak becomes 0.
            settings.inputPeak = levels.upToFirstOccurrenceOf (",", false, false).getFloatValue();
            settings.outputPeak = levels.fromFirstOccurrenceOf (",", false, false).getFloatValue();
        }
        else if (arg == "--editor")
        {
            settings.wholeEditor = true;
        }
        else
        {
            return usage ("unknown or incomplete option '" + arg + "'");
        }
    }

    juce::String error;
    const auto image = Snapshot::render (settings, error);

    // Render failures also exit with 2, carrying render's message when it gave one.
    if (! image.isValid())
        return usage (error.isNotEmpty() ? error : juce::String ("nothing was rendered"));

    // A valid image that cannot be written is exit code 1.
    if (! Snapshot::writePng (image, out))
    {
        std::cerr << "cannot write " << out.getFullPathName() << "\n";
        return 1;
    }

    std::cout << "wrote " << out.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << ")\n";
    return 0;
}
