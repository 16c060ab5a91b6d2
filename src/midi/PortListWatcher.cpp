/*
 * Keeps the port lists last read and compares a fresh read with them, order included, replacing
 * them on a difference.
 */
#include "midi/PortListWatcher.h"

PortListWatcher::PortListWatcher(MidiPorts::Backend& ports) : backend(ports), lists(read()) {}

PortListWatcher::Lists PortListWatcher::read() const
{
    return {backend.getInputNames(), backend.getOutputNames()};
}

bool PortListWatcher::poll()
{
    auto now = read();
    if (now == lists)
        return false;
    lists = std::move(now);
    return true;
}
