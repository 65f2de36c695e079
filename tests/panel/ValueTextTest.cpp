/*
 * Tables of cases fix how each knob kind turns a value into text and reads typed text back. They
 * cover where decimals drop, how halves round and which units parsing accepts.
 */
#include <gtest/gtest.h>

#include "panel/ValueText.h"

#include <cmath>

namespace
{
    using Kind = ValueText::Kind;

    struct FormatCase
    {
        Kind kind;
        double value;
        const char* text;
    };

    struct ParseCase
    {
        Kind kind;
        const char* typed;
        double value;
    };
}

TEST (ValueText, FormatsEachKnobInItsUnit)
{
    // Decibels and percent keep one decimal, and a small negative decibel value keeps its minus
    // sign. Ratio and attack keep one decimal below 10 and switch to whole numbers from 10. The
    // switch is decided on the raw value, so 9.96 still shows as 10.0. Release switches from whole
    // milliseconds to seconds with two decimals at 1000, so 999.6 still reads as 1000 ms. Halves
    // round away from zero, as 12.5 and 23.5 show.
    const FormatCase cases[] = {
        { Kind::decibels, -22.0, "-22.0 dB" },
        { Kind::decibels, 0.0, "0.0 dB" },
        { Kind::decibels, -0.04, "-0.0 dB" },
        { Kind::decibels, 35.96, "36.0 dB" },
        { Kind::ratio, 4.0, "4.0:1" },
        { Kind::ratio, 9.96, "10.0:1" },
        { Kind::ratio, 9.94, "9.9:1" },
        { Kind::ratio, 10.0, "10:1" },
        { Kind::ratio, 12.0, "12:1" },
        { Kind::ratio, 12.5, "13:1" },
        { Kind::ratio, 50.0, "50:1" },
        { Kind::percent, 34.0, "34.0%" },
        { Kind::percent, 100.0, "100.0%" },
        { Kind::percent, 0.0, "0.0%" },
        { Kind::attack, 0.5, "0.5 ms" },
        { Kind::attack, 9.5, "9.5 ms" },
        { Kind::attack, 9.96, "10.0 ms" },
        { Kind::attack, 10.0, "10 ms" },
        { Kind::attack, 18.0, "18 ms" },
        { Kind::attack, 23.5, "24 ms" },
        { Kind::release, 240.0, "240 ms" },
        { Kind::release, 30.0, "30 ms" },
        { Kind::release, 999.6, "1000 ms" },
        { Kind::release, 1000.0, "1.00 s" },
        { Kind::release, 1500.0, "1.50 s" },
        { Kind::release, 2000.0, "2.00 s" },
        { Kind::frequency, 90.0, "90 Hz" },
        { Kind::frequency, 89.5, "90 Hz" },
        { Kind::frequency, 20.0, "20 Hz" },
        { Kind::frequency, 500.0, "500 Hz" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ValueText::format (c.kind, c.value), juce::String (c.text)) << "value " << c.value;
}

TEST (ValueText, ReadsTypedValuesWithOrWithoutTheirUnit)
{
    // Surrounding spaces and the unit are optional, and a leading plus sign is accepted. For
    // release, a trailing s in either case, or sec, is read as seconds and multiplied by 1000,
    // while ms stays in milliseconds. Text with no number, and empty text, reads as 0.
    const ParseCase cases[] = {
        { Kind::decibels, "-3dB", -3.0 },
        { Kind::decibels, "-3", -3.0 },
        { Kind::decibels, "  -3.5 dB  ", -3.5 },
        { Kind::decibels, "+6 dB", 6.0 },
        { Kind::ratio, "4:1", 4.0 },
        { Kind::ratio, "4", 4.0 },
        { Kind::ratio, "2.5 :1", 2.5 },
        { Kind::percent, "50%", 50.0 },
        { Kind::percent, "50 %", 50.0 },
        { Kind::attack, "25 ms", 25.0 },
        { Kind::attack, "0.7", 0.7 },
        { Kind::release, "1.5 s", 1500.0 },
        { Kind::release, "1.5s", 1500.0 },
        { Kind::release, "1.5 S", 1500.0 },
        { Kind::release, "250", 250.0 },
        { Kind::release, "250 MS", 250.0 },
        { Kind::release, "250ms", 250.0 },
        { Kind::release, "2 sec", 2000.0 },
        { Kind::frequency, "120 Hz", 120.0 },
        { Kind::frequency, "120hz", 120.0 },   // the unit is matched case-sensitively; the number still reads
        { Kind::decibels, "abc", 0.0 },
        { Kind::ratio, "abc", 0.0 },
        { Kind::decibels, "", 0.0 },
        { Kind::release, "", 0.0 },
        { Kind::attack, "1e1 ms", 10.0 },
    };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (ValueText::parse (c.kind, c.typed), c.value) << "typed '" << c.typed << "'";
}

TEST (ValueText, NotANumberReadsAsNotANumber)
{
    // The text nan comes back as NaN rather than falling back to 0 like other unreadable text.
    EXPECT_TRUE (std::isnan (ValueText::parse (Kind::decibels, "nan")));
}

TEST (ValueText, RoundsHalvesAwayFromZero)
{
    // Unlike round-half-to-even, 2.5 goes to 3 and −2.5 goes to −3.
    EXPECT_EQ (ValueText::roundAway (0.5), 1.0);
    EXPECT_EQ (ValueText::roundAway (1.5), 2.0);
    EXPECT_EQ (ValueText::roundAway (2.5), 3.0);
    EXPECT_EQ (ValueText::roundAway (-2.5), -3.0);
}
