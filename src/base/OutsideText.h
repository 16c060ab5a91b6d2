// Text that comes from outside the program (port names, file paths, environment
// variables, script files) and the one rule for showing it: bytes are read as UTF-8
// with U+FFFD for every sequence that is not, and a control character is shown as
// \u followed by its code in four hex digits, in text output as in JSON.
#pragma once

#include <juce_core/juce_core.h>

namespace OutsideText
{
/** The bytes as UTF-8; each malformed sequence (a stray continuation byte, a cut-off
    sequence, an over-long form, a surrogate, a code above U+10FFFF) becomes one
    U+FFFD. A NUL byte ends the text, as it would in a C string. */
juce::String fromUtf8(const char* bytes, size_t size);
juce::String fromUtf8(const char* nulTerminated);

/** A text whose characters are bytes read one by one (code points 0 to 255), as a
    library does that reads UTF-8 as Latin-1, read again as the UTF-8 it was. A text
    with a character above 255 was not read that way and is returned as it is. */
juce::String fromBytesReadAsLatin1(const juce::String& text);

/** C0 controls, DEL and C1 controls (U+0000..U+001F, U+007F..U+009F). */
bool isControl(juce::juce_wchar c);

/** The text with each control character written \u00XX (lower-case hex), except
    those listed in `keep`. */
juce::String printable(const juce::String& text, const juce::String& keep = {});

/** The text as a JSON string literal with its quotes: '"' and '\' escaped, every
    character outside printable ASCII written \uXXXX (a pair of them above U+FFFF),
    so the literal is plain ASCII whatever the text holds. */
juce::String jsonString(const juce::String& text);
} // namespace OutsideText
