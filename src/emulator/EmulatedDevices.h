// Populates a virtual hub with emulated devices: every name gets an input and an output
// port of that name, and behind them whatever emulations claim the name (a Quilla mini
// controller, ...) or else a silent device.
#pragma once

#include "emulator/DeviceScript.h"
#include "midi/VirtualMidi.h"

#include <functional>
#include <vector>

namespace EmulatedDevices
{

/** Makes the device of one emulation for a port name, or nullptr when the emulation does
    not claim that name. The hub is passed so a device can keep a weak pointer to answer. */
using Factory = std::function<std::shared_ptr<VirtualDevice>(
    const std::shared_ptr<VirtualMidiHub>& hub, const juce::String& portName)>;

/** The emulations, in the order they receive messages. */
const std::vector<Factory>& factories();

/** PLIM_VIRTUAL_DEVICES as port names: split at commas and kept exactly as written (blanks,
    duplicates and empty names included); unset means "Quilla 3 mini", set but empty means
    no ports at all. */
juce::StringArray namesFromEnvironment();
juce::StringArray parseNames(const juce::String& commaSeparated);

/** The device behind a port name: what the emulations make, grouped when there are several. */
std::shared_ptr<VirtualDevice> makeDevice(const std::shared_ptr<VirtualMidiHub>& hub,
                                          const juce::String& portName);

/** A device entry split into the port name and the option written after a '|': "busy" (its
    ports refuse to open, as when another program holds them), "busy=in", "busy=out" (only
    its input, only its output) or "busy=upgrade" (the "Korvo firmware upgrade" ports it
    shows in upgrade mode refuse). */
struct Entry
{
    juce::String name;
    juce::String option;
};
Entry parseEntry(const juce::String& entry);
/** Why an entry's option is not one the emulator knows; empty when it is (or there is none). */
juce::String optionProblem(const juce::String& entry);

/** Adds an input and an output port named `name` with its device to the hub. The name
    "Korvo firmware upgrade@<product>" (a product's name or identifier) is that product
    already in firmware upgrade mode: it shows only its "Korvo firmware upgrade" ports. A
    "|busy..." option (see Entry) makes ports refuse to open; an option the emulator does not
    know fails, naming it, and adds nothing. */
juce::Result addDevice(const std::shared_ptr<VirtualMidiHub>& hub, const juce::String& name);

/** Unplugs what addDevice() plugged in under that name: its ports go, and so do the upgrade
    ports of a product behind them. */
void removeDevice(VirtualMidiHub& hub, const juce::String& name);

std::shared_ptr<VirtualMidiHub> makeHub(const juce::StringArray& portNames);

/** The devices PLIM_MIDI=virtual puts behind the ports of one program: the emulations of the
    names PLIM_VIRTUAL_DEVICES gives, with the script PLIM_VIRTUAL_SCRIPT names played against
    them. Each program (the editor, the command-line tool) owns one for its run. */
class FromEnvironment
{
public:
    FromEnvironment() = default;
    ~FromEnvironment();

    /** Reads the script and checks the options of PLIM_VIRTUAL_DEVICES' entries; fails
        naming the line or the option, and the program then stops with that message. Without
        PLIM_VIRTUAL_SCRIPT there is no script to read. */
    juce::Result readScript();

    /** A new hub with the devices, as MidiPorts::makeBackendFromEnvironment() asks for one;
        the script plays against the latest hub made (from the time the program started).
        Called on the thread that owns this object. */
    std::shared_ptr<VirtualMidiHub> makeHub();

    /** makeHub() as the factory MidiPorts takes; this object must outlive its use. */
    MidiPorts::VirtualHubFactory hubFactory();

    FromEnvironment(const FromEnvironment&) = delete;
    FromEnvironment& operator=(const FromEnvironment&) = delete;

private:
    std::vector<DeviceScript::Event> script;
    std::unique_ptr<DeviceScript::Player> player;
};

} // namespace EmulatedDevices
