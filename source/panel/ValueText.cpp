/*
 * Formats knob values as label text and reads typed text back. parse strips the unit that format
 * appends and reads the leading number. Release text in seconds is converted back to milliseconds.
 */
#include "ValueText.h"

#include <cmath>

namespace ValueText
{
    double roundAway (double x)
    {
        // std::round sends halves away from zero, so -2.5 gives -3.
        return std::round (x);
    }

    namespace
    {
        juce::String oneDecimal (double v)   { return juce::String (v, 1); }
        juce::String wholeNumber (double v)  { return juce::String (roundAway (v)); }

        juce::String cutAtUnit (const juce::String& text, const juce::String& unit, bool ignoreCase)
        {
            return text.upToFirstOccurrenceOf (unit, false, ignoreCase).trim();
        }
    }

    juce::String format (Kind kind, double value)
    {
        switch (kind)
        {
            case Kind::decibels:
                return oneDecimal (value) + " dB";

            case Kind::ratio:
                // Below 10 the ratio is rounded to tenths first, so 3.96 shows "4.0:1". From 10 up
                // it shows a whole number.
                return (value < 10.0 ? oneDecimal (roundAway (10.0 * value) / 10.0) : wholeNumber (value)) + ":1";

            case Kind::percent:
                return oneDecimal (value) + "%";

            case Kind::attack:
                return (value < 10.0 ? oneDecimal (value) : wholeNumber (value)) + " ms";

            case Kind::release:
                // 1500 shows "1.50 s". Below 1000 the value is rounded to whole milliseconds.
                return value >= 1000.0 ? juce::String (value / 1000.0, 2) + " s"
                                       : wholeNumber (value) + " ms";

            case Kind::frequency:
                return wholeNumber (value) + " Hz";
        }

        // This line is reached only for a Kind outside the listed values.
        return juce::String (value);
    }

    double parse (Kind kind, const juce::String& typed)
    {
        const auto text = typed.trim();
        juce::String number;
        bool seconds = false;

        switch (kind)
        {
            case Kind::decibels:  number = cutAtUnit (text, "dB", false); break;
            case Kind::ratio:     number = cutAtUnit (text, ":1", false); break;
            case Kind::percent:   number = cutAtUnit (text, "%", false); break;
            case Kind::attack:    number = cutAtUnit (text, "ms", false); break;
            case Kind::frequency: number = cutAtUnit (text, "Hz", false); break;

            case Kind::release:
                // "ms" must be tested before "s", because every "ms" text also contains "s". For
                // example, "2 sec" cuts to "2" and returns 2000.
                if (text.containsIgnoreCase ("ms"))
                {
                    number = cutAtUnit (text, "ms", true);
                }
                else if (text.containsIgnoreCase ("s"))
                {
                    number = cutAtUnit (text, "s", true);
                    seconds = true;
                }
                else
                {
                    number = text;
                }
                break;
        }

        // getDoubleValue reads the leading number and gives 0 when there is none.
        const auto value = number.getDoubleValue();
        return seconds ? value * 1000.0 : value;
    }
}
