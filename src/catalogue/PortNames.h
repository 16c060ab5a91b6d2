// What a MIDI port's name says: whether it is a controller the editor can speak to, a
// product in upgrade mode, or a port the upgrader offers to pick. Every part of the
// program that sorts ports by name (the editor's port dialog, the upgrader's pickers,
// the port census, plim ports/send/monitor/upgrade) asks here.
#pragma once

#include <juce_core/juce_core.h>

namespace korvo::PortNames
{

/** The text every port of a product in upgrade mode carries in its name (this letter case). */
inline const char* const upgradePortText = "Korvo firmware upgrade";

/** Ignoring case: contains "Quilla" and the model word ("zivo", the board's name, or
    "mini", the model's), or contains "korvo" and "midi". */
bool isControllerPort(const juce::String& name);

/** The controller ports out of a list of port names in system order: duplicates (exact
    comparison, the first stays), empty and blank names removed, then only the names that
    pass isControllerPort(), in order. */
juce::StringArray controllerPorts(const juce::StringArray& names);

/** Whether a port is one a product shows in upgrade mode: its name contains
    `upgradePortText` in exactly that letter case ("USB Korvo firmware upgrade 2" does). The
    program finds, lists and resets upgrade-mode ports by this test. */
bool isUpgradeModePort(const juce::String& name);

/** Whether a port name the user picked speaks of upgrade mode: `upgradePortText` as whole
    words in any letter case ("my KORVO Firmware Upgrade 2" does). The upgrader explains a
    pick by this more lenient test (a product already in upgrade mode; the port to choose
    in step 3), so that a system that changes the letter case still gets the right words. */
bool mentionsUpgradeMode(const juce::String& name);

/** Whether the upgrader offers a port to pick: its name holds no "Microsoft" in any letter
    case (the system's own synthesiser). */
bool isPickablePort(const juce::String& name);

/** The pickable ports out of a list of port names in system order: duplicates, blank
    names and names isPickablePort() refuses left out. */
juce::StringArray pickablePorts(const juce::StringArray& names);

/** The name without the number Windows puts before the ports of a second, third, ...
    identical device ("2- Quilla 3 mini" is "Quilla 3 mini"). */
juce::String withoutDeviceNumber(const juce::String& name);

} // namespace korvo::PortNames
