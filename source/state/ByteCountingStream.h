#pragma once

#include <juce_core/juce_core.h>

// An output stream that keeps nothing and only counts the bytes written to it: the
// length of a text, learnt before the text is made anywhere.
class ByteCountingStream : public juce::OutputStream
{
public:
    void flush() override {}
    bool setPosition (juce::int64) override { return false; }
    juce::int64 getPosition() override { return count; }

    bool write (const void*, size_t numBytes) override
    {
        count += (juce::int64) numBytes;
        return true;
    }

    bool writeRepeatedByte (juce::uint8, size_t numTimesToRepeat) override
    {
        count += (juce::int64) numTimesToRepeat;
        return true;
    }

private:
    juce::int64 count = 0;
};
