// Who is connected, told from the MIDI port lists: how many devices show a port, which
// products of the maker's line are there and how many of them are in upgrade mode. Every
// "only one product", "which controller" and "which upgrade port" decision of an upgrade
// counts devices here, never distinct names: two products that show the same port name
// are two products.
#pragma once

#include "midi/MidiPorts.h"

namespace korvo
{

/** The devices behind the port lists, by these rules:
    - a device shows each of its ports once in each direction: an input and an output of
      the same name are one device, two outputs (or inputs) of one name are two devices;
    - Windows numbers the ports of identical devices ("2- Quilla 3 mini"): such a port is
      another port of the unnumbered name;
    - ports of different names that name the same product ("Quilla 3 mini" and
      "MIDIIN2 (Quilla 3 mini)") are one device's ports: a product counts as many devices
      as the name it shows most often;
    - every product in upgrade mode shows the same name, so each upgrade-mode port (an
      input and an output of that name) is one product in upgrade mode;
    - a product can be spoken to, in normal mode or in upgrade mode, once a port of its name
      is there as an input and as an output: the program reads its replies and writes to it
      through the pair. A port shown in one direction only (a product still starting, or
      one going away) is counted among the devices but reaches nobody yet. */
class PortCensus
{
public:
    PortCensus(juce::StringArray inputNames, juce::StringArray outputNames);
    /** The census of the ports `ports` lists now. */
    static PortCensus of(MidiPorts::Backend& ports);

    /** How many devices show a port of this name (as an input or an output); 0 when none. */
    int devicesShowing(const juce::String& portName) const;

    /** The products of the line connected in normal mode, one port name for each (a name
        shown by two devices is there twice), in the system's order. */
    juce::StringArray products() const;

    /** The ports of products in upgrade mode, present as an input and as an output, each
        name once, in the system's order. */
    juce::StringArray upgradePorts() const;
    /** How many products are in upgrade mode. */
    int countInUpgradeMode() const;

    /** Whether a product of the line can be spoken to: the port of a product in normal
        mode or an upgrade-mode port, present as an input and as an output. The upgrader
        waits for one before it asks which port is the product's. */
    bool productReachable() const;
    /** Whether the products that can be spoken to are all in upgrade mode: an upgrade-mode
        port is there (as an input and an output) and no product's port in normal mode is.
        Then the way on is the rescue of the product in upgrade mode. */
    bool onlyUpgradeModeReachable() const;

private:
    /** Whether the port of a product in normal mode is there as an input and an output. */
    bool normalModeProductReachable() const;

    juce::StringArray inputs;
    juce::StringArray outputs;
};

} // namespace korvo
