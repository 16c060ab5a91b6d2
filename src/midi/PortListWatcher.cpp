#include "midi/PortListWatcher.h"

PortListWatcher::PortListWatcher(MidiPorts::Backend& portsToWatch)
    : ports(portsToWatch), lists(read())
{
}

PortListWatcher::Lists PortListWatcher::read() const
{
    return {ports.getInputNames(), ports.getOutputNames()};
}

bool PortListWatcher::poll()
{
    auto now = read();
    if (now == lists)
        return false;
    lists = std::move(now);
    return true;
}
