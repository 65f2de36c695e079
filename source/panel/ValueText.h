#pragma once

#include <juce_core/juce_core.h>

// The texts of the value labels under the knobs, and how a typed text is read back.
namespace ValueText
{
    enum class Kind
    {
        decibels,   // input, threshold, output
        ratio,      // ratio
        percent,    // tubeDrive, mix, stereoLink
        attack,     // attack, in ms
        release,    // release, in ms (shown in s from 1000 ms up)
        frequency   // sidechainHPF, in Hz
    };

    // The shown text of `value`, e.g. "-22.0 dB", "4.0:1", "12:1", "34.0%", "9.5 ms", "18 ms", "1.50 s", "90 Hz".
    juce::String format (Kind kind, double value);

    // The value a typed text asks for, in the knob's unit: the unit and what follows
    // it are dropped and the leading number is read (0 when there is none). A release
    // text in seconds ("1.5 s", "2 sec") comes back in milliseconds.
    double parse (Kind kind, const juce::String& typed);

    // x rounded to the nearest integer, halves away from zero.
    double roundAway (double x);
}
