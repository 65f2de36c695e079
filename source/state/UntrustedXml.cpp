#include "UntrustedXml.h"

#include <expat.h>

#include <cstring>
#include <string>
#include <vector>

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
#endif

namespace UntrustedXml
{
namespace
{
    constexpr juce::uint32 stateBlobMagic = 0x21324356;

    // Builds the element tree from expat's events. Open elements live on a stack of
    // our own; each one's children are gathered first and linked in when it closes,
    // since the framework appends a child by walking all the siblings before it.
    class TreeBuilder
    {
    public:
        explicit TreeBuilder (const Limits& limitsToUse) : limits (limitsToUse) {}

        std::unique_ptr<juce::XmlElement> parse (const char* utf8, size_t size)
        {
            // The encoding is ours to say: the framework never heeds a declaration either.
            std::unique_ptr<XML_ParserStruct, decltype (&XML_ParserFree)> owner (XML_ParserCreate ("UTF-8"),
                                                                                &XML_ParserFree);
            if (owner == nullptr)
                return {};

            parser = owner.get();
            XML_SetUserData (parser, this);
            XML_SetElementHandler (parser, startElement, endElement);
            XML_SetStartDoctypeDeclHandler (parser, startDoctype);

            // The document is parsed in one go; a stop at the end of the root element
            // (see endElement) leaves the rest unread.
            XML_Parse (parser, utf8, (int) size, XML_TRUE);

            if (refused)
                return {};

            return std::move (root);
        }

    private:
        struct OpenElement
        {
            std::unique_ptr<juce::XmlElement> element;
            std::vector<std::unique_ptr<juce::XmlElement>> children;
        };

        static TreeBuilder& from (void* userData) { return *static_cast<TreeBuilder*> (userData); }

        void refuse()
        {
            refused = true;
            XML_StopParser (parser, XML_FALSE);
        }

        // Expat may still deliver an event or two after a stop; they are ignored.
        bool isDone() const noexcept { return refused || root != nullptr; }

        static void XMLCALL startElement (void* userData, const XML_Char* name, const XML_Char** attributes)
        {
            auto& builder = from (userData);

            if (builder.isDone())
                return;

            int numAttributes = 0;
            for (auto** a = attributes; *a != nullptr; a += 2)
                ++numAttributes;

            if ((int) builder.open.size() >= builder.limits.maxDepth
                || numAttributes > builder.limits.maxAttributesPerElement)
                return builder.refuse();

            auto element = std::make_unique<juce::XmlElement> (juce::String::fromUTF8 (name));

            // Expat has refused duplicate names, so each call appends.
            for (auto** a = attributes; *a != nullptr; a += 2)
                element->setAttribute (juce::Identifier (juce::String::fromUTF8 (a[0])), juce::String::fromUTF8 (a[1]));

            builder.open.push_back ({ std::move (element), {} });
        }

        static void XMLCALL endElement (void* userData, const XML_Char*)
        {
            auto& builder = from (userData);

            if (builder.isDone() || builder.open.empty())
                return;

            auto closed = std::move (builder.open.back());
            builder.open.pop_back();

            for (auto i = closed.children.size(); i-- > 0;)
                closed.element->prependChildElement (closed.children[i].release());

            if (! builder.open.empty())
            {
                builder.open.back().children.push_back (std::move (closed.element));
                return;
            }

            // The framework's parser reads no further than the root element either.
            builder.root = std::move (closed.element);
            XML_StopParser (builder.parser, XML_FALSE);
        }

        // No document type declaration: no entities of our own, no external ones,
        // no default attributes.
        static void XMLCALL startDoctype (void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
        {
            from (userData).refuse();
        }

        const Limits limits;
        XML_Parser parser = nullptr;
        std::vector<OpenElement> open;
        std::unique_ptr<juce::XmlElement> root;
        bool refused = false;
    };

    // Expat does not read every name character alike in UTF-16 and in UTF-8 (U+00AA,
    // for one, is a name character only in UTF-16), while the plug-in writes UTF-8
    // alone. So 16-bit text is turned into UTF-8 first and read by the one set of
    // rules, or a preset could be taken whose state the plug-in then could not read
    // back. The text ends at its first zero unit; a surrogate pair becomes its one
    // character, and a lone surrogate keeps the three-byte form that UTF-8 forbids, so
    // the reader refuses it where it stands, as it would in UTF-16.
    std::string utf8FromUtf16 (const juce::uint8* data, size_t numBytes, bool bigEndian)
    {
        auto unitAt = [data, bigEndian] (size_t i)
        {
            const auto first = (juce::uint32) data[i], second = (juce::uint32) data[i + 1];
            return bigEndian ? (first << 8) | second : (second << 8) | first;
        };

        auto isHigh = [] (juce::uint32 u) { return u >= 0xd800 && u <= 0xdbff; };
        auto isLow  = [] (juce::uint32 u) { return u >= 0xdc00 && u <= 0xdfff; };

        std::string utf8;
        utf8.reserve (numBytes / 2 * 3);

        auto append = [&utf8] (juce::uint32 c)
        {
            if (c < 0x80)
            {
                utf8 += (char) c;
            }
            else if (c < 0x800)
            {
                utf8 += (char) (0xc0 | (c >> 6));
                utf8 += (char) (0x80 | (c & 0x3f));
            }
            else if (c < 0x10000)
            {
                utf8 += (char) (0xe0 | (c >> 12));
                utf8 += (char) (0x80 | ((c >> 6) & 0x3f));
                utf8 += (char) (0x80 | (c & 0x3f));
            }
            else
            {
                utf8 += (char) (0xf0 | (c >> 18));
                utf8 += (char) (0x80 | ((c >> 12) & 0x3f));
                utf8 += (char) (0x80 | ((c >> 6) & 0x3f));
                utf8 += (char) (0x80 | (c & 0x3f));
            }
        };

        for (size_t i = 0; i + 1 < numBytes; i += 2)
        {
            const auto unit = unitAt (i);

            if (unit == 0)
                break;

            if (isHigh (unit) && i + 3 < numBytes && isLow (unitAt (i + 2)))
            {
                append (0x10000 + ((unit - 0xd800) << 10) + (unitAt (i + 2) - 0xdc00));
                i += 2;
                continue;
            }

            append (unit);
        }

        return utf8;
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

    bool startsWith (const juce::uint8* data, size_t size, std::initializer_list<juce::uint8> mark) noexcept
    {
        return size >= mark.size() && std::equal (mark.begin(), mark.end(), data);
    }
}

std::unique_ptr<juce::XmlElement> parseText (const void* utf8, size_t numBytes, const Limits& limits)
{
    if (utf8 == nullptr)
        return {};

    const auto* text = static_cast<const char*> (utf8);

    // The text ends at its first zero byte, as a juce::String made from it would.
    if (const auto* zero = static_cast<const char*> (std::memchr (text, 0, numBytes)))
        numBytes = (size_t) (zero - text);

    if (numBytes > limits.maxTextBytes)
        return {};

    return TreeBuilder (limits).parse (text, numBytes);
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

    return parseText (bytes + 8, (size_t) juce::jmin (sizeInBytes - 8, storedLength), limits);
}

std::unique_ptr<juce::XmlElement> parsePresetText (const void* data, size_t numBytes, const Limits& limits)
{
    if (data == nullptr || numBytes > limits.maxTextBytes)
        return {};

    const auto* bytes = static_cast<const juce::uint8*> (data);

    // A 16-bit file after its byte-order mark; an odd last byte is ignored.
    if (startsWith (bytes, numBytes, { 0xfe, 0xff }) || startsWith (bytes, numBytes, { 0xff, 0xfe }))
    {
        const auto utf8 = utf8FromUtf16 (bytes + 2, numBytes - 2, bytes[0] == 0xfe);
        return parseText (utf8.data(), utf8.size(), limits);
    }

    if (startsWith (bytes, numBytes, { 0xef, 0xbb, 0xbf }))
        return parseText (bytes + 3, numBytes - 3, limits);

    return parseText (bytes, numBytes, limits);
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

    return parsePresetText (data.getData(), data.getDataSize(), limits);
}
}
