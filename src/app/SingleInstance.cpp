// What both systems' halves share: the messages on the pipe.
#include "app/SingleInstance.h"

juce::MemoryBlock SingleInstance::frame(const juce::String& commandLine)
{
    // Counts UTF-8 bytes without the terminating null, so "ab" makes a message of 4 + 4 + 2 = 10
    // bytes.
    const auto bytes = commandLine.getNumBytesAsUTF8();
    juce::MemoryBlock message;
    const auto word = juce::ByteOrder::swapIfBigEndian(magic);
    const auto length = juce::ByteOrder::swapIfBigEndian(static_cast<juce::uint32>(bytes));
    message.append(&word, sizeof(word));
    message.append(&length, sizeof(length));
    message.append(commandLine.toRawUTF8(), bytes);
    return message;
}

void SingleInstance::takeWholeMessages(juce::MemoryBlock& pending,
                                       const std::function<void(const juce::String&)>& deliver)
{
    constexpr size_t header = 2 * sizeof(juce::uint32);
    while (pending.getSize() >= header)
    {
        const auto* words = static_cast<const char*>(pending.getData());
        const auto word = juce::ByteOrder::littleEndianInt(words);
        const auto length = juce::ByteOrder::littleEndianInt(words + sizeof(juce::uint32));
        // Without a believable header there is no telling where the next message starts, so
        // everything pending goes, later messages included. A length of exactly largestMessage
        // still passes.
        if (word != magic || length > largestMessage)
        {
            pending.reset();
            return;
        }
        // A read may end mid-message; the partial bytes stay in pending until a later call finds
        // the rest appended.
        if (pending.getSize() < header + length)
            return;
        // The text is copied out first, because words points into pending and removeSection()
        // moves its bytes.
        const auto text = juce::String::fromUTF8(words + header, static_cast<int>(length));
        pending.removeSection(0, header + length);
        deliver(text);
    }
}
