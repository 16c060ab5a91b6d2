// The paced sender and its precise pause.
#include "midi/PacedSender.h"

#include <chrono>
#include <thread>

void sendMidiBuffer(MidiPorts::Output& output, const juce::MidiBuffer& buffer)
{
    for (const auto event : buffer)
        output.sendMessageNow(event.getMessage());
}

namespace MidiPorts
{

void pause(int ms)
{
    using clock = std::chrono::steady_clock;
    const auto until = clock::now() + std::chrono::milliseconds(ms);
    // Sleep most of the way, then wait out the rest without overshooting.
    const auto coarse = until - std::chrono::microseconds(250);
    // For 1 ms the thread sleeps until about 0.75 ms and yields through the last 0.25 ms; for 0 ms
    // neither wait is needed.
    if (clock::now() < coarse)
        std::this_thread::sleep_until(coarse);
    while (clock::now() < until)
        std::this_thread::yield();
}

void send(Output& output, const juce::MidiMessage& message, Delivery delivery)
{
    if (delivery == Delivery::asBuffer)
    {
        juce::MidiBuffer buffer;
        buffer.addEvent(message, 0);
        sendMidiBuffer(output, buffer);
    }
    else
    {
        output.sendMessageNow(message);
    }
}

bool Pacer::count() noexcept
{
    // With pacing off the counter never moves. With it on, the first call leaves it at 1 and
    // returns false, the second reaches 2, resets it and returns true, so five messages take two
    // pauses.
    if (!isPaced || ++counter < 2)
        return false;
    counter = 0;
    ++pauses;
    return true;
}

void Pacer::step()
{
    if (count())
        pause(pauseMs);
}

} // namespace MidiPorts
