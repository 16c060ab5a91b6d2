// plim ports: every MIDI input and output port with the product its name names, as a
// table or as one JSON document with the same facts.
#include "cli/Commands.h"

#include "base/OutsideText.h"
#include "catalogue/Product.h"
#include "cli/Console.h"
#include "cli/JsonText.h"
#include "device/ControllerPorts.h"
#include "firmware/UpgradeModeSignals.h"
#include "midi/MidiPorts.h"

namespace Cli
{
namespace
{
// The product is worked out from the port's name alone. A known one reads as its name with its
// number in brackets, the same two values addJson stores as product and productId.
juce::String productText(const juce::String& portName)
{
    const auto product = korvo::Product::fromDeviceName(portName);
    if (product.isUnknown())
        return "Unknown";
    return product.getName() + " (" + juce::String(static_cast<int>(product)) + ")";
}

// Inputs are listed with an empty controllerPorts, so the controller mark can appear on outputs
// only.
juce::String listing(const juce::String& title, const juce::StringArray& names,
                     const juce::StringArray& controllerPorts)
{
    juce::String text = title + ":\n";
    if (names.isEmpty())
        return text + "  (none)\n";

    // Measured on the escaped and quoted text, which can be longer than the raw name, because that
    // is what gets padded below. If the longest is 10 characters, names are padded to 12, so at
    // least two spaces stand before the product.
    int width = 0;
    for (const auto& name : names)
        width = juce::jmax(width, OutsideText::printable(name).quoted().length());
    for (const auto& name : names)
    {
        auto line = "  " + OutsideText::printable(name).quoted().paddedRight(' ', width + 2) +
                    productText(name);
        // The two marks are tested separately, so one line can carry both.
        if (controllerPorts.contains(name))
            line << "  [controller]";
        if (korvo::isUpgradeModePort(name))
            line << "  [firmware upgrade mode]";
        text << line << "\n";
    }
    return text;
}
void addJson(juce::Array<juce::var>& list, const char* direction, const juce::StringArray& names,
             const juce::StringArray& controllerPorts)
{
    for (const auto& name : names)
    {
        const auto product = korvo::Product::fromDeviceName(name);
        // DynamicObject is reference counted: the var built from this pointer at the end of the
        // loop shares ownership with the list, so nothing here deletes it.
        auto* port = new juce::DynamicObject();
        port->setProperty("name", name);
        port->setProperty("direction", direction);
        // An unknown product puts an empty var under both product keys instead of leaving them
        // out, so the port objects all have the same keys.
        port->setProperty("product", product.isUnknown() ? juce::var() : juce::var(product.getName()));
        port->setProperty("productId",
                          product.isUnknown() ? juce::var() : juce::var(static_cast<int>(product)));
        port->setProperty("controller", controllerPorts.contains(name));
        port->setProperty("upgradeMode", korvo::isUpgradeModePort(name));
        list.add(juce::var(port));
    }
}

// Both directions go into one flat array, inputs first, and the direction property tells them
// apart. Inputs pass an empty controller list, so their controller value is false.
juce::String json(const juce::StringArray& inputs, const juce::StringArray& outputs,
                  const juce::StringArray& controllerPorts)
{
    juce::Array<juce::var> list;
    addJson(list, "input", inputs, {});
    addJson(list, "output", outputs, controllerPorts);
    auto* root = new juce::DynamicObject();
    root->setProperty("ports", list);
    return toJson(juce::var(root)) + "\n";
}
} // namespace

int runPorts(const ParsedCommand& command)
{
    auto& ports = MidiPorts::get();
    // Checked before the names are read, so that an unavailable MIDI system is reported as a
    // failure with its reason and not as two empty lists.
    if (const auto reason = ports.getUnavailableReason(); reason.isNotEmpty())
        return reportFailure(command, reason);
    const auto inputs = ports.getInputNames();
    const auto outputs = ports.getOutputNames();
    // Only outputs receive mappings: they are the controller ports 'plim send' chooses from.
    const auto controllerPorts = DeviceSelectHelper::offeredNames(outputs);
    if (command.get("--format") == "json")
        Console::out(json(inputs, outputs, controllerPorts));
    else
        Console::out(listing("Inputs", inputs, {}) + listing("Outputs", outputs, controllerPorts));
    return ExitCode::success;
}
} // namespace Cli
