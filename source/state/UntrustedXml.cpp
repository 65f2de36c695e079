#include "UntrustedXml.h"

#include <expat.h>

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

    enum class Encoding { utf8, utf16BigEndian, utf16LittleEndian };

    const char* expatName (Encoding encoding) noexcept
    {
        switch (encoding)
        {
            case Encoding::utf16BigEndian:    return "UTF-16BE";
            case Encoding::utf16LittleEndian: return "UTF-16LE";
            case Encoding::utf8:              break;
        }
        return "UTF-8";
    }

    // Builds the element tree from expat's events. Open elements live on a stack of
    // our own; each one's children are gathered first and linked in when it closes,
    // since the framework appends a child by walking all the siblings before it.
    class TreeBuilder
    {
    public:
        explicit TreeBuilder (const Limits& limitsToUse) : limits (limitsToUse) {}

        std::unique_ptr<juce::XmlElement> parse (const char* data, size_t size, Encoding encoding)
        {
            // The encoding is ours to say: the framework never heeds a declaration either.
            std::unique_ptr<XML_ParserStruct, decltype (&XML_ParserFree)> owner (XML_ParserCreate (expatName (encoding)),
                                                                                &XML_ParserFree);
            if (owner == nullptr)
                return {};

            parser = owner.get();
            XML_SetUserData (parser, this);
            XML_SetElementHandler (parser, startElement, endElement);
            XML_SetStartDoctypeDeclHandler (parser, startDoctype);

            // The document is parsed in one go; a stop at the end of the root element
            // (see endElement) leaves the rest unread.
            XML_Parse (parser, data, (int) size, XML_TRUE);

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

    // The text ends at its first zero character, as a juce::String made from it would.
    size_t lengthUpToZero (const char* data, size_t size, Encoding encoding) noexcept
    {
        if (encoding == Encoding::utf8)
        {
            const auto* zero = static_cast<const char*> (std::memchr (data, 0, size));
            return zero != nullptr ? (size_t) (zero - data) : size;
        }

        size_t n = 0;
        while (n + 1 < size && (data[n] != 0 || data[n + 1] != 0))
            n += 2;
        return n;
    }

    std::unique_ptr<juce::XmlElement> parseEncoded (const char* data, size_t size, Encoding encoding, const Limits& limits)
    {
        if (data == nullptr)
            return {};

        size = lengthUpToZero (data, size, encoding);

        if (size > limits.maxTextBytes)
            return {};

        return TreeBuilder (limits).parse (data, size, encoding);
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
    return parseEncoded (static_cast<const char*> (utf8), numBytes, Encoding::utf8, limits);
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

    if (size > limits.maxTextBytes)
        return {};

    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    const auto* text = reinterpret_cast<const char*> (bytes);

    if (startsWith (bytes, size, { 0xfe, 0xff }))
        return parseEncoded (text + 2, (size - 2) & ~(size_t) 1, Encoding::utf16BigEndian, limits);

    if (startsWith (bytes, size, { 0xff, 0xfe }))
        return parseEncoded (text + 2, (size - 2) & ~(size_t) 1, Encoding::utf16LittleEndian, limits);

    if (startsWith (bytes, size, { 0xef, 0xbb, 0xbf }))
        return parseEncoded (text + 3, size - 3, Encoding::utf8, limits);

    return parseEncoded (text, size, Encoding::utf8, limits);
}
}
