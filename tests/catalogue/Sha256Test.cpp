// SHA-256 against the standard's examples and lengths around the block boundaries, and the
// checksum texts catalogue entries and `plim upgrade --sha256` give.
#include "catalogue/Sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace sha = korvo::Sha256;

TEST(Sha256, KnownDigests)
{
    // The message is a std::string so that its length travels with it; the empty message is hashed
    // as zero bytes.
    struct Case
    {
        std::string message;
        const char* digest;
    };
    const auto as = [](std::size_t n) { return std::string(n, 'a'); };
    // Padding adds one marker byte and an eight-byte bit count to a 64-byte block. 55 + 9 = 64
    // just fits, while 56 + 9 = 65 needs another block; 119 and 120 repeat this one block later.
    // At 63 the marker alone fills the block and the count moves to the next. The million letters
    // are exactly 15625 blocks, so the last block is padding only.
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqr"
         "lmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        // The last length that leaves room for the bit count in the final block, the first
        // that does not, and whole blocks.
        {as(55), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {as(56), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {as(63), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
        {as(64), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {as(65), "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
        {as(119), "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
        {as(120), "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
        {as(128), "6836cf13bac400e9105071cd6af47084dfacad4e5e302c94bfed24e013afb73e"},
        {as(1000000), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // hexOf writes lower-case digits, and the comparison is exact.
    for (const auto& c : cases)
        EXPECT_EQ(sha::hexOf(c.message.data(), c.message.size()), juce::String(c.digest))
            << c.message.size() << " bytes";
}

TEST(Sha256, ChecksumTextsAndMatching)
{
    const std::string abc = "abc";
    const juce::String digest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    struct Case
    {
        juce::String text;
        bool isChecksum;
        bool matchesAbc;
    };
    // A checksum text is exactly 64 hex digits in either letter case. The rows with a leading
    // blank, a g or a final line break are also 64 characters long, so a length check alone would
    // let them through, and the blank shows that nothing is trimmed first. The third row is the
    // digest of the empty message: well formed, but not that of "abc".
    const Case cases[] = {
        {digest, true, true},
        {digest.toUpperCase(), true, true},
        {"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", true, false},
        {digest.dropLastCharacters(1), false, false},
        {digest + "0", false, false},
        {" " + digest.substring(1), false, false},
        {"g" + digest.substring(1), false, false},
        {digest.substring(0, 63) + "\n", false, false},
        {{}, false, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(sha::isChecksumText(c.text), c.isChecksum) << c.text;
        // matches answers false both for a malformed text and for the digest of other data; a
        // caller that must tell the two apart has to ask isChecksumText as well.
        EXPECT_EQ(sha::matches(abc.data(), abc.size(), c.text), c.matchesAbc) << c.text;
    }
}
