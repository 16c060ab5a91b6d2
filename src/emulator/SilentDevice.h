// A device that never answers: stands behind every virtual port whose name no emulation
// claims. It remembers what it was sent, so tests can see what reached it.
#pragma once

#include "midi/VirtualMidi.h"

#include <mutex>
#include <vector>

class SilentDevice : public VirtualDevice
{
public:
    struct Received
    {
        juce::String portName;
        juce::MidiMessage message;
    };

    void receive(const juce::String& portName, const juce::MidiMessage& message) override
    {
        const std::lock_guard<std::mutex> guard(lock);
        received.push_back({portName, message});
    }

    std::vector<Received> getReceived() const
    {
        const std::lock_guard<std::mutex> guard(lock);
        return received;
    }

    void clear()
    {
        const std::lock_guard<std::mutex> guard(lock);
        received.clear();
    }

private:
    mutable std::mutex lock;
    std::vector<Received> received;
};
