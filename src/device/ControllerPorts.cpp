/*
 * Narrows the names to controller ports, turns each into its product identifier and stops at the
 * first one the predicate accepts, so list order decides between several controllers.
 */
#include "device/ControllerPorts.h"

juce::String firstControllerPort(const std::function<bool(int)>& predicate,
                                 const juce::StringArray& outputNames)
{
    for (const auto& name : korvo::PortNames::controllerPorts(outputNames))
        if (predicate(static_cast<int>(korvo::Product::fromDeviceName(name))))
            return name;
    return {};
}

juce::String firstControllerPort(const std::function<bool(int)>& predicate,
                                 MidiPorts::Backend& ports)
{
    return firstControllerPort(predicate, ports.getOutputNames());
}
