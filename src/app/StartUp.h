// What the application does at start-up besides its window, kept apart so that
// the spine stays readable as the program grows.
#pragma once

#include "device/DeviceState.h"
#include "midi/MidiPorts.h"
#include "ui/UserDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace StartUp
{
/** Registers the emulated devices behind the virtual backend, then takes the MIDI
    backend the environment chooses into `ports` and lists its ports once, as the
    program does at every start. Fails when the emulated devices' script cannot be
    read: the program does not start then. */
juce::Result openMidiPorts(std::shared_ptr<MidiPorts::Backend>& ports);
/** The main window's content: the editor at its fixed size, working on `state` over
    `ports` and asking the user through `dialogs` (all three outlive it), watching
    the port lists unless PLIM_PORT_POLLING is "off". */
std::unique_ptr<juce::Component> createEditor(DeviceState& state, MidiPorts::Backend& ports,
                                              UserDialogs& dialogs);
} // namespace StartUp
