#pragma once

#include <juce_core/juce_core.h>

// An output stream that counts every byte written to it and keeps only the first
// `capacity` of them: the length of a text, learnt without holding more of it than
// can be used.
class ByteCountingStream : public juce::OutputStream
{
public:
    explicit ByteCountingStream (size_t capacityToKeep = 0) : capacity (capacityToKeep) {}

    void flush() override {}
    bool setPosition (juce::int64) override { return false; }
    juce::int64 getPosition() override { return count; }

    bool write (const void* data, size_t numBytes) override
    {
        kept.write (data, juce::jmin (numBytes, room()));
        count += (juce::int64) numBytes;
        return true;
    }

    bool writeRepeatedByte (juce::uint8 byte, size_t numTimesToRepeat) override
    {
        kept.writeRepeatedByte (byte, juce::jmin (numTimesToRepeat, room()));
        count += (juce::int64) numTimesToRepeat;
        return true;
    }

    // True when every byte written is kept.
    bool keptAll() const noexcept { return (juce::int64) kept.getDataSize() == count; }

    const juce::MemoryOutputStream& getKept() const noexcept { return kept; }

private:
    size_t room() const noexcept { return capacity - kept.getDataSize(); }

    const size_t capacity;
    juce::MemoryOutputStream kept;
    juce::int64 count = 0;
};
