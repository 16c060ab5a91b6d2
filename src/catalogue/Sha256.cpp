// Checksums of images in memory, worked out by JUCE's SHA-256: the images it checks are
// at most 64 KB, well under a millisecond each.
#include "catalogue/Sha256.h"

#include <juce_cryptography/juce_cryptography.h>

namespace korvo::Sha256
{
juce::String hexOf(const void* data, std::size_t size)
{
    return juce::SHA256(data, size).toHexString();
}

bool isChecksumText(const juce::String& text)
{
    return text.length() == 64 && text.containsOnly("0123456789abcdefABCDEF");
}

bool matches(const void* data, std::size_t size, const juce::String& checksum)
{
    return isChecksumText(checksum) && hexOf(data, size) == checksum.toLowerCase();
}
} // namespace korvo::Sha256
