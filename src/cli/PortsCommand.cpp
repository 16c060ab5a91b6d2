// plim ports: every MIDI input and output port with the product its name names.
#include "cli/Commands.h"

#include "catalogue/Product.h"
#include "cli/Console.h"
#include "device/ControllerPorts.h"
#include "firmware/UpgradeModeSignals.h"
#include "midi/MidiPorts.h"

namespace plimcli
{
namespace
{
juce::String productText(const juce::String& portName)
{
    const auto product = korvo::Product::fromDeviceName(portName);
    if (product.isUnknown())
        return "Unknown";
    return product.getName() + " (" + juce::String(static_cast<int>(product)) + ")";
}

juce::String listing(const juce::String& title, const juce::StringArray& names,
                     const juce::StringArray& controllerPorts)
{
    juce::String text = title + ":\n";
    if (names.isEmpty())
        return text + "  (none)\n";

    int width = 0;
    for (const auto& name : names)
        width = juce::jmax(width, name.quoted().length());
    for (const auto& name : names)
    {
        auto line = "  " + name.quoted().paddedRight(' ', width + 2) + productText(name);
        if (controllerPorts.contains(name))
            line << "  [controller]";
        if (korvo::isUpgradeModePort(name))
            line << "  [firmware upgrade mode]";
        text << line << "\n";
    }
    return text;
}
} // namespace

int runPorts(const ParsedCommand& command)
{
    auto& ports = MidiPorts::get();
    if (const auto reason = ports.getUnavailableReason(); reason.isNotEmpty())
        return reportFailure(command, reason);
    const auto outputs = ports.getOutputNames();
    const auto controllerPorts = DeviceSelectHelper::offeredNames(outputs);
    console::out(listing("Inputs", ports.getInputNames(), {}) +
                 listing("Outputs", outputs, controllerPorts));
    return ExitCode::success;
}
} // namespace plimcli
