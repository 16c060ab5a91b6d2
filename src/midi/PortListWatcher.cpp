#include "midi/PortListWatcher.h"

PortListWatcher::PortListWatcher() : lists(read()) {}

PortListWatcher::Lists PortListWatcher::read()
{
    auto& backend = MidiPorts::get();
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
