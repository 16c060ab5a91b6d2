// The two messages the upgrade wizard sends outside an upload: the request that puts a
// product into upgrade mode (on its normal port), and the reset that sends every product
// left in upgrade mode back to normal when the wizard closes.
#pragma once

#include "catalogue/PortNames.h"
#include "midi/MidiPorts.h"

namespace korvo
{

/** Pause 2 ms, marker, then the request in the form the product's family expects: 8 bytes for
    26 and 81, 9 bytes otherwise, and for 101 to 104 a second pause, marker and 8-byte form. */
void sendUpgradeModeRequest(MidiPorts::Output& output, int pid);

/** Sends the marker and the reset frame, 1 ms after each message, to every output port of
    `backend` that PortNames::isUpgradeModePort() names, each port of the list (also when
    several carry the same name); ports that do not open are skipped.
    Ends with a 50 ms pause. Returns how many ports received it. */
int sendClosingReset(MidiPorts::Backend& backend);

} // namespace korvo
