/*
 * Holds one port name and settles its status whenever follow() gets a list of names. use() only
 * sets the name and clears the status, so follow() has to come after it. The Change returned is
 * measured against the status before the call.
 */
#include "device/ControllerLink.h"

#include "device/ControllerPorts.h"

void ControllerLink::use(const juce::String& newPort, bool pickedByUser)
{
    port = newPort;
    // An empty name never counts as picked, which leaves follow() free to take a port.
    picked = pickedByUser && newPort.isNotEmpty();
    status = Status::none;
}

ControllerLink::Change ControllerLink::follow(const juce::StringArray& outputNames)
{
    const auto before = status;
    if (port.isNotEmpty() && outputNames.contains(port))
    {
        status = Status::connected;
        return before == status ? Change::nothing : Change::status;
    }

    // Reached only when the port is empty or not listed. If A was taken on its own and the list
    // now holds only controller port B, B replaces it in this same call.
    if (!picked)
    {
        const auto first = firstControllerPort(isPidInRange, outputNames);
        if (first.isNotEmpty())
        {
            port = first;
            status = Status::connected;
            return Change::port;
        }
    }

    status = port.isEmpty() ? Status::none : Status::unplugged;
    return before == status ? Change::nothing : Change::status;
}

juce::String ControllerLink::describe() const
{
    switch (status)
    {
    case Status::connected:
        return port + " connected";
    case Status::unplugged:
        return port + " unplugged";
    case Status::none:
        break;
    }
    // The text contains a dash outside ASCII, so the bytes must be marked as UTF-8.
    return juce::CharPointer_UTF8(noControllerText);
}
