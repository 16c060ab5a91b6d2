// The two messages the upgrade wizard sends outside an upload: the request that puts a
// product into upgrade mode (on its normal port), and the reset that sends every product
// left in upgrade mode back to normal when the wizard closes.
#pragma once

#include "midi/MidiPorts.h"

namespace korvo
{

/** The text every port of a product in upgrade mode carries in its name (this letter case). */
inline const char* const upgradePortText = "Korvo firmware upgrade";

/** Whether a port is one a product shows in upgrade mode: its name contains
    `upgradePortText` in exactly that letter case ("USB Korvo firmware upgrade 2" does). The
    program finds, lists and resets upgrade-mode ports by this test. */
bool isUpgradeModePort(const juce::String& portName);

/** Whether a port name the user picked speaks of upgrade mode: `upgradePortText` as whole
    words in any letter case ("my KORVO Firmware Upgrade 2" does). The upgrader explains a
    pick by this more lenient test (a product already in upgrade mode; the port to choose
    in step 3), so that a system that changes the letter case still gets the right words. */
bool mentionsUpgradeMode(const juce::String& portName);

/** Pause 2 ms, marker, then the request in the form the product's family expects: 8 bytes for
    26 and 81, 9 bytes otherwise, and for 101 to 104 a second pause, marker and 8-byte form. */
void sendUpgradeModeRequest(MidiPorts::Output& output, int pid);

/** Sends the marker and the reset frame, 1 ms after each message, to every output port of
    `backend` that isUpgradeModePort() names, each port of the list (also when several carry
    the same name); ports that do not open are skipped.
    Ends with a 50 ms pause. Returns how many ports received it. */
int sendClosingReset(MidiPorts::Backend& backend);

} // namespace korvo
