// What the application does at start-up besides its window, kept apart so that
// the spine stays readable as the program grows.
#pragma once

#include "device/DeviceState.h"
#include "emulator/EmulatedDevices.h"
#include "midi/MidiPorts.h"
#include "ui/shared/UserDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace StartUp
{
/** Makes the MIDI backend the environment chooses into `ports`, with `virtualDevices` behind
    the virtual one, and lists its ports once, as the program does at every start. Fails
    when the emulated devices' script cannot be read: the program does not start then.
    `virtualDevices` must outlive `ports`. */
juce::Result openMidiPorts(EmulatedDevices::FromEnvironment& virtualDevices,
                           std::shared_ptr<MidiPorts::Backend>& ports);
/** The main window's content: the editor at its fixed size, working on `state` over
    `ports` and asking the user through `dialogs` (all three outlive it), watching
    the port lists unless PLIM_PORT_POLLING is "off". */
std::unique_ptr<juce::Component> createEditor(DeviceState& state, MidiPorts::Backend& ports,
                                              UserDialogs& dialogs);
} // namespace StartUp
