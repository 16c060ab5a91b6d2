/*
 * Moves MIDI messages from the input's own thread to the message thread: the callback appends to a
 * locked list and triggers an async update, which empties the list through onMessage.
 */
#include "midi/MessageThreadInput.h"

MessageThreadInput::~MessageThreadInput()
{
    close();
}

bool MessageThreadInput::open(const juce::String& name)
{
    close();
    input = backend.openInput(name, *this);
    if (input == nullptr)
        return false;
    openName = name;
    input->start();
    return true;
}

void MessageThreadInput::close()
{
    if (input != nullptr)
    {
        input->stop();
        input.reset();
    }
    // Comes after the input has stopped, so no callback can trigger another update or refill the
    // list.
    cancelPendingUpdate();
    const std::scoped_lock guard(lock);
    pending.clear();
}

void MessageThreadInput::handleIncomingMidiMessage(juce::MidiInput*,
                                                   const juce::MidiMessage& message)
{
    {
        const std::scoped_lock guard(lock);
        pending.push_back(message);
    }
    triggerAsyncUpdate();
}

void MessageThreadInput::handleAsyncUpdate()
{
    std::vector<juce::MidiMessage> messages;
    {
        const std::scoped_lock guard(lock);
        // Swapping keeps the lock short: onMessage runs without it, so the input's thread can go
        // on queueing.
        messages.swap(pending);
    }
    for (const auto& message : messages)
        if (onMessage)
            onMessage(message);
}
