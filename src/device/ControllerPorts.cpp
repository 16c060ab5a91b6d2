#include "device/ControllerPorts.h"

#include "catalogue/Product.h"
#include "midi/MidiPorts.h"

namespace DeviceSelectHelper
{
bool validDeviceName(const juce::String& name)
{
    // The controller's ports carry the board's name ("zivo") on some systems
    // and the model's ("Quilla 3 mini") on others; both mark the controller.
    return (name.containsIgnoreCase("Quilla") &&
            (name.containsIgnoreCase("zivo") || name.containsIgnoreCase("mini"))) ||
           (name.containsIgnoreCase("korvo") && name.containsIgnoreCase("midi"));
}

juce::StringArray offeredNames(const juce::StringArray& outputNames)
{
    juce::StringArray unique;
    for (const auto& name : outputNames)
        if (!unique.contains(name) && name.trim().isNotEmpty())
            unique.add(name);

    juce::StringArray offered;
    for (const auto& name : unique)
        if (validDeviceName(name))
            offered.add(name);
    return offered;
}

juce::StringArray getDeviceNames()
{
    return offeredNames(MidiPorts::get().getOutputNames());
}
} // namespace DeviceSelectHelper

juce::String GetFirstDevnamByPidRange::operator()(const std::function<bool(int)>& predicate) const
{
    return (*this)(predicate, MidiPorts::get().getOutputNames());
}

juce::String GetFirstDevnamByPidRange::operator()(const std::function<bool(int)>& predicate,
                                                  const juce::StringArray& outputNames) const
{
    for (const auto& name : DeviceSelectHelper::offeredNames(outputNames))
        if (predicate(static_cast<int>(korvo::Product::fromDeviceName(name))))
            return name;
    return {};
}
