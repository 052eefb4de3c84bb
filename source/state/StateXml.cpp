/*
 * Turns untrusted bytes into a parsed XML element only after they pass strict checks.
 * readStateFile and parseStateBlock both end in parseStateXml: readStateFile reads at most one
 * byte past the size limit from a regular file, and parseStateBlock unwraps the copyXmlToBinary
 * framing. parseStateXml cuts the text at its first NUL, enforces the size limit, then runs
 * findUnsafeMarkup before juce::XmlDocument sees anything. findUnsafeMarkup checks for strict
 * UTF-8 first and then runs MarkupScanner, which walks the text once while tracking a position and
 * an element depth. Every refusal goes through refuse, which fills in the optional reason and
 * returns null.
 */
#include "StateXml.h"

#include <filesystem>
#include <string_view>

namespace halvex
{
namespace
{
    // Walks the markup the way the framework's parser tokenises it, but accepts only the plain
    // subset the state format is written in. Wherever the two could read the text differently
    // (a tag the parser would abandon halfway, an entity it would expand into markup) the text is
    // refused, so an element the parser opens is always one counted here.
    class MarkupScanner
    {
    public:
        explicit MarkupScanner (std::string_view textToScan) : text (textToScan) {}

        // Returns an empty string when the markup passes, otherwise the reason. The scan stops
        // where the first top-level element ends, so nothing after it is examined: for
        // "<a/>&bogus;" it returns empty. Text running out with elements still open, as in "<a>",
        // also returns empty and leaves the refusal to the parser.
        juce::String run()
        {
            while (position < text.size())
            {
                const auto c = text[position];

                // findUnsafeMarkup can be called directly with bytes that still hold a NUL;
                // parseStateXml has already cut at the first one.
                if (c == '\0')
                    return "it holds a NUL byte";

                if (c == '&')
                {
                    // skipReference has moved position past the reference itself, so the loop goes
                    // on without stepping.
                    if (! skipReference())
                        return "it uses an entity other than &amp; &lt; &gt; &quot; &apos; or a character reference";
                    continue;
                }

                if (c != '<')
                {
                    ++position;
                    continue;
                }

                // Comments and CDATA are tested before the general "<!" so that they are not
                // refused as declarations.
                if (startsWith ("<!--"))
                {
                    // The search starts after the opener, so "<!-->" cannot close itself on its
                    // own dashes and is refused as unclosed.
                    if (! skipPast (4, "-->"))
                        return "a comment is not closed";
                }
                else if (startsWith ("<![CDATA["))
                {
                    if (! skipPast (9, "]]>"))
                        return "a CDATA section is not closed";
                }
                else if (startsWith ("<?"))
                {
                    // Inside an element, the parser loops for ever on one followed by text.
                    if (depth > 0)
                        return "it holds a processing instruction inside an element";

                    if (! skipPast (2, "?>"))
                        return "a processing instruction is not closed";
                }
                else if (startsWith ("<!"))
                {
                    return "it holds a declaration (such as DOCTYPE), which the format never uses";
                }
                else if (startsWith ("</"))
                {
                    // A closing tag seen at depth 0 takes depth to -1 and ends the scan as well.
                    if (! readClosingTag())
                        return "a closing tag is malformed";

                    // The parser reads nothing after the document's element.
                    if (--depth <= 0)
                        return {};
                }
                else
                {
                    bool opens = false;
                    if (auto problem = readOpeningTag (opens); problem.isNotEmpty())
                        return problem;

                    // A self-closing top-level element is the whole document.
                    if (! opens && depth == 0)
                        return {};

                    // Only tags that open raise the depth. With maximumNesting at 16, the
                    // seventeenth nested opening tag is refused.
                    if (opens && ++depth > stateXmlLimits::maximumNesting)
                        return "elements nest more than " + juce::String (stateXmlLimits::maximumNesting) + " deep";
                }
            }

            return {};
        }

    private:
        bool startsWith (std::string_view prefix) const noexcept
        {
            return text.substr (position, prefix.size()) == prefix;
        }

        bool startsWithIgnoringCase (std::string_view prefix) const noexcept
        {
            // This length check keeps the loop from reading past the end. For "&am" at the end of
            // the text it returns false.
            if (text.size() - position < prefix.size())
                return false;

            for (size_t i = 0; i < prefix.size(); ++i)
                if (juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) (unsigned char) text[position + i])
                    != (juce::juce_wchar) prefix[i])
                    return false;

            return true;
        }

        bool skipPast (size_t openingLength, std::string_view terminator) noexcept
        {
            const auto end = text.find (terminator, position + openingLength);
            if (end == std::string_view::npos)
                return false;

            position = end + terminator.size();
            return true;
        }

        static bool isNameChar (char c) noexcept
        {
            // Names are ASCII only, so a tag or attribute name with any other byte is refused.
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
                   || c == ':' || c == '.';
        }

        // Covers tab, line feed, vertical tab, form feed and carriage return, plus space.
        static bool isSpace (char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }

        bool atEnd() const noexcept { return position >= text.size(); }

        bool skipName() noexcept
        {
            const auto start = position;
            while (! atEnd() && isNameChar (text[position]))
                ++position;
            return position > start;
        }

        void skipSpace() noexcept
        {
            while (! atEnd() && isSpace (text[position]))
                ++position;
        }

        static int digitValue (char c, bool hex) noexcept
        {
            if (c >= '0' && c <= '9')
                return c - '0';
            if (hex && c >= 'a' && c <= 'f')
                return c - 'a' + 10;
            if (hex && c >= 'A' && c <= 'F')
                return c - 'A' + 10;
            return -1;
        }

        // At '&': one of the five standard entities (the parser takes them in any case), or a
        // character reference of a valid code point.
        bool skipReference() noexcept
        {
            ++position;

            for (std::string_view name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
            {
                if (startsWithIgnoringCase (name))
                {
                    position += name.size();
                    return true;
                }
            }

            if (atEnd() || text[position] != '#')
                return false;

            ++position;
            const bool hex = ! atEnd() && (text[position] == 'x' || text[position] == 'X');
            if (hex)
                ++position;

            // The caps keep the accumulator within long long: at most 0xFFFFFFFF in hex or
            // 999999999999 in decimal. Leading zeros count toward the cap, so "&#0000000000065;"
            // (13 digits) is refused.
            const int maximumDigits = hex ? 8 : 12;
            long long codePoint = 0;
            int digits = 0;

            for (; ! atEnd() && digitValue (text[position], hex) >= 0; ++position)
            {
                if (++digits > maximumDigits)
                    return false;
                codePoint = codePoint * (hex ? 16 : 10) + digitValue (text[position], hex);
            }

            // At least one digit and a closing ';' are required, so "&#x;" and "&#65" are both
            // refused.
            if (digits == 0 || atEnd() || text[position] != ';')
                return false;

            ++position;
            // Rejects &#0;, anything past U+10FFFF and the surrogates: "&#xD800;" is refused and
            // "&#x10FFFF;" is accepted.
            return codePoint > 0 && codePoint <= 0x10ffff && ! (codePoint >= 0xd800 && codePoint <= 0xdfff);
        }

        bool readClosingTag() noexcept
        {
            position += 2;
            if (! skipName())
                return false;

            skipSpace();
            if (atEnd() || text[position] != '>')
                return false;

            ++position;
            return true;
        }

        // At '<' of a tag: its name, attributes whose values are quoted, then "/>" or ">".
        juce::String readOpeningTag (bool& opens) noexcept
        {
            ++position;
            if (! skipName())
                return "a tag has no name";

            for (;;)
            {
                skipSpace();

                if (atEnd())
                    return "a tag is not closed";

                if (startsWith ("/>"))
                {
                    position += 2;
                    opens = false;
                    return {};
                }

                if (text[position] == '>')
                {
                    ++position;
                    opens = true;
                    return {};
                }

                // Each attribute needs a name, '=' and a quoted value, so "<a b>" fails here with
                // no value.
                if (! skipName())
                    return "a tag holds something other than attributes";

                skipSpace();
                if (atEnd() || text[position] != '=')
                    return "an attribute has no value";

                ++position;
                skipSpace();
                if (atEnd() || (text[position] != '"' && text[position] != '\''))
                    return "an attribute value is not quoted";

                // The value ends only at the same quote character, so the other kind of quote may
                // appear inside it.
                const auto quote = text[position++];

                while (! atEnd() && text[position] != quote)
                {
                    if (text[position] == '\0')
                        return "it holds a NUL byte";

                    // References inside attribute values get the same check as references in text.
                    if (text[position] == '&')
                    {
                        if (! skipReference())
                            return "it uses an entity other than &amp; &lt; &gt; &quot; &apos; or a character reference";
                    }
                    else
                    {
                        ++position;
                    }
                }

                if (atEnd())
                    return "an attribute value is not closed";

                ++position;
            }
        }

        // A view of the caller's bytes, not a copy: they must outlive the scanner.
        std::string_view text;
        size_t position = 0;
        // Open elements counted so far; run ends the scan when this falls back to zero.
        int depth = 0;
    };

    // Well-formed UTF-8 only: no overlong forms, surrogates or code points past U+10FFFF. The
    // framework decodes an overlong form of an ASCII character as that character, so "\xC0\xA6"
    // would be '&' to the parser while the scan saw no markup at all.
    bool isStrictUtf8 (std::string_view text) noexcept
    {
        for (size_t i = 0; i < text.size();)
        {
            const auto lead = (unsigned char) text[i];

            if (lead < 0x80)
            {
                ++i;
                continue;
            }

            // The lead byte sets the sequence length and narrows the range allowed for the second
            // byte. 0xC0, 0xC1, bytes 0xF5 and above, and stray continuation bytes reach the final
            // else and are refused. For example, "\xED\xA0\x80" (a surrogate) fails because 0xA0
            // is above the 0x9F allowed after 0xED.
            int length = 0;
            unsigned char lowest = 0x80, highest = 0xbf; // the range of the second byte

            if (lead >= 0xc2 && lead <= 0xdf)
                length = 2;
            else if (lead == 0xe0)
                length = 3, lowest = 0xa0;
            else if (lead == 0xed)
                length = 3, highest = 0x9f;
            else if (lead >= 0xe1 && lead <= 0xef)
                length = 3;
            else if (lead == 0xf0)
                length = 4, lowest = 0x90;
            else if (lead >= 0xf1 && lead <= 0xf3)
                length = 4;
            else if (lead == 0xf4)
                length = 4, highest = 0x8f;
            else
                return false;

            // A sequence cut off by the end of the text is refused.
            if (text.size() - i < (size_t) length)
                return false;

            for (int k = 1; k < length; ++k)
            {
                const auto byte = (unsigned char) text[i + (size_t) k];
                // Only the second byte has a narrowed range; every later byte must be in 0x80 to
                // 0xBF.
                if (byte < (k == 1 ? lowest : 0x80) || byte > (k == 1 ? highest : 0xbf))
                    return false;
            }

            i += (size_t) length;
        }

        return true;
    }

    std::unique_ptr<juce::XmlElement> refuse (juce::String* whyRefused, const juce::String& reason)
    {
        if (whyRefused != nullptr)
            *whyRefused = reason;
        return {};
    }
} // namespace

juce::String findUnsafeMarkup (const char* text, size_t numBytes)
{
    if (text == nullptr || numBytes == 0)
        return "it is empty";

    // The int cap matches the (int) cast in parseStateXml. The size check comes first, so
    // oversized input is never scanned.
    if (numBytes > (size_t) std::numeric_limits<int>::max() || ! isStrictUtf8 ({ text, numBytes }))
        return "it is not UTF-8 text";

    return MarkupScanner ({ text, numBytes }).run();
}

std::unique_ptr<juce::XmlElement> parseStateXml (const void* utf8, size_t numBytes, juce::String* whyRefused)
{
    const auto* text = static_cast<const char*> (utf8);

    // The text ends at a NUL, as it does for the framework (copyXmlToBinary writes one).
    if (text != nullptr)
        if (const auto end = std::string_view (text, numBytes).find ('\0'); end != std::string_view::npos)
            numBytes = end;

    // 4 MiB is 4194304 bytes; one byte more is refused before any scan runs.
    if (numBytes > stateXmlLimits::maximumBytes)
        return refuse (whyRefused,
                       "it is larger than "
                           + juce::File::descriptionOfSizeInBytes ((juce::int64) stateXmlLimits::maximumBytes));

    if (const auto problem = findUnsafeMarkup (text, numBytes); problem.isNotEmpty())
        return refuse (whyRefused, problem);

    // The cast fits in int because numBytes is at most maximumBytes here.
    juce::XmlDocument document (juce::String::fromUTF8 (text, (int) numBytes));
    auto xml = document.getDocumentElement();

    // The parser's own error text is added in parentheses when it gives one.
    if (xml == nullptr)
        return refuse (whyRefused,
                       "it is not well-formed XML"
                           + (document.getLastParseError().isNotEmpty() ? " (" + document.getLastParseError() + ")"
                                                                        : juce::String()));

    return xml;
}

std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes, juce::String* whyRefused)
{
    // The framing of copyXmlToBinary: a magic number, the text's length, the text.
    constexpr juce::uint32 xmlMagic = 0x21324356;

    // Needs more than 8 bytes: 4 for the magic number, 4 for the length, and at least one byte of
    // text.
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != xmlMagic)
        return refuse (whyRefused, "it is not a saved state");

    // A stored length of 0x80000000 or more comes out negative here and is refused as empty.
    const auto declaredLength = static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));
    if (declaredLength <= 0)
        return refuse (whyRefused, "it is empty");

    // The smaller of the bytes present and the declared length is used. With 108 bytes and a
    // declared length of 500, 100 bytes are parsed; with a declared length of 20, 20 bytes are
    // parsed.
    const auto length = juce::jmin (sizeInBytes - 8, declaredLength);
    return parseStateXml (static_cast<const char*> (data) + 8, (size_t) length, whyRefused);
}

std::unique_ptr<juce::XmlElement> readStateFile (const juce::File& file, juce::String* whyRefused)
{
    std::error_code error;
    // The error_code overload reports failures instead of throwing. A failed lookup and a missing
    // path both end up as "no such file".
    const auto status = std::filesystem::status (file.getFullPathName().toStdString(), error);

    if (error || ! std::filesystem::exists (status))
        return refuse (whyRefused, "no such file");

    // Checked before opening, so the stream is never opened on a FIFO, a device or a folder.
    if (! std::filesystem::is_regular_file (status))
        return refuse (whyRefused, "it is not a regular file");

    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return refuse (
            whyRefused,
            "it cannot be opened"
                + (stream.getStatus().failed() ? " (" + stream.getStatus().getErrorMessage() + ")" : juce::String()));

    // One byte beyond the limit tells a file that is too large from one that just fits,
    // whatever size the file system claims.
    juce::MemoryBlock bytes;
    // If the file is larger than the limit, got comes back as limit + 1 and parseStateXml refuses
    // it as too large, unless a NUL earlier cuts the text short.
    const auto wanted = stateXmlLimits::maximumBytes + 1;
    bytes.setSize (wanted);
    const auto got = stream.read (bytes.getData(), (int) wanted);

    if (got < 0)
        return refuse (whyRefused, "it cannot be read");

    // Only the bytes actually read are passed on; the rest of the block is ignored.
    return parseStateXml (bytes.getData(), (size_t) got, whyRefused);
}
} // namespace halvex
