// The list of emulations and the hub that the environment asks for.
#include "emulator/EmulatedDevices.h"

#include "base/Environment.h"
#include "catalogue/Product.h"
#include "emulator/DeviceScript.h"
#include "emulator/EmulatedController.h"
#include "emulator/EmulatedUpgradeProduct.h"
#include "emulator/SilentDevice.h"

#include <array>

namespace EmulatedDevices
{

// The list is built on the first call and shared afterwards. A name may be claimed by more than
// one entry, and makeDevice() then combines them.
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

// Every comma separates, so "A,,B" gives "A", "" and "B", and "A," gives "A" and "".
juce::StringArray parseNames(const juce::String& commaSeparated)
{
    juce::StringArray names;
    // Without this test the loop would turn an empty text into one empty name, and a port would be
    // added for it.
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
    // Unset and set-but-empty must stay apart: only the first gets the default, while the second
    // goes through parseNames() and yields no names.
    const auto value = Environment::get(Environment::virtualDevices);
    if (!value.has_value())
        return {"Quilla 3 mini"};
    return parseNames(*value);
}

// Asks every factory instead of stopping at the first match, so one port can have several
// emulations behind it. The result is never null: an unclaimed name gets a silent device, so its
// ports still appear.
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

namespace
{
const juce::String upgradeModePrefix = juce::String(EmulatedUpgradeProduct::upgradePortName) + "@";

// The product an "upgrade-mode" entry names: by name or identifier, else as a port name
// would name it.
korvo::Product productNamed(const juce::String& text)
{
    if (const auto product = korvo::Product::fromNameOrId(text); !product.isUnknown())
        return product;
    return korvo::Product::fromDeviceName(text);
}
} // namespace

Entry parseEntry(const juce::String& entry)
{
    // The last bar counts, so a name may itself hold bars: "A|B|busy" is the name "A|B" with the
    // option "busy". A bar with nothing after it leaves the option empty, which is treated as no
    // option.
    const int bar = entry.lastIndexOfChar('|');
    if (bar < 0)
        return {entry, {}};
    return {entry.substring(0, bar), entry.substring(bar + 1)};
}

namespace
{
struct BusyOption
{
    const char* option;
    VirtualMidiHub::Refusal refusal;
    /** Whether the refusal is for the upgrade-mode ports rather than the device's own. */
    bool upgradePorts;
};

// The texts are compared whole and with case, so "Busy" is not found. A new row must also be added
// to the list in the message of optionProblem().
constexpr std::array<BusyOption, 4> busyOptions{{
    {"busy", VirtualMidiHub::Refusal::both, false},
    {"busy=in", VirtualMidiHub::Refusal::input, false},
    {"busy=out", VirtualMidiHub::Refusal::output, false},
    {"busy=upgrade", VirtualMidiHub::Refusal::both, true},
}};

// The pointer leads into the constant table and stays valid. An empty option matches no row, so
// null means "no option" once the entry has been checked.
const BusyOption* findBusyOption(const juce::String& option)
{
    for (const auto& row : busyOptions)
        if (option == row.option)
            return &row;
    return nullptr;
}

// Puts the variable's name in front of the problem for entries that come from the environment.
// Script lines call optionProblem() directly and get their line number instead.
juce::Result checkOption(const juce::String& entry)
{
    if (const auto problem = optionProblem(entry); problem.isNotEmpty())
        return juce::Result::fail(juce::String(Environment::virtualDevices) + ": " + problem);
    return juce::Result::ok();
}

// Expects the name without its option. Three cases: a known product after the prefix starts in
// upgrade mode, an unknown one gets upgrade ports with a silent device, and any other name gets
// ports of its own.
void plugIn(const std::shared_ptr<VirtualMidiHub>& hub, const juce::String& name)
{
    if (name.startsWith(upgradeModePrefix))
    {
        // "Korvo firmware upgrade@Quilla 4 mini" leaves "Quilla 4 mini".
        const auto productName = name.substring(upgradeModePrefix.length());
        const auto product = productNamed(productName);
        if (!product.isUnknown())
        {
            EmulatedUpgradeProduct::startedInUpgradeMode(hub, productName,
                                                         static_cast<int>(product));
            return;
        }
        const juce::StringArray names(EmulatedUpgradeProduct::upgradePortName);
        hub->addPorts(std::make_shared<SilentDevice>(), names, names);
        return;
    }
    const juce::StringArray names(name);
    hub->addPorts(makeDevice(hub, name), names, names);
}
} // namespace

juce::String optionProblem(const juce::String& text)
{
    const auto option = parseEntry(text).option;
    if (option.isEmpty() || findBusyOption(option) != nullptr)
        return {};
    return "\"" + option +
           "\" is not an option of an emulated device (busy, busy=in, busy=out, busy=upgrade)";
}

juce::Result addDevice(const std::shared_ptr<VirtualMidiHub>& hub, const juce::String& name)
{
    const auto entry = parseEntry(name);
    // Checked before the hub is touched, so a failure changes nothing in it.
    if (auto checked = checkOption(name); checked.failed())
        return checked;
    // The refusal is registered before the ports are added; the other way round, a program could
    // open them in between.
    if (const auto* busy = findBusyOption(entry.option))
    {
        // An entry with the upgrade prefix has no ports under its written name, only the upgrade
        // ones. So "Korvo firmware upgrade@Quilla 4 mini|busy" has to refuse that port name, just
        // as "Quilla 4 mini|busy=upgrade" does.
        const bool ownUpgradePorts = busy->upgradePorts || entry.name.startsWith(upgradeModePrefix);
        hub->refuseOpening(ownUpgradePorts ? juce::String(EmulatedUpgradeProduct::upgradePortName)
                                           : entry.name,
                           busy->refusal);
    }
    plugIn(hub, entry.name);
    return juce::Result::ok();
}

// The option is dropped, so unplugging "Quilla 4 mini" also removes what was plugged in as "Quilla
// 4 mini|busy".
void removeDevice(VirtualMidiHub& hub, const juce::String& entry)
{
    const auto name = parseEntry(entry).name;
    const auto portName = name.startsWith(upgradeModePrefix)
                              ? juce::String(EmulatedUpgradeProduct::upgradePortName)
                              : name;
    // Looked up before the ports go, because the search is by port name. The product is needed
    // afterwards to remove ports it shows under another name, such as those of upgrade mode.
    const auto product = hub.findDevice<EmulatedUpgradeProduct>(portName);
    hub.removePorts({portName}, {portName});
    if (product != nullptr)
        hub.removePortsOf(*product);
}

std::shared_ptr<VirtualMidiHub> makeHub(const juce::StringArray& portNames)
{
    auto hub = std::make_shared<VirtualMidiHub>();
    for (const auto& name : portNames)
    {
        // The result is read only by the assertion, which does nothing in release builds; there a
        // failed entry is simply left out of the hub.
        [[maybe_unused]] const auto added = addDevice(hub, name);
        jassert(added.wasOk()); // the program checks the entries at start (readScript)
    }
    return hub;
}

// Destroying `player` stops its thread and waits for it, so no script event runs after this object
// is gone.
FromEnvironment::~FromEnvironment() = default;

// Clearing first means a second call cannot keep old events, and after any failure the script
// stays empty because load() fills it only on success. Device entries are checked before the
// script is opened, so their problems are reported first.
juce::Result FromEnvironment::readScript()
{
    script.clear();
    for (const auto& name : namesFromEnvironment())
        if (auto checked = checkOption(name); checked.failed())
            return checked;
    if (const auto path = Environment::get(Environment::virtualScript); path && path->isNotEmpty())
    {
        // A relative path is taken from the working directory; an absolute one is used as it is.
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile(*path);
        if (auto loaded = DeviceScript::load(file, script); loaded.failed())
            return juce::Result::fail(juce::String(Environment::virtualScript) + ": " +
                                      loaded.getErrorMessage());
    }
    return juce::Result::ok();
}

std::shared_ptr<VirtualMidiHub> FromEnvironment::makeHub()
{
    auto hub = EmulatedDevices::makeHub(namesFromEnvironment());
    if (!script.empty())
    {
        // The player gets a copy of the script, so every new hub sees it from the first event.
        // Time still counts from program start: with events at 1500, 3000 and 6000, a hub made at
        // 4000 gets the first two at once and the third 2000 ms later. The new player is built
        // before the old one is stopped, each with its own hub.
        player = std::make_unique<DeviceScript::Player>(hub, script, DeviceScript::programStart());
    }
    return hub;
}

MidiPorts::VirtualHubFactory FromEnvironment::hubFactory()
{
    return [this] { return makeHub(); };
}

} // namespace EmulatedDevices
