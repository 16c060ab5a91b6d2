#include "device/MappingTransfer.h"

#include "firmware/SendMidiBuffer.h"
#include "midi/MidiPorts.h"

#include <chrono>
#include <thread>

namespace
{
const juce::uint8 marker[] = {0x8F, 0x7F, 0x7F};

juce::MidiMessage raw(const juce::uint8* bytes, int size)
{
    return juce::MidiMessage(bytes, size);
}
} // namespace

namespace Messages
{
juce::MidiMessage makeStart(int pid)
{
    juce::uint8 bytes[] = {0xF0, 0x1D, 0x03, 0x00, 0x6C, 0x00, 0x01, 0x7F, 0xF7};
    bytes[3] = static_cast<juce::uint8>((pid >> 7) & 0x7F);
    bytes[4] = static_cast<juce::uint8>(pid % 128 & 0x7F);
    bytes[6] = 0;
    return raw(bytes, startSize());
}

juce::MidiMessage makeEnd()
{
    const juce::uint8 bytes[] = {0x9E, 0x7F, 0x7F};
    return raw(bytes, 3);
}

int startSize()
{
    return 9;
}
} // namespace Messages

namespace MappingTransfer
{
std::vector<Step> makeSequence(const std::array<juce::uint8, 36>& block, int pid)
{
    std::vector<Step> steps;
    steps.reserve(40);
    steps.push_back({raw(marker, 3), 0, false});
    steps.push_back({Messages::makeStart(pid), 2, false});

    // One counter paces the data and the closing messages: a 1 ms pause
    // after every second message.
    int counter = 0;
    auto paced = [&counter](Step step)
    {
        if (++counter == 2)
        {
            counter = 0;
            step.pauseAfterMs = 1;
        }
        return step;
    };

    for (auto byte : block)
    {
        // Built from raw bytes: a zero low nibble is velocity 0, and the
        // message must stay a note-on (9F), not become a note-off.
        const juce::uint8 bytes[] = {0x9F, static_cast<juce::uint8>(byte >> 4),
                                     static_cast<juce::uint8>(byte & 0x0F)};
        steps.push_back(paced({raw(bytes, 3), 0, true}));
    }
    steps.push_back(paced({raw(marker, 3), 0, false}));
    steps.push_back(paced({Messages::makeEnd(), 0, false}));
    return steps;
}

void pause(int ms)
{
    using clock = std::chrono::steady_clock;
    const auto until = clock::now() + std::chrono::milliseconds(ms);
    // Sleep most of the way, then wait out the rest without overshooting.
    const auto coarse = until - std::chrono::microseconds(250);
    if (clock::now() < coarse)
        std::this_thread::sleep_until(coarse);
    while (clock::now() < until)
        std::this_thread::yield();
}

void send(MidiPorts::Output& output, const std::vector<Step>& sequence)
{
    juce::MidiBuffer buffer;
    for (const auto& step : sequence)
    {
        if (step.asBuffer)
        {
            buffer.addEvent(step.message, 0);
            sendMidiBuffer(output, buffer);
            buffer.clear();
        }
        else
        {
            output.sendMessageNow(step.message);
        }
        if (step.pauseAfterMs > 0)
            pause(step.pauseAfterMs);
    }
}
} // namespace MappingTransfer
