// How firmware versions compare: as versions, part by part ("1.9" before "1.10"), never as
// text and never by the order a catalogue lists them in.
#pragma once

#include <juce_core/juce_core.h>

namespace korvo::FirmwareVersion
{

/** Compares two version texts; negative when `a` is older than `b`, 0 when they name the
    same version, positive when `a` is newer.

    A leading "v" or "V" is dropped, then the text is read as parts: runs of digits are
    numbers and compare as numbers ("9" before "10", "010" the same as "10", of any length),
    runs of letters are words and compare as text in any letter case; everything else (".",
    "-", "_", blanks) only separates parts. Parts compare in order. A part missing from the
    shorter version reads as the number 0 ("1.10" is "1.10.0", older than "1.10.1"), except
    against a word, where the shorter version is the newer: a word after the numbers marks a
    version before the release ("2.0beta", "2.0-rc1" are older than "2.0"). A number is newer
    than a word in the same place. A text without any part is older than every version. */
int compare(const juce::String& a, const juce::String& b);

/** Whether `a` is an older version than `b`. */
inline bool isOlder(const juce::String& a, const juce::String& b)
{
    return compare(a, b) < 0;
}

} // namespace korvo::FirmwareVersion
