// What the application does at start-up and shut-down besides its window,
// kept apart so that the spine stays readable as the program grows.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace StartUp
{
/** Registers the emulated devices behind the virtual backend, then lists the MIDI ports
    once, as the program does at every start. Fails when the emulated devices' script cannot
    be read: the program does not start then. */
juce::Result listMidiPorts();
/** Creates the device state singleton with its default maps. */
void createDeviceState();
/** Deletes the device state singleton, which writes the settings file. */
void releaseDeviceState();
/** The main window's content: the editor at its fixed size, working on the
    device state singleton. */
std::unique_ptr<juce::Component> createEditor();
} // namespace StartUp
