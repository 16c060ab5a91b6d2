// Text from outside: bytes read as UTF-8 with U+FFFD for what is not, and the one rule
// by which the tool shows control characters, in text and in JSON.
#include "base/OutsideText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Checks how foreign bytes become text and how that text is then shown. The helpers build input
// from raw bytes or UTF-32 literals and spell results as hex code points, so a failed comparison
// stays readable even for invisible characters. The tests cover decoding, the repair of names
// whose bytes were each taken for a character, and escaping, where the JSON form is also parsed
// back to the original text.
juce::String fromBytes(const std::string& bytes)
{
    // The length is passed along, so bytes after a NUL reach the function under test as well.
    return OutsideText::fromUtf8(bytes.data(), bytes.size());
}

/** The code points of a text, "41 FFFD 42". */
juce::String utf32(const char32_t* text)
{
    return juce::String(juce::CharPointer_UTF32(reinterpret_cast<const juce::juce_wchar*>(text)));
}

// Walks by code point, not by byte, and pads nothing: a bell character comes out as "7", the euro
// sign as "20AC".
juce::String codes(const juce::String& text)
{
    juce::StringArray parts;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
        parts.add(juce::String::toHexString(static_cast<int>(p.getAndAdvance())).toUpperCase());
    return parts.joinIntoString(" ");
}
} // namespace

TEST(OutsideText, ReadsUtf8AndReplacesEachMalformedSequenceOnce)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* codes;
    };
    // A cut-off sequence that began correctly counts as one error: E2 82 before "a" gives a single
    // FFFD. Bytes that cannot begin or continue a valid sequence count one by one, so E0 80 AF
    // gives three. Some literals are split because a hex escape swallows the hex digits after it:
    // "\xFFb" would be one escape, not two characters.
    const Case cases[] = {
        {"ascii", "Quilla 3 mini", "51 75 69 6C 6C 61 20 33 20 6D 69 6E 69"},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB9", "E9 20AC 1F3B9"},
        {"controls pass as they are", "a\x07\x1B[b", "61 7 1B 5B 62"},
        {"a lone byte above 7F",
         "a\xFF"
         "b",
         "61 FFFD 62"},
        {"a stray continuation byte",
         "\x80"
         "a",
         "FFFD 61"},
        {"a sequence cut off by ASCII",
         "\xE2\x82"
         "a",
         "FFFD 61"},
        {"a sequence cut off at the end", "a\xF0\x9F\x8E", "61 FFFD"},
        {"two lead bytes in a row", "\xC3\xC3\xA9", "FFFD E9"},
        {"over-long slash", "\xC0\xAF", "FFFD FFFD"},
        {"over-long three bytes", "\xE0\x80\xAF", "FFFD FFFD FFFD"},
        {"surrogate", "\xED\xA0\x80", "FFFD FFFD FFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "FFFD FFFD FFFD FFFD"},
        {"highest code point", "\xF4\x8F\xBF\xBF", "10FFFF"},
        {"NUL ends the text", std::string("ab\0cd", 5), "61 62"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(codes(fromBytes(c.bytes)), c.codes) << c.name;
}

TEST(OutsideText, NamesReadByteForByteAreReadAgainAsUtf8)
{
    // JUCE's ALSA port names: each byte one character
    EXPECT_EQ(OutsideText::fromBytesReadAsLatin1(utf32(U"Caf\u00C3\u00A9 \u00FF")),
              utf32(U"Caf\u00E9 \uFFFD"));
    // U+20AC is above FF and so cannot stand for a single byte; such a text has to come back
    // unchanged.
    const auto wide = utf32(U"\u20AC port");
    EXPECT_EQ(OutsideText::fromBytesReadAsLatin1(wide), wide) << "not read byte for byte";
    EXPECT_EQ(OutsideText::fromBytesReadAsLatin1("Quilla 3 mini"), "Quilla 3 mini");
}

TEST(OutsideText, ControlCharactersAreShownTheSameWayInTextAndJson)
{
    struct Case
    {
        const char32_t* text;
        const char* printable;
        const char* json;
    };
    const Case cases[] = {
        {U"Quilla 3 mini", "Quilla 3 mini", "\"Quilla 3 mini\""},
        {U"bell\a", "bell\\u0007", "\"bell\\u0007\""},
        {U"\x1B[31mred", "\\u001b[31mred", "\"\\u001b[31mred\""},
        {U"line\nbreak\ttab\rreturn", "line\\u000abreak\\u0009tab\\u000dreturn",
         "\"line\\u000abreak\\u0009tab\\u000dreturn\""},
        {U"del\x7F c1\x9B", "del\\u007f c1\\u009b", "\"del\\u007f c1\\u009b\""},
        {U"Other \"synth\" C:\\x", "Other \"synth\" C:\\x", "\"Other \\\"synth\\\" C:\\\\x\""},
        {U"caf\u00E9 \uFFFD", nullptr, "\"caf\\u00e9 \\ufffd\""},
    };
    for (const auto& c : cases)
    {
        const auto text = utf32(c.text);
        const auto printable = c.printable != nullptr ? juce::String(c.printable) : text;
        EXPECT_EQ(OutsideText::printable(text), printable) << c.json;
        EXPECT_EQ(OutsideText::jsonString(text), c.json);
        juce::var parsed;
        // JUCE's parser accepts only an object or an array at the top level, hence the brackets
        // around the string and the parsed[0] below.
        ASSERT_TRUE(juce::JSON::parse("[" + OutsideText::jsonString(text) + "]", parsed).wasOk())
            << c.json;
        EXPECT_EQ(parsed[0].toString(), text) << c.json;
    }
    EXPECT_EQ(OutsideText::printable("a\nb\x07\r", "\n\r"), "a\nb\\u0007\r") << "kept: \\n \\r";
    // above U+FFFF a pair of surrogates, as JSON has it (JUCE's reader does not join them)
    EXPECT_EQ(OutsideText::jsonString(utf32(U"\U0001F3B9")), "\"\\ud83c\\udfb9\"");
}
