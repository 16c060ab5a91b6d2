// The list of emulations and the hub that the environment asks for.
#include "emulator/EmulatedDevices.h"

#include "base/Environment.h"
#include "emulator/EmulatedController.h"
#include "emulator/EmulatedUpgradeProduct.h"
#include "emulator/SilentDevice.h"

namespace EmulatedDevices
{

const std::vector<Factory>& factories()
{
    static const std::vector<Factory> list{
        // The Quilla mini controller that receives mapping transfers.
        [](const std::shared_ptr<VirtualMidiHub>&,
           const juce::String& portName) -> std::shared_ptr<VirtualDevice>
        {
            if (!EmulatedController::emulates(portName))
                return nullptr;
            return std::make_shared<EmulatedController>(portName);
        },
        // Every catalogued product, which answers the upgrade-mode request and the upload.
        [](const std::shared_ptr<VirtualMidiHub>& hub,
           const juce::String& portName) -> std::shared_ptr<VirtualDevice>
        { return EmulatedUpgradeProduct::forPort(hub, portName); },
    };
    return list;
}

juce::StringArray parseNames(const juce::String& commaSeparated)
{
    juce::StringArray names;
    if (commaSeparated.isEmpty())
        return names;
    int from = 0;
    for (;;)
    {
        const int comma = commaSeparated.indexOfChar(from, ',');
        if (comma < 0)
        {
            names.add(commaSeparated.substring(from));
            return names;
        }
        names.add(commaSeparated.substring(from, comma));
        from = comma + 1;
    }
}

juce::StringArray namesFromEnvironment()
{
    const auto value = Environment::get(Environment::virtualDevices);
    if (!value.has_value())
        return {"Quilla 3 mini"};
    return parseNames(*value);
}

std::shared_ptr<VirtualDevice> makeDevice(const std::shared_ptr<VirtualMidiHub>& hub,
                                          const juce::String& portName)
{
    std::vector<std::shared_ptr<VirtualDevice>> made;
    for (const auto& factory : factories())
        if (auto device = factory(hub, portName))
            made.push_back(std::move(device));
    if (made.empty())
        return std::make_shared<SilentDevice>();
    if (made.size() == 1)
        return made.front();
    return std::make_shared<VirtualDeviceGroup>(std::move(made));
}

void addDevice(const std::shared_ptr<VirtualMidiHub>& hub, const juce::String& portName)
{
    const juce::StringArray names(portName);
    hub->addPorts(makeDevice(hub, portName), names, names);
}

std::shared_ptr<VirtualMidiHub> makeHub(const juce::StringArray& portNames)
{
    auto hub = std::make_shared<VirtualMidiHub>();
    for (const auto& name : portNames)
        addDevice(hub, name);
    return hub;
}

void registerWithMidiPorts()
{
    MidiPorts::setVirtualHubFactory([] { return makeHub(namesFromEnvironment()); });
}

} // namespace EmulatedDevices
