// An open MIDI input whose messages arrive on the message thread: the input's own
// thread queues them and the message loop hands them to onMessage. Closing (or
// destroying) it drops whatever has not been handed on yet.
#pragma once

#include "midi/MidiPorts.h"

#include <functional>
#include <mutex>
#include <vector>

class MessageThreadInput : private juce::MidiInputCallback, private juce::AsyncUpdater
{
public:
    /** Opens its inputs on this backend, which must outlive it. */
    explicit MessageThreadInput(MidiPorts::Backend& ports) : backend(ports) {}
    ~MessageThreadInput() override;

    /** Called on the message thread for each message, in order. */
    std::function<void(const juce::MidiMessage&)> onMessage;

    /** Opens and starts the input of that name on the backend, closing the one
        open before; false when there is no such input or it cannot be opened. */
    bool open(const juce::String& name);
    void close();
    bool isOpen() const { return input != nullptr; }
    /** The name of the open input; empty when none is open. */
    juce::String getName() const { return input != nullptr ? openName : juce::String(); }

private:
    void handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message) override;
    void handleAsyncUpdate() override;

    MidiPorts::Backend& backend;
    std::unique_ptr<MidiPorts::Input> input;
    juce::String openName;
    std::mutex lock;
    std::vector<juce::MidiMessage> pending;

    JUCE_DECLARE_NON_COPYABLE(MessageThreadInput)
};
