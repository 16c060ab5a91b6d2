// Reading outside bytes as UTF-8 and showing outside text, the program's one rule for both.
#include "base/OutsideText.h"

#include <cstring>

namespace OutsideText
{
namespace
{
constexpr juce::juce_wchar replacement = 0xFFFD;

/** The sequence length a lead byte starts and the range its second byte must be in
    (Unicode's table of well-formed UTF-8); 0 for a byte that starts none. */
struct Lead
{
    // Counts the lead byte itself; low and high bound only the second byte, while later ones may
    // be anything from 80 to BF.
    int length;
    unsigned char low;
    unsigned char high;
};

Lead leadOf(unsigned char b)
{
    // C0 and C1 are left out: they could only start over-long forms of ASCII.
    if (b >= 0xC2 && b <= 0xDF)
        return {2, 0x80, 0xBF};
    // A second byte below A0 would spell a code under U+0800, which fits in two bytes.
    if (b == 0xE0)
        return {3, 0xA0, 0xBF};
    // Tested before the E1 to EF range, which includes ED and would let surrogates through.
    if (b == 0xED)
        return {3, 0x80, 0x9F}; // no surrogates
    if (b >= 0xE1 && b <= 0xEF)
        return {3, 0x80, 0xBF};
    if (b == 0xF0)
        return {4, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3)
        return {4, 0x80, 0xBF};
    if (b == 0xF4)
        return {4, 0x80, 0x8F}; // nothing above U+10FFFF
    return {0, 0, 0};
}

juce::String hex4(juce::juce_wchar c)
{
    // The padding never cuts: a code above U+FFFF would give more than four digits, so
    // jsonString() splits it first.
    return "\\u" + juce::String::toHexString(static_cast<int>(c)).paddedLeft('0', 4);
}
} // namespace

juce::String fromUtf8(const char* bytes, size_t size)
{
    juce::String text;
    text.preallocateBytes(size);
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    size_t i = 0;
    while (i < size && b[i] != 0)
    {
        const auto first = b[i];
        if (first < 0x80)
        {
            // Runs of ASCII are the common case: append them at once.
            size_t end = i + 1;
            while (end < size && b[end] != 0 && b[end] < 0x80)
                ++end;
            text += juce::String::fromUTF8(bytes + i, static_cast<int>(end - i));
            i = end;
            continue;
        }

        const auto lead = leadOf(first);
        if (lead.length == 0)
        {
            text += juce::String::charToString(replacement);
            ++i;
            continue;
        }
        // Keeps the lead's payload bits: the mask is 1F, 0F or 07 for length 2, 3 or 4. With E2 82
        // AC the code goes from 2 to 82 to 20AC, the euro sign.
        auto code = static_cast<juce::juce_wchar>(first & (0x7F >> lead.length));
        size_t next = i + 1;
        int taken = 1;
        for (; taken < lead.length && next < size; ++taken, ++next)
        {
            const auto low = taken == 1 ? lead.low : static_cast<unsigned char>(0x80);
            const auto high = taken == 1 ? lead.high : static_cast<unsigned char>(0xBF);
            if (b[next] < low || b[next] > high)
                break;
            code = static_cast<juce::juce_wchar>((code << 6) | (b[next] & 0x3F));
        }
        // A cut-off sequence is one replacement; the byte that cut it off starts anew.
        text += juce::String::charToString(taken == lead.length ? code : replacement);
        // At least i + 1, so the loop advances even when the second byte is already wrong: E2 41
        // gives U+FFFD, then 'A'.
        i = next;
    }
    return text;
}

juce::String fromUtf8(const char* nulTerminated)
{
    if (nulTerminated == nullptr)
        return {};
    return fromUtf8(nulTerminated, std::strlen(nulTerminated));
}

juce::String fromBytesReadAsLatin1(const juce::String& text)
{
    std::string bytes;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c > 0xFF)
            return text;
        // The characters U+00C3 and U+00A9 become the bytes C3 A9, which fromUtf8() joins into
        // U+00E9.
        bytes += static_cast<char>(c);
    }
    return fromUtf8(bytes.data(), bytes.size());
}

bool isControl(juce::juce_wchar c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

juce::String printable(const juce::String& text, const juce::String& keep)
{
    // A first pass looks for something to escape, so ordinary text is returned without building a
    // second string.
    bool clean = true;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (isControl(c) && !keep.containsChar(c))
        {
            clean = false;
            break;
        }
    }
    if (clean)
        return text;

    juce::String shown;
    // Only a starting size: an escape takes six bytes in place of one or two, and the string grows
    // when the spare 16 run out.
    shown.preallocateBytes(text.getNumBytesAsUTF8() + 16);
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (isControl(c) && !keep.containsChar(c))
            shown += hex4(c);
        else
            shown += juce::String::charToString(c);
    }
    return shown;
}

juce::String jsonString(const juce::String& text)
{
    juce::String literal("\"");
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c == '"' || c == '\\')
            literal << '\\' << juce::String::charToString(c);
        else if (c >= 0x20 && c < 0x7F)
            literal += juce::String::charToString(c);
        else if (c > 0xFFFF)
        {
            const auto v = c - 0x10000;
            literal << hex4(0xD800 + (v >> 10)) << hex4(0xDC00 + (v & 0x3FF));
        }
        else
            literal += hex4(c);
    }
    return literal + "\"";
}
} // namespace OutsideText
