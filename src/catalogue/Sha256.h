// The SHA-256 checksum that tells whether a firmware image is the one its publisher
// meant: catalogue entries and `plim upgrade --sha256` give it as 64 hexadecimal digits.
#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace korvo::Sha256
{
/** The digest as 64 lower-case hexadecimal digits. */
juce::String hexOf(const void* data, std::size_t size);

/** Whether the text is a checksum as written down: exactly 64 hexadecimal digits, in
    either letter case, nothing else. */
bool isChecksumText(const juce::String& text);

/** Whether the bytes have this checksum (a text that is not one matches nothing). */
bool matches(const void* data, std::size_t size, const juce::String& checksum);
} // namespace korvo::Sha256
