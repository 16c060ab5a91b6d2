/*
 * makeSequence() builds a whole transfer as a list without touching a port. Each step carries its
 * message, its pause and its way of delivery. send() walks the list in order and decides none of
 * these itself.
 */
#include "device/MappingTransfer.h"

#include "midi/NibbleFraming.h"

namespace
{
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
    // System Exclusive data bytes must stay below 0x80, so pid is split into two 7-bit halves: 300
    // gives 0x02 and 0x2C. Bits above the fourteenth are dropped.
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
    steps.push_back({korvo::markerMessage(), 0, false});
    steps.push_back({Messages::makeStart(pid), 2, false});

    // One pacer paces the data and the closing messages.
    MidiPorts::Pacer pacer;
    // Captured by reference, the pacer keeps one count across the 36 data messages and the two
    // closing ones; the first two steps stay outside it.
    auto paced = [&pacer](Step step)
    {
        if (pacer.count())
            step.pauseAfterMs = MidiPorts::Pacer::pauseMs;
        return step;
    };

    for (auto byte : block)
        steps.push_back(paced({korvo::nibbleMessage(byte), 0, true}));
    steps.push_back(paced({korvo::markerMessage(), 0, false}));
    steps.push_back(paced({Messages::makeEnd(), 0, false}));
    return steps;
}

void send(MidiPorts::Output& output, const std::vector<Step>& sequence)
{
    for (const auto& step : sequence)
    {
        MidiPorts::send(output, step.message,
                        step.asBuffer ? MidiPorts::Delivery::asBuffer : MidiPorts::Delivery::now);
        if (step.pauseAfterMs > 0)
            MidiPorts::pause(step.pauseAfterMs);
    }
}
} // namespace MappingTransfer
