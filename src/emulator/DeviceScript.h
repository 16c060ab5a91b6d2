// Scripted emulated devices: a file of timed events played against the virtual hub while
// the program runs, so that devices can be plugged in, unplugged and made to send without
// hardware. One event a line, the time in milliseconds since the program started:
//
//     1500 plug "Quilla 4 mini"                  ports of that name with their emulated device
//     3000 in "Quilla 4 mini" B0 01 40           the device sends that message to the program
//     6000 unplug "Quilla 4 mini"                the ports go away
//
// A name is taken exactly as PLIM_VIRTUAL_DEVICES takes it ("Korvo firmware upgrade@Quilla 4
// mini" is that product already in upgrade mode). '#' starts a comment; blank lines are
// skipped. Events play in time order, those with the same time in file order.
#pragma once

#include "midi/VirtualMidi.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace DeviceScript
{
using Clock = std::chrono::steady_clock;

struct Event
{
    enum class Kind
    {
        plug,
        unplug,
        in
    };

    int atMs = 0;
    Kind kind = Kind::plug;
    juce::String name;
    std::vector<std::uint8_t> bytes; // the message of an `in` event
    int line = 0;
};

/** Reads a script's text. A line that cannot be read fails the whole script with
    "line N: why: the line". */
juce::Result parse(const juce::String& text, std::vector<Event>& events);

/** Reads the script file; failures name the file and the line. */
juce::Result load(const juce::File& file, std::vector<Event>& events);

/** When the program started, as the scripts count time. */
Clock::time_point programStart();

/** Does one event to the hub now. */
void apply(VirtualMidiHub& hub, const Event& event);

/** Plays a script against a hub on a thread of its own: each event at its time after
    `start`. Events already due are played before the constructor returns, so the ports of a
    script's "0 plug" lines are there from the first look. Stops when destroyed or when the
    hub is gone. */
class Player
{
public:
    Player(std::weak_ptr<VirtualMidiHub> hub, std::vector<Event> events, Clock::time_point start);
    ~Player();

    /** Whether every event has been played. */
    bool isFinished() const;

private:
    void play();
    /** Plays the next event if it is due; false when none is. */
    bool playDue();

    const std::weak_ptr<VirtualMidiHub> hub;
    std::vector<Event> events;
    size_t next = 0;
    const Clock::time_point start;

    mutable std::mutex lock;
    std::condition_variable wake;
    bool stopping = false;
    bool finished = false;
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE(Player)
};
} // namespace DeviceScript
