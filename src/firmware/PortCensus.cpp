// The census of the port lists.
#include "firmware/PortCensus.h"

#include "catalogue/Product.h"
#include "firmware/UpgradeModeSignals.h"

#include <algorithm>
#include <vector>

namespace korvo
{
namespace
{
/** The name without the number Windows puts before the ports of a second, third, ...
    identical device ("2- Quilla 3 mini" is "Quilla 3 mini"). */
juce::String unnumbered(const juce::String& name)
{
    int digits = 0;
    while (digits < name.length() && juce::CharacterFunctions::isDigit(name[digits]))
        ++digits;
    if (digits > 0 && name.substring(digits).startsWith("- "))
        return name.substring(digits + 2);
    return name;
}

int countNamed(const juce::StringArray& names, const juce::String& key)
{
    return static_cast<int>(std::count_if(names.begin(), names.end(),
                                          [&](const juce::String& name)
                                          { return unnumbered(name) == key; }));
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
    const auto key = unnumbered(portName);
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
            const auto key = unnumbered(name);
            if (keysSeen.contains(key) || isUpgradeModePort(key))
                continue;
            keysSeen.add(key);
            const int pid = Product::fromDeviceName(key);
            if (pid == Product::Unknown)
                continue;
            const int devices = devicesShowing(key);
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
    for (const auto& name : inputs)
        if (isUpgradeModePort(name) && outputs.contains(name))
            found.addIfNotAlreadyThere(name);
    return found;
}

int PortCensus::countInUpgradeMode() const
{
    juce::StringArray keys;
    for (const auto& name : upgradePorts())
        keys.addIfNotAlreadyThere(unnumbered(name));
    int count = 0;
    for (const auto& key : keys)
        count += devicesShowing(key);
    return count;
}

} // namespace korvo
