// Sends the events of a MIDI buffer through an open port, each on its own and at once.
#pragma once

#include "midi/MidiPorts.h"

/** Sends every event of `buffer`, in order, immediately (sample positions are not waited for). */
void sendMidiBuffer(MidiPorts::Output& output, const juce::MidiBuffer& buffer);
