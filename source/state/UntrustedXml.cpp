#include "UntrustedXml.h"

#include <cstring>
#include <vector>

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
#endif

namespace UntrustedXml
{
namespace
{
    constexpr juce::uint32 stateBlobMagic = 0x21324356;

    bool isSpace (juce::juce_wchar c) noexcept
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }

    // The ASCII characters that the framework's parser takes into a tag or attribute
    // name. Names with other characters are refused rather than second-guessed.
    bool isNameChar (juce::juce_wchar c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '_' || c == '-' || c == ':' || c == '.';
    }

    int hexValue (juce::juce_wchar c) noexcept
    {
        if (c >= '0' && c <= '9') return (int) (c - '0');
        if (c >= 'a' && c <= 'f') return (int) (c - 'a') + 10;
        if (c >= 'A' && c <= 'F') return (int) (c - 'A') + 10;
        return -1;
    }

    bool isUsableCodePoint (juce::int64 code) noexcept
    {
        return code > 0 && code <= 0x10ffff && ! (code >= 0xd800 && code <= 0xdfff);
    }

    // A flat walk over the decoded characters, following the framework's parser
    // step by step but accepting only the strict subset described in the header.
    class Scanner
    {
    public:
        Scanner (std::vector<juce::juce_wchar> textToScan, const Limits& limitsToUse)
            : text (std::move (textToScan)), limits (limitsToUse) {}

        bool scanDocument()
        {
            if (! skipMisc())
                return false;

            if (at (pos) != '<' || ! isNameChar (at (pos + 1)))
                return false; // no root element (a DTD, text or nothing at all)

            std::vector<std::pair<size_t, size_t>> open; // name ranges of the open elements

            if (! scanStartTag (open))
                return false;

            while (! open.empty())
            {
                const auto c = at (pos);

                if (c == 0)
                    return false; // unmatched tags

                if (c == '&')
                {
                    if (! scanEntity())
                        return false;
                    continue;
                }

                if (c != '<')
                {
                    ++pos;
                    continue;
                }

                if (const auto skipped = skipMarkup (true); skipped != Skipped::none)
                {
                    if (skipped == Skipped::unterminated)
                        return false;
                }
                else if (at (pos + 1) == '/')
                {
                    pos += 2;
                    const auto name = scanName();
                    if (name.first == name.second || ! sameName (name, open.back()))
                        return false;

                    skipSpaces();
                    if (at (pos) != '>')
                        return false;

                    ++pos;
                    open.pop_back();
                }
                else if (isNameChar (at (pos + 1)))
                {
                    if (! scanStartTag (open))
                        return false;
                }
                else
                {
                    return false;
                }
            }

            // The framework stops reading after the root element; so do we.
            return true;
        }

    private:
        juce::juce_wchar at (size_t index) const noexcept { return index < text.size() ? text[index] : 0; }

        bool startsWith (const char* s) const noexcept
        {
            for (size_t k = 0; s[k] != 0; ++k)
                if (at (pos + k) != (juce::juce_wchar) (unsigned char) s[k])
                    return false;
            return true;
        }

        bool skipPast (const char* terminator) noexcept
        {
            for (; at (pos) != 0; ++pos)
            {
                if (startsWith (terminator))
                {
                    pos += strlen (terminator);
                    return true;
                }
            }
            return false;
        }

        void skipSpaces() noexcept
        {
            while (isSpace (at (pos)))
                ++pos;
        }

        // White space, comments and processing instructions (the XML declaration
        // among them) before the root element.
        bool skipMisc() noexcept
        {
            for (;;)
            {
                skipSpaces();

                const auto skipped = skipMarkup (false);
                if (skipped != Skipped::done)
                    return skipped == Skipped::none;
            }
        }

        enum class Skipped { none, done, unterminated };

        // Skips a comment or processing instruction at pos (and, where character data
        // may stand, a CDATA section) up to its terminator.
        Skipped skipMarkup (bool allowCData) noexcept
        {
            struct Markup { const char* opener; const char* terminator; bool isCData; };
            static constexpr Markup kinds[] = { { "<!--", "-->", false },
                                                { "<?", "?>", false },
                                                { "<![CDATA[", "]]>", true } };

            for (const auto& kind : kinds)
            {
                if ((allowCData || ! kind.isCData) && startsWith (kind.opener))
                {
                    pos += strlen (kind.opener);
                    return skipPast (kind.terminator) ? Skipped::done : Skipped::unterminated;
                }
            }

            return Skipped::none;
        }

        std::pair<size_t, size_t> scanName() noexcept
        {
            const auto start = pos;
            while (isNameChar (at (pos)))
                ++pos;

            // A non-ASCII character straight after a name might belong to it for the
            // framework; refuse instead of guessing.
            if (at (pos) >= 0x80)
                return { start, start };

            return { start, pos };
        }

        bool sameName (std::pair<size_t, size_t> a, std::pair<size_t, size_t> b) const noexcept
        {
            if (a.second - a.first != b.second - b.first)
                return false;
            for (size_t k = 0; k < a.second - a.first; ++k)
                if (text[a.first + k] != text[b.first + k])
                    return false;
            return true;
        }

        // At '<' followed by a name character: the tag with its attributes. An element
        // with content is pushed on `open`.
        bool scanStartTag (std::vector<std::pair<size_t, size_t>>& open)
        {
            if (++elementCount > limits.maxElements)
                return false;

            ++pos;
            const auto name = scanName();
            if (name.first == name.second)
                return false;

            int attributes = 0;

            for (;;)
            {
                const auto c = at (pos);

                if (isSpace (c))
                {
                    skipSpaces();
                    continue;
                }

                if (c == '/' && at (pos + 1) == '>')
                {
                    pos += 2;
                    return true;
                }

                if (c == '>')
                {
                    ++pos;
                    open.push_back (name);
                    return (int) open.size() <= limits.maxDepth;
                }

                if (! isNameChar (c))
                    return false;

                if (++attributes > limits.maxAttributesPerElement)
                    return false;

                const auto attributeName = scanName();
                if (attributeName.first == attributeName.second)
                    return false;

                skipSpaces();
                if (at (pos) != '=')
                    return false;

                ++pos;
                skipSpaces();

                const auto quote = at (pos);
                if (quote != '"' && quote != '\'')
                    return false;

                ++pos;

                for (;;)
                {
                    const auto v = at (pos);

                    if (v == 0)
                        return false; // unmatched quotes

                    if (v == quote)
                    {
                        ++pos;
                        break;
                    }

                    if (v == '&')
                    {
                        if (! scanEntity())
                            return false;
                    }
                    else
                    {
                        ++pos;
                    }
                }
            }
        }

        // At '&': only the five predefined entities and character references, each
        // closed by ';' the way the framework reads them.
        bool scanEntity() noexcept
        {
            ++pos;

            for (auto* named : { "amp;", "quot;", "apos;", "lt;", "gt;" })
            {
                const auto length = strlen (named);
                size_t k = 0;

                while (k < length
                       && juce::CharacterFunctions::toLowerCase (at (pos + k)) == (juce::juce_wchar) named[k])
                    ++k;

                if (k == length)
                {
                    pos += length;
                    return true;
                }
            }

            if (at (pos) != '#')
                return false;

            ++pos;
            juce::int64 code = 0;
            int digits = 0;

            if (at (pos) == 'x' || at (pos) == 'X')
            {
                ++pos;
                for (; hexValue (at (pos)) >= 0; ++pos)
                {
                    if (++digits > 8)
                        return false;
                    code = code * 16 + hexValue (at (pos));
                }
            }
            else
            {
                for (; at (pos) >= '0' && at (pos) <= '9'; ++pos)
                {
                    if (++digits > 12)
                        return false;
                    code = code * 10 + (at (pos) - '0');
                }
            }

            if (digits == 0 || at (pos) != ';' || ! isUsableCodePoint (code))
                return false;

            ++pos;
            return true;
        }

        const std::vector<juce::juce_wchar> text;
        const Limits limits;
        size_t pos = 0;
        int elementCount = 0;
    };

    // The characters exactly as the framework's parser will see them: decoded with
    // the same UTF-8 reader, ending at the first zero.
    std::vector<juce::juce_wchar> decode (const juce::String& text)
    {
        std::vector<juce::juce_wchar> chars;
        chars.reserve ((size_t) text.getNumBytesAsUTF8());

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            if (c == 0)
                break;
            chars.push_back (c);
        }

        return chars;
    }

    void removeTextElements (juce::XmlElement& element)
    {
        element.deleteAllTextElements();

        for (auto* child : element.getChildIterator())
            removeTextElements (*child);
    }

    bool isRegularFile (const juce::File& file)
    {
       #if JUCE_WINDOWS
        return file.existsAsFile();
       #else
        struct stat info {};
        return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
       #endif
    }
}

bool isSafeToParse (const juce::String& text, const Limits& limits)
{
    if ((size_t) text.getNumBytesAsUTF8() > limits.maxTextBytes)
        return false;

    return Scanner (decode (text), limits).scanDocument();
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text, const Limits& limits)
{
    if (! isSafeToParse (text, limits))
        return {};

    auto xml = juce::parseXML (text);

    if (xml != nullptr)
        removeTextElements (*xml);

    return xml;
}

std::unique_ptr<juce::XmlElement> parseStateBlob (const void* data, int sizeInBytes, const Limits& limits)
{
    if (data == nullptr || sizeInBytes < 9)
        return {};

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != stateBlobMagic)
        return {};

    const auto storedLength = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (storedLength <= 0)
        return {};

    const auto length = (size_t) juce::jmin (sizeInBytes - 8, storedLength);

    if (length > limits.maxTextBytes)
        return {};

    // A zero-padded copy, so that no decoding of a character cut off by the end of
    // the blob can read the host's memory beyond it. Reading stops at the first zero.
    juce::HeapBlock<char> copy (length + 4, true);
    std::memcpy (copy.get(), bytes + 8, length);
    const juce::String text (juce::CharPointer_UTF8 (copy.get()), juce::CharPointer_UTF8 (copy.get() + length));
    return parse (text, limits);
}

std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, const Limits& limits)
{
    if (! isRegularFile (file))
        return {};

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return {};

    juce::MemoryOutputStream data;
    data.writeFromInputStream (in, (juce::int64) limits.maxTextBytes + 1);

    const auto size = data.getDataSize();

    if (size > limits.maxTextBytes || size <= 2)
        return {};

    // Zero padding after the text, as for blobs; `size` stays the text's length.
    data.writeRepeatedByte (0, 4);

    const auto* bytes = static_cast<const char*> (data.getData());

    if (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes)
        || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes))
        return parse (juce::String::createStringFromData (bytes, (int) size), limits);

    auto start = bytes;
    if (juce::CharPointer_UTF8::isByteOrderMark (bytes))
        start += 3;

    const juce::String text (juce::CharPointer_UTF8 (start), juce::CharPointer_UTF8 (bytes + size));
    return parse (text, limits);
}
}
