// The strict check of a catalogue document and its parse.
//
// The check walks the bytes once. It accepts a subset of well-formed XML that
// JUCE's parser reads the same way, token for token: comments anywhere, processing
// instructions (the XML declaration among them) only outside the document element,
// CDATA only inside elements, attributes only in the form
// name="value" or name='value', and nothing that declares or refers to entities of
// its own. Everything it lets through is therefore bounded in depth and safe to hand
// to juce::XmlDocument, which sees only the text: no file, no DTD, no input source.
#include "input/StrictXml.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace StrictXml
{
namespace
{
constexpr unsigned char byteOrderMark[] = {0xef, 0xbb, 0xbf};

bool hasByteOrderMark(const unsigned char* data, std::size_t size)
{
    return size >= 3 && std::memcmp(data, byteOrderMark, 3) == 0;
}

// Valid UTF-8 only: no overlong forms, no surrogates, nothing past U+10FFFF, no NUL.
bool isStrictUtf8(const unsigned char* p, const unsigned char* end)
{
    // Each pass decodes one character. E2 82 AC has a three-byte lead: 0x2, then 0x82, then
    // 0x20AC, which is at least 0x800 and so accepted.
    while (p < end)
    {
        const unsigned lead = *p;
        if (lead == 0)
            return false;
        if (lead < 0x80)
        {
            ++p;
            continue;
        }

        int extra = 0;
        // `smallest` is the lowest code that needs this many bytes. C0 AF decodes to 0x2F, below
        // 0x80, and is refused as an overlong form.
        std::uint32_t code = 0, smallest = 0;
        if ((lead & 0xe0) == 0xc0)
            extra = 1, code = lead & 0x1f, smallest = 0x80;
        else if ((lead & 0xf0) == 0xe0)
            extra = 2, code = lead & 0x0f, smallest = 0x800;
        else if ((lead & 0xf8) == 0xf0)
            extra = 3, code = lead & 0x07, smallest = 0x10000;
        else
            return false;

        // The lead and its `extra` followers must all lie before `end`; this test keeps the loop
        // below from reading past the buffer.
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i)
        {
            if ((p[i] & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (p[i] & 0x3fu);
        }
        if (code < smallest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        p += extra + 1;
    }
    return true;
}

// Applied to the number in a character reference, which the UTF-8 check cannot judge: &#0; and
// &#xD800; are plain ASCII in the text but name no permitted character.
bool isXmlChar(std::uint32_t c)
{
    return c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c <= 0xd7ff) ||
           (c >= 0xe000 && c <= 0xfffd) || (c >= 0x10000 && c <= 0x10ffff);
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Letters are ASCII only. A byte of 0x80 or above falls outside these ranges whether char is
// signed or not.
bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Returns -1 for anything that is not a digit of the chosen base, which makes reference refuse the
// text.
int digitValue(char c, bool hex)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One cursor moves forward through the text while a stack holds the names of the elements still
// open. Nesting costs a stack entry and no recursion. The names are views into the caller's bytes,
// which must outlive the checker, and an object serves for one run.
class Checker
{
public:
    Checker(const char* begin, const char* finish) : p(begin), end(finish) {}

    // The order of the tests matters: comments and CDATA must be recognised before the general
    // "<!" refusal, and startTag gets whatever '<' is left. Each branch either moves the cursor or
    // returns false, so the loop ends.
    bool run()
    {
        while (p < end)
        {
            if (*p != '<')
            {
                if (!characterData())
                    return false;
            }
            else if (startsWith("<!--"))
            {
                if (!skipPast(4, "-->"))
                    return false;
            }
            else if (startsWith("<?"))
            {
                // Outside the document element only: JUCE's parser loops forever on
                // a processing instruction followed by text inside an element.
                if (!open.empty() || !skipPast(2, "?>"))
                    return false;
            }
            else if (startsWith("<![CDATA["))
            {
                if (open.empty() || !skipPast(9, "]]>"))
                    return false;
            }
            else if (startsWith("<!"))
            {
                return false; // DOCTYPE, ENTITY and every other declaration
            }
            else if (startsWith("</"))
            {
                if (!endTag())
                    return false;
            }
            else if (!startTag())
            {
                return false;
            }
        }
        // Both parts are needed: a document of comments alone never sets rootDone, and
        // "<a><b></b>" leaves "a" on the stack.
        return rootDone && open.empty();
    }

private:
    // The remaining length is compared first, so a marker cut off by the end of the text is never
    // read beyond it.
    bool startsWith(const char* text) const
    {
        const auto length = std::strlen(text);
        return static_cast<std::size_t>(end - p) >= length && std::memcmp(p, text, length) == 0;
    }

    // The search begins after the opening marker, so the two cannot overlap: in "<!-->" only ">"
    // is left to search, and the comment counts as unterminated. Callers have already matched the
    // opening, which keeps the subtraction from wrapping.
    bool skipPast(std::size_t opening, const char* terminator)
    {
        const std::string_view rest(p + opening, static_cast<std::size_t>(end - p) - opening);
        const auto at = rest.find(terminator);
        if (at == std::string_view::npos)
            return false;
        p += opening + at + std::strlen(terminator);
        return true;
    }

    // The result tells startTag whether an attribute is separated from what stands before it.
    bool skipSpace()
    {
        const auto start = p;
        while (p < end && isSpace(*p))
            ++p;
        return p != start;
    }

    // Takes the longest run of name characters. The view points into the text and copies nothing.
    bool readName(std::string_view& name)
    {
        const auto start = p;
        if (p >= end || !isNameStart(*p))
            return false;
        while (p < end && isNameChar(*p))
            ++p;
        name = std::string_view(start, static_cast<std::size_t>(p - start));
        return true;
    }

    // At '&': one of the five predefined entities or a character reference.
    bool reference()
    {
        ++p;
        // The semicolon is part of each comparison, so "&ampx" matches none of them and fails at
        // the '#' test.
        for (const char* entity : {"amp;", "lt;", "gt;", "quot;", "apos;"})
        {
            if (startsWith(entity))
            {
                p += std::strlen(entity);
                return true;
            }
        }

        if (p >= end || *p != '#')
            return false;
        ++p;
        // Only a small x marks hexadecimal; in "&#X41;" the X is taken for a decimal digit and
        // refused.
        const bool hex = p < end && *p == 'x';
        if (hex)
            ++p;

        std::uint32_t value = 0;
        int digits = 0;
        for (; p < end && *p != ';'; ++p)
        {
            const auto digit = digitValue(*p, hex);
            // The digit limits keep the value far from overflow: at most 0xFFFFFF or 9999999.
            // Leading zeros count too, so seven hexadecimal digits fail even for a small number.
            // "&#x41;" gives 4 * 16 + 1 = 65.
            if (digit < 0 || ++digits > (hex ? 6 : 7))
                return false;
            value = value * (hex ? 16u : 10u) + static_cast<std::uint32_t>(digit);
        }
        // Refuses "&#;" as well as a reference that the text's end cuts off.
        if (p >= end || digits == 0)
            return false;
        ++p;
        return isXmlChar(value);
    }

    // Outside the document element only blanks; inside, text with checked references.
    bool characterData()
    {
        if (open.empty())
        {
            if (!isSpace(*p))
                return false;
            ++p;
            return true;
        }
        if (*p == '&')
            return reference();
        // One byte per call is enough even within a multi-byte character: its later bytes are all
        // 0x80 or above and cannot be mistaken for '<' or '&'.
        ++p;
        return true;
    }

    // Reads a whole start tag with its attributes and pushes the name, unless the tag closes
    // itself.
    bool startTag()
    {
        // Refuses a second document element, and any element inside 32 open ones. That includes a
        // self-closing one, although it would never reach the stack.
        if ((open.empty() && rootDone) || static_cast<int>(open.size()) >= maxDepth)
            return false;
        ++p;
        std::string_view name;
        if (!readName(name))
            return false;

        std::array<std::string_view, maxAttributes> attributes;
        int count = 0;
        for (;;)
        {
            const bool spaced = skipSpace();
            if (p >= end)
                return false;
            if (*p == '>')
            {
                ++p;
                open.push_back(name);
                return true;
            }
            if (*p == '/')
            {
                // The length is tested before p[1] is read, as the text may end right after the
                // slash.
                if (end - p < 2 || p[1] != '>')
                    return false;
                p += 2;
                // A self-closing element is never pushed. It completes the document only when
                // nothing is open, as in "<a/>"; inside another element rootDone stays as it was.
                rootDone = rootDone || open.empty();
                return true;
            }
            // Attributes need a blank before them: `<a b="1"c="2">` stops here at the c.
            if (!spaced)
                return false;

            std::string_view attribute;
            // The count is tested before the name is stored, so a 65th attribute is refused
            // instead of being written past the array.
            if (!readName(attribute) || count == maxAttributes)
                return false;
            // Names are compared exactly as spelled, prefix and case included. A linear search
            // will do for at most 64 of them.
            for (int i = 0; i < count; ++i)
                if (attributes[static_cast<std::size_t>(i)] == attribute)
                    return false;
            attributes[static_cast<std::size_t>(count++)] = attribute;

            skipSpace();
            if (p >= end || *p != '=')
                return false;
            ++p;
            skipSpace();
            if (p >= end || (*p != '"' && *p != '\''))
                return false;
            // Only the same quote ends the value; the other kind is ordinary text within it.
            const char quote = *p++;
            while (p < end && *p != quote)
            {
                // A '<' would be malformed here. A reference cannot run over the closing quote,
                // because a quote is no digit.
                if (*p == '<')
                    return false;
                if (*p == '&')
                {
                    if (!reference())
                        return false;
                }
                else
                {
                    ++p;
                }
            }
            if (p >= end)
                return false;
            ++p;
        }
    }

    bool endTag()
    {
        p += 2;
        std::string_view name;
        if (!readName(name))
            return false;
        skipSpace();
        if (p >= end || *p != '>')
            return false;
        ++p;
        // Comparing with the innermost open name refuses both a stray end tag and crossed ones
        // such as "<a><b></a></b>".
        if (open.empty() || open.back() != name)
            return false;
        open.pop_back();
        // Becomes true only when the document element closes. It cannot fall back to false, since
        // startTag opens nothing after that.
        rootDone = open.empty();
        return true;
    }

    const char* p;
    const char* const end;
    // Names of the open elements, outermost first; empty means the cursor is outside the document
    // element.
    std::vector<std::string_view> open;
    // Set once the document element is complete, after which only blanks, comments and processing
    // instructions may follow.
    bool rootDone = false;
};
} // namespace

bool isAcceptable(const void* data, std::size_t size)
{
    // The limit counts the byte-order mark too. A document consisting of the mark alone passes
    // this line but fails in run, which finds no element.
    if (data == nullptr || size == 0 || size > maxBytes)
        return false;
    auto bytes = static_cast<const unsigned char*>(data);
    if (hasByteOrderMark(bytes, size))
        bytes += 3, size -= 3;
    // Must come before the Checker, which works byte by byte and relies on valid UTF-8 without
    // NUL.
    if (!isStrictUtf8(bytes, bytes + size))
        return false;
    const auto text = reinterpret_cast<const char*>(bytes);
    return Checker(text, text + size).run();
}

std::unique_ptr<juce::XmlElement> parse(const void* data, std::size_t size)
{
    if (!isAcceptable(data, size))
        return nullptr;
    auto text = static_cast<const char*>(data);
    // The mark is skipped again here because isAcceptable moved only its own copies of pointer and
    // size.
    if (hasByteOrderMark(static_cast<const unsigned char*>(data), size))
        text += 3, size -= 3;
    // The cast to int cannot lose anything: an accepted size is at most maxBytes, 1048576.
    juce::XmlDocument document(juce::String::fromUTF8(text, static_cast<int>(size)));
    return document.getDocumentElement();
}

} // namespace StrictXml
