// A MIDI input callback for tests: keeps every message with the thread it arrived on, and
// lets the test wait until a number of messages has arrived.
#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class MidiCollector : public juce::MidiInputCallback
{
public:
    struct Arrival
    {
        juce::MidiMessage message;
        std::thread::id thread;
        juce::MidiInput* source;
    };

    /** Runs inside the callback after the message is stored (e.g. to stop the input). */
    std::function<void(const juce::MidiMessage&)> onMessage;

    void handleIncomingMidiMessage(juce::MidiInput* source,
                                   const juce::MidiMessage& message) override
    {
        {
            const std::lock_guard<std::mutex> guard(lock);
            arrivals.push_back({message, std::this_thread::get_id(), source});
        }
        arrived.notify_all();
        if (onMessage)
            onMessage(message);
    }

    /** True once `count` messages have arrived; false when they do not come in time
        (a guard against a hanging test, not a measure of speed). */
    bool waitFor(size_t count, std::chrono::milliseconds patience = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> guard(lock);
        return arrived.wait_for(guard, patience, [&] { return arrivals.size() >= count; });
    }

    std::vector<Arrival> get() const
    {
        const std::lock_guard<std::mutex> guard(lock);
        return arrivals;
    }

    size_t size() const
    {
        const std::lock_guard<std::mutex> guard(lock);
        return arrivals.size();
    }

private:
    mutable std::mutex lock;
    std::condition_variable arrived;
    std::vector<Arrival> arrivals;
};
