// Notices MIDI ports appearing and vanishing. JUCE has no change notification on
// every system, so the owner calls poll() now and then (a timer on the message
// thread); a poll only lists the ports of the backend in use and never sends.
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

    /** Reads the backend's lists as they are now; the backend must outlive the watcher. */
    explicit PortListWatcher(MidiPorts::Backend& backend);

    /** Reads the lists again; true when either differs from the last read. */
    bool poll();

    const Lists& getLists() const { return lists; }

private:
    Lists read() const;

    MidiPorts::Backend& backend;
    Lists lists;
};
