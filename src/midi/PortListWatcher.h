// Notices MIDI ports appearing and vanishing. JUCE has no change notification on
// every system, so the owner calls poll() now and then (a timer on the message
// thread); a poll only lists the ports of the backend it was given and never sends.
#pragma once

#include "midi/MidiPorts.h"

class PortListWatcher
{
public:
    struct Lists
    {
        juce::StringArray inputs;
        juce::StringArray outputs;
        bool operator==(const Lists&) const = default;
    };

    /** Reads the lists of `ports` (which must outlive the watcher) as they are now. */
    explicit PortListWatcher(MidiPorts::Backend& ports);

    /** Reads the lists again; true when either differs from the last read. */
    bool poll();

    const Lists& getLists() const { return lists; }

private:
    Lists read() const;

    MidiPorts::Backend& ports;
    Lists lists;
};
