// Sending a run of messages to a device at the pace it can take. A device on a USB MIDI
// link drops messages that arrive faster than it drains its input, and one dropped nibble
// spoils a whole frame, so the mapping transfer and the firmware upload both pause 1 ms
// on every second message of a paced run. The pauses are part of the format: they are
// waited out precisely, not with a plain sleep that overshoots by a tenth or more.
#pragma once

#include "midi/MidiPorts.h"

/** Sends every event of `buffer`, in order, immediately (sample positions are not waited for). */
void sendMidiBuffer(MidiPorts::Output& output, const juce::MidiBuffer& buffer);

namespace MidiPorts
{

/** Waits at least `ms` milliseconds and not much more: sleeps most of the way, then waits
    out the last fraction. */
void pause(int ms);

/** How a message leaves: on its own, or as a one-event MIDI buffer (the way the devices'
    own software sends data bytes; the bytes on the wire are the same). */
enum class Delivery
{
    now,
    asBuffer
};

/** Sends one message at once, on its own or as a one-event buffer. */
void send(Output& output, const juce::MidiMessage& message, Delivery delivery = Delivery::now);

/** The pause rule of a run: every second `step()` waits 1 ms. A pacer that is switched off
    never waits (the upload on older macOS, whose driver paces it). */
class Pacer
{
public:
    explicit Pacer(bool paced = true) noexcept : isPaced(paced) {}

    /** The pause that falls due on every second message. */
    static constexpr int pauseMs = 1;

    /** Counts one message of the run: true on every second one while pacing is on (the
        pause is then due; it is counted as taken). */
    bool count() noexcept;

    /** count(), and waits the pause when it falls due. */
    void step();

    /** Starts a new run: the count and the pauses taken go back to zero. */
    void restart() noexcept
    {
        counter = 0;
        pauses = 0;
    }

    /** Pauses taken since the last restart. */
    int getPauses() const noexcept { return pauses; }
    bool isOn() const noexcept { return isPaced; }

private:
    bool isPaced;
    int counter = 0;
    int pauses = 0;
};

} // namespace MidiPorts
