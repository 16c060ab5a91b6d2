// The census of the port lists.
#include "firmware/PortCensus.h"

#include "catalogue/PortNames.h"
#include "catalogue/Product.h"

#include <algorithm>
#include <vector>

namespace korvo
{
namespace
{
// Only the names in the list are stripped here; key must come without its device number. "Quilla 3
// mini" and "2- Quilla 3 mini" then count as two.
int countNamed(const juce::StringArray& names, const juce::String& key)
{
    return static_cast<int>(std::count_if(names.begin(), names.end(),
                                          [&](const juce::String& name)
                                          { return PortNames::withoutDeviceNumber(name) == key; }));
}
} // namespace

PortCensus::PortCensus(juce::StringArray inputNames, juce::StringArray outputNames)
    : inputs(std::move(inputNames)), outputs(std::move(outputNames))
{
}

PortCensus PortCensus::of(MidiPorts::Backend& ports)
{
    return {ports.getInputNames(), ports.getOutputNames()};
}

int PortCensus::devicesShowing(const juce::String& portName) const
{
    const auto key = PortNames::withoutDeviceNumber(portName);
    // The larger count, not the sum, since one device shows up in both lists: one input and two
    // outputs of a name mean two devices.
    return std::max(countNamed(inputs, key), countNamed(outputs, key));
}

juce::StringArray PortCensus::products() const
{
    // Each product with the name it shows most often and on how many devices.
    struct Shown
    {
        int pid;
        juce::String name;
        int devices;
    };
    std::vector<Shown> shown;
    juce::StringArray keysSeen;
    for (const auto* list : {&outputs, &inputs})
        for (const auto& name : *list)
        {
            const auto key = PortNames::withoutDeviceNumber(name);
            // Each stripped name is handled once, because devicesShowing already counts all its
            // devices in both lists.
            if (keysSeen.contains(key) || PortNames::isUpgradeModePort(key))
                continue;
            keysSeen.add(key);
            const int pid = Product::fromDeviceName(key);
            if (pid == Product::Unknown)
                continue;
            const int devices = devicesShowing(key);
            // Another name of a known product replaces the first only if more devices show it; on
            // a tie the first stays. Two devices showing "Quilla 3 mini" and one showing "MIDIIN2
            // (Quilla 3 mini)" give "Quilla 3 mini" twice.
            auto same = std::find_if(shown.begin(), shown.end(),
                                     [pid](const Shown& s) { return s.pid == pid; });
            if (same == shown.end())
                shown.push_back({pid, key, devices});
            else if (devices > same->devices)
                *same = {pid, key, devices};
        }

    juce::StringArray found;
    for (const auto& product : shown)
        for (int i = 0; i < product.devices; ++i)
            found.add(product.name);
    return found;
}

juce::StringArray PortCensus::upgradePorts() const
{
    juce::StringArray found;
    // The full name, device number included, must be in both lists, so each numbered port needs
    // its own partner.
    for (const auto& name : inputs)
        if (PortNames::isUpgradeModePort(name) && outputs.contains(name))
            found.addIfNotAlreadyThere(name);
    return found;
}

int PortCensus::countInUpgradeMode() const
{
    // Numbered ports share one key. Without this step two products would be counted twice over,
    // giving 4 instead of 2.
    juce::StringArray keys;
    for (const auto& name : upgradePorts())
        keys.addIfNotAlreadyThere(PortNames::withoutDeviceNumber(name));
    int count = 0;
    for (const auto& key : keys)
        count += devicesShowing(key);
    return count;
}

// The two directions are matched without their device numbers, unlike in upgradePorts.
bool PortCensus::normalModeProductReachable() const
{
    for (const auto& name : inputs)
    {
        const auto key = PortNames::withoutDeviceNumber(name);
        if (!PortNames::isUpgradeModePort(key) && !Product::fromDeviceName(key).isUnknown() &&
            countNamed(outputs, key) > 0)
            return true;
    }
    return false;
}

bool PortCensus::productReachable() const
{
    return normalModeProductReachable() || !upgradePorts().isEmpty();
}

bool PortCensus::onlyUpgradeModeReachable() const
{
    return !upgradePorts().isEmpty() && !normalModeProductReachable();
}

} // namespace korvo
